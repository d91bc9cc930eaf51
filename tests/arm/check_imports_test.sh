#!/bin/sh
# check-imports passes an archive of allowed imports, naming them, and fails
# one with foreign imports, naming each with its object.
# Usage: check_imports_test.sh CHECK_IMPORTS ALLOWED.a FOREIGN.a
check=$1
failed=0
expect() {
  echo "$output" | grep -q -- "$1" || { echo "missing from the report: $1"; failed=1; }
}

output=$("$check" "$2" 2>&1)
code=$?
echo "$output"
[ "$code" -eq 0 ] || { echo "allowed imports: exit $code"; failed=1; }
expect "InterlockedIncrement"
expect "GetTickCount"
expect "memcpy"
expect "__aeabi_uidivmod\|__aeabi_uidiv"
expect "__aeabi_idiv"
expect "nothing else"

output=$("$check" "$3" 2>&1)
code=$?
echo "$output"
[ "$code" -eq 1 ] || { echo "foreign imports: exit $code"; failed=1; }
expect "__sync_fetch_and_add_4 *imports_foreign.cpp.o"
expect "operator new(unsigned int) *imports_foreign.cpp.o"
expect "__aeabi_atexit"
expect "not on the device (4)"
exit $failed

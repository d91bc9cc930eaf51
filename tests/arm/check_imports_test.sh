#!/bin/sh
# check-imports passes an archive of allowed imports, naming them, and fails
# one with foreign imports, naming each with its object, and with a global
# that has a destructor to run.
# Usage: check_imports_test.sh CHECK_IMPORTS ALLOWED.a FOREIGN.a
check=$1
failed=0
run() {
  output=$("$check" "$1" 2>&1)
  code=$?
  echo "$output"
  [ "$code" -eq "$2" ] || { echo "$1: exit $code, not $2"; failed=1; }
}
expect() {
  echo "$output" | grep -q -- "$1" || { echo "missing from the report: $1"; failed=1; }
}

run "$2" 0
expect "InterlockedIncrement"
expect "GetTickCount"
expect "memcpy"
expect "__aeabi_uidivmod\|__aeabi_uidiv"
expect "__aeabi_idiv"
expect "nothing else"

run "$3" 1
expect "__sync_fetch_and_add_4 *imports_foreign.cpp.o"
expect "operator new(unsigned int) *imports_foreign.cpp.o"
expect "__aeabi_atexit"
expect "objects with constructors or destructors of globals: imports_foreign.cpp.o"
expect "not on the device (4)"
exit $failed

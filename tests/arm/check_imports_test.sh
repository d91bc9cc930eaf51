#!/bin/sh
# check-imports passes an archive of allowed imports, naming them, and fails
# one with foreign imports, naming each with its object, and with a global
# that has a destructor to run; and fails when the device's .def lists name a
# call cesim does not declare.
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
# The device's lists govern, and cesim must declare every call they name: a
# copy of the tree whose coredll.def names one more call fails on it.
tree=$(mktemp -d)
root=$(dirname "$check")/../..
mkdir -p "$tree/scripts/arm" "$tree/platform/cesim/include/cesim"
cp "$check" "$tree/scripts/arm/"
cp -r "$root/platform/wince" "$tree/platform/"
cp "$root/platform/cesim/include/cesim/ce.h" "$tree/platform/cesim/include/cesim/"
echo "  CeRunAppAtEvent" >>"$tree/platform/wince/coredll.def"
check=$tree/scripts/arm/check-imports
run "$2" 1
expect "the device's lists name calls cesim does not declare: CeRunAppAtEvent"
rm -rf "$tree"
exit $failed

#!/usr/bin/env bash
# The device binary's build and checks on fixtures (tests/wince/fixtures):
# a DLL that passes, the same DLL checked against wrong exports, kind and
# .def lists, and built with an import by ordinal, each failing as it
# should; sources the build must refuse, naming them: a static
# constructor, thread-local data, Thumb code. Run by
# scripts/wince/run-device-tests (it needs the device's toolchain).
# Usage: tests/wince/check_binary_test.sh   (from anywhere)
set -uo pipefail
cd "$(dirname "$0")/../.."
fixtures=tests/wince/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# run EXPECTED-EXIT COMMAND...: the command's output in $output.
run() {
  local expected=$1
  shift
  output=$("$@" 2>&1)
  local code=$?
  if [ $code -ne "$expected" ]; then
    echo "exit $code, not $expected: $*"
    sed 's/^/    /' <<<"$output"
    failed=1
  fi
}
expect() {
  grep -qF -- "$1" <<<"$output" || { echo "missing from the output: $1"; sed 's/^/    /' <<<"$output"; failed=1; }
}
build() {
  local out=$1 imports=$2
  shift 2
  run "${expected_build:-0}" scripts/wince/build-binary --out "$work/$out" --kind dll --entry DllMain \
    --exports $fixtures/fixture.def --imports "$imports" "$@"
}
check() { run "$1" scripts/wince/check-binary --imports "$2" "$3"; }

build fixture.dll $fixtures/coredll.def $fixtures/fixture.cpp
check 0 $fixtures/coredll.def "$work/fixture.dll:dll:Fixture"
expect "imports: 2 from coredll.dll"
expect "every check passed"

check 1 $fixtures/coredll.def "$work/fixture.dll:dll:Init,KeyTrap"
expect "exports 'Fixture ', not 'Init KeyTrap '"
check 1 $fixtures/coredll.def "$work/fixture.dll:exe:Fixture"
expect "not a exe"
check 1 $fixtures/coredll.def,platform/wince/toolhelp.def "$work/fixture.dll:dll:Fixture"
expect "names of the .def lists that no binary imports: toolhelp.dll:CloseToolhelp32Snapshot"
check 1 platform/wince/toolhelp.def "$work/fixture.dll:dll:Fixture"
expect "imports what no .def list holds: coredll.dll:GetTickCount coredll.dll:Sleep"

build ordinal.dll $fixtures/coredll_ordinal.def $fixtures/fixture.cpp
check 1 $fixtures/coredll_ordinal.def "$work/ordinal.dll:dll:Fixture"
expect "imports by ordinal"

expected_build=1
build constructor.dll $fixtures/coredll.def $fixtures/fixture.cpp $fixtures/constructor.cpp
expect "$fixtures/constructor.cpp: a static constructor or destructor"
build thread_local.dll $fixtures/coredll.def $fixtures/fixture.cpp $fixtures/thread_local.cpp
expect "$fixtures/thread_local.cpp: thread-local data"
build thumb.dll $fixtures/coredll.def $fixtures/fixture.cpp $fixtures/thumb.cpp
expect "$fixtures/thumb.cpp: the compiler made Thumb code"

[ $failed -eq 0 ] && echo "the checks fail where they should: 9 cases"
exit $failed

#!/bin/sh
# scenario_compare on small traces: what it leaves out, what it must find,
# and each kind of expected difference.
# Usage: compare_test.sh [EMULATOR...] SCENARIO_COMPARE (no blanks in the paths)
set -u
compare="$*"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The cesim side of every case: notes, times and tick counts to leave out.
cat >"$work/cesim" <<'END'
100 KeyTrap(1, 6) = 0  # Camera down, taken
250 HostKeyDown(5, 2251)  # FUNC down through the host
300 SendMessageW(<_TAPMUX_EVENTS_WND_CLASS_ "">, "_TAPMUX_REQUEST_KEY_NAMES_", 0, 65540) = 0
400 keybd_event(38, 0, 0x4, 0)
500 keybd_event(38, 0, 0x4, 0)
600 ChangeDisplaySettingsEx(NULL, {dmSize=192, dmFields=0x800000}, NULL, 0x40000000, NULL) = 0
END

# case NAME WINE-LINES EXPECTED-FILE EXIT PATTERN: the exit code, and a line of
# the output matching PATTERN.
case_() {
  printf '%s\n' "$2" >"$work/wine"
  printf '%s\n' "$3" >"$work/expected"
  # shellcheck disable=SC2086
  $compare s "$work/cesim" "$work/wine" "$work/expected" >"$work/out" 2>&1
  code=$?
  if [ "$code" -ne "$4" ] || ! grep -q -- "$5" "$work/out"; then
    echo "case $1: exit $code (wanted $4), no line matching: $5"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  fi
}

same='98 KeyTrap(1, 6) = 0
263 HostKeyDown(5, 7714)
301 SendMessageW(<_TAPMUX_EVENTS_WND_CLASS_ "">, "_TAPMUX_REQUEST_KEY_NAMES_", 0, 196830) = 0
402 keybd_event(38, 0, 0x4, 0)
508 keybd_event(38, 0, 0x4, 0)
601 ChangeDisplaySettingsEx(NULL, {dmSize=220, dmFields=0x800000}, NULL, 0x40000000, NULL) = 0'
layout='*: layout
  ~ dmSize=220 => dmSize=192'
fewer=$(printf '%s\n' "$same" | sed '/^508 /d')

case_ same "$same" "$layout" 0 '0 unlisted'
case_ world-lines "$same
402 world <NotesWindow \"Note\"> WM_KEYDOWN 38" "$layout" 0 '0 unlisted'
case_ unlisted-layout "$same" '' 1 'FAIL s > ChangeDisplaySettingsEx(NULL, {dmSize=220'
case_ cesim-only "$(printf '%s\n' "$same" | sed '/KeyTrap/d')" "$layout" 1 'FAIL s < KeyTrap(1, 6) = 0'
case_ cesim-only-listed "$(printf '%s\n' "$same" | sed '/KeyTrap/d')" "$layout
s: cesim: a reason
  < KeyTrap(...) = 0" 0 'known s < KeyTrap(1, 6) = 0: cesim: a reason'
case_ count "$fewer" "$layout" 1 'FAIL s = keybd_event(38, 0, 0x4, 0) (2 on cesim, 1 under Wine)'
case_ count-listed "$fewer" "$layout
s: clock: a reason
  = keybd_event(38, ...)" 0 'known s = keybd_event(38, 0, 0x4, 0)'
case_ other-scenario "$fewer" "$layout
t: clock: a reason
  = keybd_event(38, ...)" 1 'FAIL s = keybd_event'
case_ whole "$fewer
700 FreeLibrary(<bthutil.dll>)" "$layout
s: open: every difference" 0 'known s > FreeLibrary(<bthutil.dll>): open: every difference'
case_ unused "$same" "$layout
s: clock: a reason
  < HostKeyUp(...)" 0 'NOTE s: listed, but no line differs so: < HostKeyUp(...)'
case_ bad-file "$same" '  < an entry before its name' 2 'an entry before its NAME: REASON line'
[ $failures -eq 0 ] && echo "every case holds"
exit $failures

#!/bin/sh
# Runs a script on a configuration in both its forms, the .reg file and the
# readable one, and compares the two traces line for line (standard output:
# the warnings on standard error name each file's own lines).
# Usage: same_trace.sh FILE.reg FILE.toml SCRIPT [EMULATOR...] TAPMUX_SIM
# (a cross build runs tapmux-sim under its emulator).
set -u
reg=$1 toml=$2 script=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$@" --registry "$reg" "$script" >"$work/reg" 2>"$work/reg.err" ||
  { echo "the run on $reg failed:"; cat "$work/reg" "$work/reg.err"; exit 1; }
"$@" --config "$toml" "$script" >"$work/toml" 2>"$work/toml.err" ||
  { echo "the run on $toml failed:"; cat "$work/toml" "$work/toml.err"; exit 1; }
if ! cmp -s "$work/reg" "$work/toml"; then
  echo "the traces differ (< $reg, > $toml):"
  diff "$work/reg" "$work/toml"
  exit 1
fi
echo "the same trace of $(wc -l <"$work/reg") lines from $reg and $toml"

#!/bin/sh
# Runs a scenario with the retail module and with the module built with its
# explanations (tapmux-sim's own), with and without --boot, and fails unless
# each pair printed the same bytes and ended with the same exit code: the
# explanations change nothing the device does.
# Usage: retail_same.sh RETAIL_MODULE [EMULATOR...] TAPMUX_SIM [OPTION...] SCRIPT
set -u
retail=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for boot in --boot=false --boot; do
  "$@" "$boot" --module "$retail" >"$work/retail" 2>&1
  echo "exit $?" >>"$work/retail"
  "$@" "$boot" >"$work/explain" 2>&1
  echo "exit $?" >>"$work/explain"
  if ! cmp -s "$work/retail" "$work/explain"; then
    echo "with $boot the module with explanations printed otherwise than the retail one:"
    diff "$work/retail" "$work/explain" | head -20
    status=1
  fi
done
exit $status

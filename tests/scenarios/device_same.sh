#!/bin/sh
# Runs a scenario with the device binary (a Windows CE ARM DLL, which cesim
# loads on its 32-bit ARM build) and with the retail shared object, first in
# first out and under seeds 1, 2 and 3 of cesim's random scheduler, each with
# --boot (the boot's lines, then all a run without it prints), and fails
# unless each pair printed the same bytes and ended with the same exit code:
# the bytes a user installs do what the scenario's expectations were written
# for, on every schedule tried.
# Usage: device_same.sh DEVICE_MODULE RETAIL_MODULE [EMULATOR...] TAPMUX_SIM [OPTION...] SCRIPT
set -u
device=$1
retail=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for run in --boot "--boot --seed 1" "--boot --seed 2" "--boot --seed 3"; do
  # shellcheck disable=SC2086 # a run is several words
  "$@" $run --module "$device" >"$work/device" 2>&1
  echo "exit $?" >>"$work/device"
  # shellcheck disable=SC2086
  "$@" $run --module "$retail" >"$work/retail" 2>&1
  echo "exit $?" >>"$work/retail"
  if ! cmp -s "$work/device" "$work/retail"; then
    echo "with $run the device binary printed otherwise than the retail shared object:"
    diff "$work/device" "$work/retail" | head -20
    status=1
  fi
done
[ $status -eq 0 ] && echo "the device binary printed what the retail shared object printed, in each of the 4 runs"
exit $status

#!/bin/sh
# Runs a scenario twice, with first-in-first-out scheduling and with cesim's
# random scheduler under SEED, and compares what the two printed as sets of
# lines: without their times (a gesture may come up to one scan period
# later), without the tick counts given to the host's entry points, and
# with repeated lines counted once (an auto-repeat may send one key-down
# more or less). Both runs must end alike: exit code 3 is a deadlock or the
# time bound.
# Usage: seeded.sh SEED [EMULATOR...] TAPMUX_SIM [OPTION...] SCRIPT
# (a cross build runs tapmux-sim under its emulator).
set -u
seed=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

normalise() {
  sed -E 's/^-?[0-9]+ //; s/  # .*$//; s/^(HostKey(Down|Up|Hold)\([0-9-]+), [0-9]+\)$/\1, TICK)/' | LC_ALL=C sort -u
}

"$@" >"$work/fifo.raw" 2>&1
fifo=$?
"$@" --seed "$seed" >"$work/seeded.raw" 2>&1
seeded=$?
normalise <"$work/fifo.raw" >"$work/fifo"
normalise <"$work/seeded.raw" >"$work/seeded"
if [ "$fifo" -ne "$seeded" ]; then
  echo "exit code $seeded with seed $seed, $fifo first-in-first-out"
  tail -20 "$work/seeded.raw"
  exit 1
fi
if ! cmp -s "$work/fifo" "$work/seeded"; then
  echo "lines only first-in-first-out (<) or only with seed $seed (>):"
  diff "$work/fifo" "$work/seeded" | grep '^[<>]'
  exit 1
fi
echo "seed $seed: the same $(wc -l <"$work/fifo") distinct lines, exit code $seeded"

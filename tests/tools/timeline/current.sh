#!/bin/sh
# Fails when docs/timeline-example.svg, the picture docs/tapmux-sim.md shows, is not
# byte for byte what --timeline draws of the bundled example now.
# Usage: current.sh SOURCE_DIR [EMULATOR...] TAPMUX_SIM
set -u
source=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$@" --registry "$source/examples/tapmux.reg" --timeline "$work/example.svg" "$source/examples/tour.sim" \
    >/dev/null 2>"$work/errors"; then
  echo "tapmux-sim failed:"
  cat "$work/errors"
  exit 1
fi
if ! cmp -s "$work/example.svg" "$source/docs/timeline-example.svg"; then
  echo "docs/timeline-example.svg is stale; draw it again with"
  echo "  build/plain/tools/tapmux-sim/tapmux-sim --registry examples/tapmux.reg --timeline docs/timeline-example.svg examples/tour.sim"
  diff "$source/docs/timeline-example.svg" "$work/example.svg" | head -20
  exit 1
fi

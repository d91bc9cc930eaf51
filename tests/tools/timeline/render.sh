#!/bin/sh
# Renders the bundled example's timeline, the picture docs/tapmux-sim.md shows (which
# current.sh keeps what --timeline draws), in headless Chromium: the page
# must parse (no parser error in its document) and its screenshot must be
# the picture's size and show its colours (the background, a taken press, a
# gesture, a KeyPressTimeout window). Exit 77 (skipped) without Chromium or
# without the PNG checker, which needs zlib's headers.
# Usage: render.sh PNG_CHECK PICTURE.svg
set -u
check=$1 picture=$2
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "skipped: chromium is not installed (scripts/ensure-packages timeline installs it, as root)"
  exit 77
fi
if [ -z "$check" ]; then
  echo "skipped: the build found no zlib headers for the PNG checker (zlib1g-dev: scripts/ensure-packages timeline)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$picture" "$work/example.svg"
set -- $(sed -n 's/^<svg [^>]* width="\([0-9]*\)" height="\([0-9]*\)".*/\1 \2/p' "$work/example.svg")
width=$1 height=$2
# As root Chromium runs only without its sandbox; a profile of its own and
# nothing fetched: the page is a local file.
browse() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/profile" \
    --no-first-run --disable-extensions --disable-background-networking --disable-component-update \
    --disable-sync --window-size="$width,$height" "$@" "file://$work/example.svg"
}
if ! browse --dump-dom >"$work/dom" 2>"$work/log" || ! grep -q "<svg" "$work/dom" || grep -q "parsererror" "$work/dom"; then
  echo "chromium did not read the picture as SVG:"
  grep -o "error on line[^<]*" "$work/dom" || tail -20 "$work/log"
  exit 1
fi
if ! browse --screenshot="$work/example.png" >"$work/log" 2>&1 || [ ! -s "$work/example.png" ]; then
  echo "chromium made no screenshot:"
  tail -20 "$work/log"
  exit 1
fi
"$check" "$work/example.png" "$width" "$height" ffffff 2e6db4 c0392b f5c26b

#!/bin/sh
# screen_pictures on small drawings: a drawing written as its copy compares
# the same; one pixel changed, another size, a drawing without a copy and a
# copy without a drawing each fail, naming the picture.
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/drawn" "$work/copies"
failures=0
expect() {  # expect CODE WORDS DESCRIPTION
  code=$1 words=$2
  shift 2
  "$tool" compare "$work/drawn" "$work/copies" >"$work/out" 2>&1
  got=$?
  if [ "$got" -ne "$code" ] || ! grep -q "$words" "$work/out"; then
    echo "FAIL $*: exit $got"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}
# A 3x2 drawing of three colours, and a 2x2 one of 300 grey levels' worth.
printf 'P6\n3 2\n255\n\377\0\0\0\377\0\0\0\377\377\0\0\0\377\0\0\0\377' >"$work/drawn/a.ppm"
"$tool" write "$work/drawn" "$work/copies" >/dev/null || { echo "FAIL write"; exit 1; }
expect 0 "1 pictures the same" "a copy compares the same"
printf 'P6\n3 2\n255\n\377\0\0\0\377\0\0\0\377\377\0\0\0\377\0\0\0\376' >"$work/drawn/a.ppm"
expect 1 "a: 1 of 6 pixels differ" "one pixel changed"
printf 'P6\n2 2\n255\n\377\0\0\0\377\0\0\0\377\377\0\0' >"$work/drawn/a.ppm"
expect 1 "a: drawn 2x2, the copy is 3x2" "another size"
"$tool" write "$work/drawn" "$work/copies" >/dev/null
printf 'P6\n1 1\n255\n\0\0\0' >"$work/drawn/b.ppm"
expect 1 "b: no copy" "a drawing without a copy"
rm "$work/drawn/b.ppm" "$work/drawn/a.ppm"
expect 1 "a.png: no page draws it" "a copy without a drawing"
# More than 256 colours: written as RGB, still the same.
{
  printf 'P6\n300 1\n255\n'
  i=0
  while [ $i -lt 300 ]; do printf "\\$(printf %o $((i % 256)))\\$(printf %o $((i / 256)))\\0"; i=$((i + 1)); done
} >"$work/drawn/c.ppm"
"$tool" write "$work/drawn" "$work/copies" >/dev/null
expect 0 "1 pictures the same" "an RGB copy compares the same"
[ $failures -eq 0 ] && echo "screen_pictures: every case held"
exit $failures

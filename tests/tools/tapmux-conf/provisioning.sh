#!/bin/sh
# tapmux-conf's provisioning files as the device gets them: compile writes
# the document and the .cpf file and nothing on standard output; the .cpf
# file is a CAB that cabextract lists and tests, holding only _setup.xml,
# the document itself, uncompressed; tapmux-sim runs the bundled example on
# the document as on its .reg file, and the checker finds in it what it
# finds in the .reg file; the removal document, alone or packed, removes
# the configuration.
# Usage: provisioning.sh EXAMPLES TAPMUX-CONF TAPMUX-SIM [EMULATOR...]
set -u
examples=$1 conf=$2 sim=$3
shift 3
emulator="$*"
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

$emulator "$conf" compile "$examples/tapmux.toml" --provisioning "$work/tapmux.xml" --cpf "$work/tapmux.cpf" \
  >"$work/out" 2>"$work/err" || fail "compile failed: $(cat "$work/err")"
[ -s "$work/out" ] && fail "compile wrote on standard output with --provisioning: $(head -3 "$work/out")"
grep -q '^<wap-provisioningdoc>$' "$work/tapmux.xml" || fail "no document in tapmux.xml"

cabextract -t "$work/tapmux.cpf" >"$work/test" 2>&1 || fail "cabextract -t: $(cat "$work/test")"
grep -q '^  _setup.xml  OK ' "$work/test" || fail "cabextract -t tested no _setup.xml: $(cat "$work/test")"
cabextract -l "$work/tapmux.cpf" >"$work/list" 2>&1 || fail "cabextract -l: $(cat "$work/list")"
files=$(grep -c ' | ' "$work/list")
[ "$files" -eq 2 ] || fail "the .cpf file holds other files than _setup.xml: $(cat "$work/list")"
grep -q "^ *$(wc -c <"$work/tapmux.xml") | .* | _setup.xml$" "$work/list" ||
  fail "the .cpf file holds no _setup.xml of the document's size: $(cat "$work/list")"
mkdir "$work/unpacked"
cabextract -q -d "$work/unpacked" "$work/tapmux.cpf" || fail "cabextract cannot unpack it"
cmp -s "$work/unpacked/_setup.xml" "$work/tapmux.xml" || fail "_setup.xml is not the document"
# The CAB's header: one folder, one file, no flags (no reserved fields, no
# other cabinet); its one folder, after the header's 36 bytes, is stored:
# its compression type (after its offset and block count) is 0.
word() { od -An -tu2 -j"$1" -N2 "$work/tapmux.cpf" | tr -d ' '; }
[ "$(word 26) $(word 28) $(word 30)" = "1 1 0" ] || fail "the .cpf file's header: $(word 26) folders, $(word 28) files, flags $(word 30)"
[ "$(word 42)" = 0 ] || fail "the .cpf file is compressed (type $(word 42))"

sh "$here/../../scenarios/same_trace.sh" "$examples/tapmux.reg" "$work/tapmux.xml" "$examples/tour.sim" $emulator "$sim" ||
  exit 1
$emulator "$sim" --lint "$work/tapmux.xml" >"$work/lint" 2>&1
$emulator "$sim" --lint "$examples/tapmux.toml" >"$work/lint.toml" 2>&1
[ "$(sed 's/^[^ ]* //' "$work/lint")" = "$(sed 's/^[^ ]* //' "$work/lint.toml")" ] ||
  fail "the checker finds otherwise in the document: $(cat "$work/lint") against $(cat "$work/lint.toml")"

$emulator "$conf" --provisioning-remove "$work/remove.xml" --cpf "$work/remove.cpf" >"$work/out" 2>&1 ||
  fail "--provisioning-remove failed: $(cat "$work/out")"
mkdir "$work/removal"
cabextract -q -d "$work/removal" "$work/remove.cpf" && cmp -s "$work/removal/_setup.xml" "$work/remove.xml" ||
  fail "remove.cpf does not hold the removal document"
cat >"$work/removed.sim" <<'SIM'
keys Up Down Left Right Action FUNC Camera VolUp VolDown
100 down Camera
+50 up Camera
> 150 KeyTrap(2, 6) = 1
SIM
$emulator "$sim" --registry "$examples/tapmux.reg" --registry "$work/remove.xml" --check "$work/removed.sim" \
  >"$work/out" 2>&1 || fail "the configuration outlives its removal: $(cat "$work/out")"
echo "tapmux.xml, tapmux.cpf and remove.xml as the device gets them"

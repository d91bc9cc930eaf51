#!/bin/sh
# The tools' hostile input, a row per fault: hostile_input.sh TABLE SIM CONF
# CESIM FIXTURE MODULE runs each row of TABLE from a folder of its own inputs
# and checks what the command did. SIM and CONF are tapmux-sim and
# tapmux-conf as the build starts them (under the emulator in a cross
# build); CESIM is cesim's shared object, FIXTURE a shared object that is no
# tapmux module, MODULE the retail module.
#
# A row is "NAME | EXIT | PATTERN | CHECK | COMMAND ARGUMENTS": the command
# (sim, conf, "full" before either for standard output on a full disk, or
# round-trip FILE.toml) must end with the exit code, what it
# prints on both streams must match the extended regular expression, and
# CHECK must hold: "-" nothing more, "quiet" nothing on standard output,
# "absent F" no file F left, "smaller N F" a file F of fewer than N bytes,
# "unchanged F" F as it was. A row runs within a time bound only so that a
# hang fails instead of stopping the suite.
set -u
table=$1 sim=$2 conf=$3 cesim=$4 fixture=$5 module=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

# ---------------------------------------------------------------- inputs
mkdir folder
mkfifo pipe
printf '100 down 0\n+10 up 0\n' > run.sim
cp run.sim run.sim.before
head -c 4194305 /dev/zero | tr '\0' '#' > long.toml
awk 'BEGIN { printf "["; for (i = 0; i < 20000; i++) printf (i ? ".a" : "a"); print "]" }' > deep_header.toml
awk 'BEGIN { for (i = 0; i < 20000; i++) printf (i ? ".a" : "a"); print " = 1" }' > deep_key.toml
awk 'BEGIN { printf "a = { "; for (i = 0; i < 20000; i++) printf "b."; print "c = 1 }" }' > deep_inline.toml
awk 'BEGIN { printf "a = "; for (i = 0; i < 20000; i++) printf "["; for (i = 0; i < 20000; i++) printf "]"; print "" }' \
  > deep_arrays.toml
awk 'BEGIN { printf "keys = [\"Up\"]\n[key.Up]\nclick = \"close\"\n[[key.Up.when]]\nname = \"";
             for (i = 0; i < 300; i++) printf "n"; print "\"\nprocess = \"a.exe\"\nclick = \"close\"" }' > long_name.toml
printf '[settings]\nKeyPressTimeout = -1\n' > unsigned.toml
printf 'keys = ["Up"]\n[key.Up]\nclick = { type = "a", type = "b" }\n' > inline_twice.toml
cat > round_trip.toml <<'TOML'
keys = ["Up", "Down", "Camera", "FUNC", "A", "A"]
[key."FN+#2"]

[[key."FN+#2".when]]
title = "\n\\n"
pass = false
click = { ActionType = 3, Text = "\n\\n" }
TOML
awk 'BEGIN { print "[exceptions]\nprocesses = ["; for (i = 0; i < 10000; i++) printf "  \"p%d.exe\",\n", i; print "]" }' \
  > exceptions.toml
awk 'BEGIN { print "keys = [\"Up\", \"Down\"]\n[key.Up]\nclick = \"close\"";
             for (i = 0; i < 2000; i++) printf "[[key.Up.when]]\nprocess = \"p%d.exe\"\nclick = \"close\"\n", i }' \
  > rules.toml
for time in 4294967296 5000000000 9223372036854775808; do printf '%s down 0\n' $time > time_$time.sim; done
printf '100 down 0\n+99999999999999999999 up 0\n' > time_overflow.sim
printf '0 down 4294967296\n' > key_index.sim
printf '0 ime 99999999999\n' > ime.sim
printf '0 fail NoSuchFunction\n' > fail_unknown.sim
printf '\357\273\277keys Up Camera\n100 down Camera\n+10 up Camera\n' > bom.sim
printf '0 ras connections 1000000000\n' > ras_many.sim
printf '0 ras connections 64\n' > ras_most.sim
printf '0 down 1\n2147483647 up 1\n' > far.sim
cp "$module" m.so

# ------------------------------------------------------------------ rows
status=0 rows=0
run() {
  case $1 in
    sim) shift; timeout 300 $sim "$@" ;;
    conf) shift; timeout 300 $conf "$@" ;;
    full) shift; run "$@" > /dev/full ;;  # standard output on a full disk
    round-trip)
      # compile, decompile, compile: the same .reg file
      timeout 300 $conf compile "$2" > first.reg && timeout 300 $conf decompile first.reg > again.toml &&
        timeout 300 $conf compile again.toml > second.reg && cmp first.reg second.reg && echo "the same file" ;;
  esac
}
while IFS= read -r row; do
  case $row in '' | '#'*) continue ;; esac
  name=$(printf '%s' "$row" | awk -F' [|] ' '{print $1}')
  code=$(printf '%s' "$row" | awk -F' [|] ' '{print $2}')
  pattern=$(printf '%s' "$row" | awk -F' [|] ' '{print $3}')
  check=$(printf '%s' "$row" | awk -F' [|] ' '{print $4}')
  command=$(printf '%s' "$row" | awk -F' [|] ' '{print $5}')
  rows=$((rows + 1))
  eval "set -- $command"
  run "$@" > out.txt 2> err.txt
  got=$?
  why=""
  [ "$got" = "$code" ] || why="exit $got, not $code"
  cat out.txt err.txt | grep -Eq -- "$pattern" || why="$why${why:+; }no line matches: $pattern"
  set -- $check
  case $1 in
    quiet) [ ! -s out.txt ] || why="$why${why:+; }it printed on standard output" ;;
    absent) [ ! -e "$2" ] || why="$why${why:+; }it left $2" ;;
    smaller) [ -e "$3" ] && [ "$(wc -c < "$3")" -lt "$2" ] || why="$why${why:+; }$3 is missing or of $2 bytes or more" ;;
    unchanged) cmp -s "$2" "$2.before" || why="$why${why:+; }$2 changed" ;;
  esac
  if [ -n "$why" ]; then
    status=1
    echo "FAIL $name: $why"
    sed 's/^/    /' out.txt err.txt | cut -c1-300 | head -n 8
  else
    echo "ok   $name"
  fi
  rm -f t.svg first.reg second.reg again.toml
done < "$table"
echo "$rows rows"
[ "$rows" -gt 0 ] || status=1
exit $status

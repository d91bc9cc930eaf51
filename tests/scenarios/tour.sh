#!/bin/sh
# The tour of a configuration checks: tapmux-sim --tour writes the script
# (every expectation in it worked out from the configuration) and the same
# configuration runs it with --check.
# Usage: tour.sh SCRIPT CONFIG TAPMUX-SIM...
script=$1 config=$2
shift 2
"$@" --tour --config "$config" > "$script" || exit 1
"$@" --config "$config" --check "$script" 2>/dev/null

#!/usr/bin/env bash
# How long tarvolt-validator takes, feedback file written, against the digit scan
# (bench/digit_scan.cpp: the same files read through the same buffer, their digits only added
# up): the best of several runs of each, taking turns, the whole program timed from start to
# end. On the 5-move example a run is mostly starting the program and writing judgemessage.txt,
# so the target there is 1.3 times the digit scan; on 3,000,000 moves it is 1.1 times. The last
# line says whether both are met. The exit status does not.
#
#   bench/validator_speed.sh build/bench/judges/tarvolt-validator build/bench/bench/digit_scan \
#       EXAMPLES_FOLDER [RUNS]
set -euo pipefail

usage="usage: $0 VALIDATOR DIGIT_SCAN EXAMPLES_FOLDER [RUNS]"
validator=$(realpath "${1:?$usage}")
scan=$(realpath "${2:?$usage}")
examples=$(realpath "${3:?$usage}")
runs=${4:-101}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"

cp "$examples/puzzle.txt" five.in
cp "$examples/solution.txt" five.out
printf '2\n1 1\n1 1\n' > long.in
{
  printf '1 2\n2 3\n3 1\n'
  awk 'BEGIN { for (i = 0; i < (3000000 - 6) / 2; i++) print "1 2\n2 1" }'
  printf '1 2\n1 3\n2 3\n'
} > long.out
mkdir feedback

# Sets us to the microseconds that one run of a command takes, timed in this shell, as
# bench/check_speed.sh times its runs.
time_run() {
  local start=${EPOCHREALTIME//[!0-9]/}
  "$@" > /dev/null
  us=$(( ${EPOCHREALTIME//[!0-9]/} - start ))
}

# Both read the instance and the moves, the validator's on standard input as judges give them.
run_validator() { "$validator" "$1" "$1" feedback < "$2" || [ $? -eq 42 ]; }
run_scan() { "$scan" "$1" "$2" < "$2"; }

ms() { awk -v us="$1" 'BEGIN { printf "%.3f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" -v digits="${3:-3}" 'BEGIN { printf "%.*f", digits, a / b }'; }

met=yes
for row in "five 5 1.3" "long 3,000,000 1.1"; do
  read -r name moves target <<< "$row"
  run_validator "$name.in" "$name.out"
  grep -q 'valid way' feedback/judgemessage.txt ||
    { echo "not accepted: $(cat feedback/judgemessage.txt)" >&2; exit 1; }
  declare -A best=()
  for ((i = 0; i < runs; i++)); do
    for kind in validator scan; do
      time_run "run_$kind" "$name.in" "$name.out"
      if [ -z "${best[$kind]:-}" ] || [ "$us" -lt "${best[$kind]}" ]; then best[$kind]=$us; fi
    done
  done
  shown=$(ratio "${best[validator]}" "${best[scan]}")
  echo "$name.in, $moves moves, best of $runs:"
  echo "  tarvolt-validator $(ms "${best[validator]}"), ${shown}x the digit scan (target ${target}x)"
  echo "  digit scan        $(ms "${best[scan]}")"
  if ! awk -v a="${best[validator]}" -v b="${best[scan]}" -v t="$target" \
      'BEGIN { exit !(a <= t * b) }'; then
    met=no
  fi
  unset best
done

if [ "$met" = yes ]; then
  echo "Target met: tarvolt-validator within 1.3x the digit scan on 5 moves and 1.1x on 3,000,000."
else
  echo "Target missed: tarvolt-validator over 1.3x the digit scan on 5 moves or 1.1x on 3,000,000."
fi

#!/usr/bin/env bash
# How long tarvolt-check takes on a 3,000,000-move file against the console program on the
# same file: the best of several runs of each, taking turns, the whole program timed from start
# to end.
#
#   bench/check_speed.sh build/bench/tarvolt-checker build/bench/cli/tarvolt-check [RUNS]
#
# Two files: two slices that may stack either way, and twenty slices of which the top one goes
# back and forth onto the other nineteen (the load rule's longest walk).
set -euo pipefail

console=$(realpath "${1:?usage: $0 CONSOLE CHECK [RUNS]}")
check=$(realpath "${2:?usage: $0 CONSOLE CHECK [RUNS]}")
runs=${3:-7}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"

printf '2\n1 1\n1 1\n' > two.in
{
  printf '1 2\n2 3\n3 1\n'
  awk 'BEGIN { for (i = 0; i < (3000000 - 6) / 2; i++) print "1 2\n2 1" }'
  printf '1 2\n1 3\n2 3\n'
} > two.out
{
  echo 20
  awk 'BEGIN { for (i = 0; i < 20; i++) print "5000000 100000000" }'
} > twenty.in
awk 'BEGIN { for (i = 0; i < 1500000; i++) print "2 1\n1 2" }' |
  sed '1i 1 2' | head -n 3000000 > twenty.out

now() { date +%s%N; }

# Milliseconds that one run of a command takes.
elapsed_ms() {
  local start
  start=$(now)
  "$@" > /dev/null
  echo $(( ($(now) - start) / 1000000 ))
}

# setsid: without a terminal the console program's closing key wait returns at once. The
# other runs the same way, with its arguments in the same pipe, so that both pay alike for it.
run_console() { printf '%s\n%s\n' "$1" "$2" | setsid "$console"; }
run_check() { printf '%s\n%s\n' "$1" "$2" | setsid "$check" --quiet "$1" "$2" || true; }

for pair in "two.in two.out" "twenty.in twenty.out"; do
  read -r instance moves <<< "$pair"
  verdict_console=$(run_console "$instance" "$moves" | sed -n 2p)
  verdict_check=$(run_check "$instance" "$moves" | sed 's/^[^:]*: //')
  [ "$verdict_console" = "$verdict_check" ] ||
    { echo "verdicts differ: '$verdict_console' and '$verdict_check'" >&2; exit 1; }
  # The two take turns, so that whatever else the machine does weighs on both alike.
  console_ms= check_ms=
  for ((i = 0; i < runs; i++)); do
    ms=$(elapsed_ms run_console "$instance" "$moves")
    if [ -z "$console_ms" ] || [ "$ms" -lt "$console_ms" ]; then console_ms=$ms; fi
    ms=$(elapsed_ms run_check "$instance" "$moves")
    if [ -z "$check_ms" ] || [ "$ms" -lt "$check_ms" ]; then check_ms=$ms; fi
  done
  echo "$instance, 3,000,000 moves ($verdict_check), best of $runs:" \
       "tarvolt-checker ${console_ms} ms, tarvolt-check ${check_ms} ms"
done

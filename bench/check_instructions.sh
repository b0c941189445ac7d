#!/usr/bin/env bash
# How many instructions check_moves executes on the benchmark's files against the digit floor
# (checker_bench's digit_floor: the same bytes through the same buffer, their digits only added
# up), counted by callgrind over one run of each: a count, unlike a time, is the same on every
# run and on a busy machine.
#
#   bench/check_instructions.sh build/bench/bench/checker_bench [FILE...]
#
# FILE is one of checker_bench's files: longest (the default), longest_crlf, standard,
# standard_crlf, spaces, zeros. Needs valgrind.
set -euo pipefail

usage="usage: $0 CHECKER_BENCH [FILE...]"
bench=$(realpath "${1:?$usage}")
shift
files=("${@:-longest}")
command -v valgrind > /dev/null || { echo "$0: needs valgrind" >&2; exit 2; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# Instructions in the benchmark's own function for `kind` on `file`: one iteration, as the
# shortest minimum time makes it, with nothing counted outside that function.
instructions() {
  local kind=$1 file=$2
  valgrind --tool=callgrind --callgrind-out-file="$folder/out" --toggle-collect="*run_$kind*" \
    "$bench" --benchmark_filter="^$kind/$file\$" --benchmark_repetitions=1 \
    --benchmark_min_time=0.000001 --benchmark_enable_random_interleaving=false \
    > /dev/null 2> "$folder/err"
  callgrind_annotate "$folder/out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

for file in "${files[@]}"; do
  check=$(instructions check_moves "$file")
  floor=$(instructions digit_floor "$file")
  awk -v f="$file" -v c="$check" -v s="$floor" \
    'BEGIN { printf "%-14s check_moves %d, digit floor %d: %.3fx\n", f, c, s, c / s }'
done

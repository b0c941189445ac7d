#!/usr/bin/env bash
# Peak memory of the whole checker on a 3-move and on a 3,000,000-move output file.
#
#   bench/peak_memory.sh build/bench/tarvolt-checker
#
# The two runs differ only in the length of the output file, so the difference of their peak
# resident sizes is what the file's length costs. Needs GNU time (Debian's "time" package),
# whose own small process starts the checker, so nothing else's memory is counted.
set -euo pipefail

program=$(realpath "${1:?usage: $0 PROGRAM}")
[ -x /usr/bin/time ] || { echo "needs GNU time: apt-get install time" >&2; exit 2; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"

# Two slices that may stack either way; the long file rotates slice 1 once, moves it back and
# forth, and ends with the three-move solution.
printf '2\n1 1\n1 1\n' > in.txt
printf '1 2\n1 3\n2 3\n' > short.out
{
  printf '1 2\n2 3\n3 1\n'
  awk 'BEGIN { for (i = 0; i < (3000000 - 6) / 2; i++) print "1 2\n2 1" }'
  printf '1 2\n1 3\n2 3\n'
} > long.out

peak() {
  # setsid: without a terminal the closing key wait returns at once.
  printf 'in.txt\n%s\n' "$1" |
    setsid /usr/bin/time -f %M -o peak.txt "$program" > verdict.txt
  grep -q 'valid way' verdict.txt || { echo "not accepted: $(cat verdict.txt)" >&2; exit 1; }
  cat peak.txt
}

short=$(peak short.out)
long=$(peak long.out)
echo "peak resident size: 3 moves ${short} KiB, 3,000,000 moves ${long} KiB," \
     "difference $(( long - short )) KiB"

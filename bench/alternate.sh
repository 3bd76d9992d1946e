#!/bin/sh
# Times commands taking turns: one run of each in every round, so that
# a machine whose load comes and goes weighs on all of them alike, and
# prints each command's median and fastest wall time in milliseconds,
# with the median's ratio to that of the first command.
#
#   bench/alternate.sh ROUNDS COMMAND...
#
# Each COMMAND is one argument of words split at blanks, with no
# quoting or globbing ("build/paudit big.dat"), run with its standard
# output to /dev/null in the current directory, after one run of each
# that is not timed. With PREPARE set, that shell command runs before
# every run, untimed (PREPARE='rm -f out; sync', say).
set -euf
rounds=$1
shift
times=$(mktemp -d)
trap 'rm -rf "$times"' EXIT
prepare=${PREPARE:-}
for command in "$@"; do
    [ -z "$prepare" ] || sh -c "$prepare"
    $command > /dev/null 2>&1 || true
done
round=0
while [ "$round" -lt "$rounds" ]; do
    round=$((round + 1))
    i=0
    for command in "$@"; do
        i=$((i + 1))
        [ -z "$prepare" ] || sh -c "$prepare"
        start=$(date +%s%N)
        $command > /dev/null 2>&1 || true
        end=$(date +%s%N)
        echo $(((end - start) / 1000)) >> "$times/$i"
    done
done
i=0
first=0
for command in "$@"; do
    i=$((i + 1))
    median=$(sort -n "$times/$i" | awk -v n="$rounds" '
        { t[NR] = $1 / 1000 }
        END { printf "%.1f", (n % 2) ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2 }')
    fastest=$(sort -n "$times/$i" | awk 'NR == 1 { printf "%.1f", $1 / 1000 }')
    if [ "$first" = 0 ]; then
        first=$median
        printf '%10s ms median %10s ms fastest               %s\n' "$median" "$fastest" "$command"
    else
        printf '%10s ms median %10s ms fastest  %5s times  %s\n' "$median" "$fastest" \
            "$(awk -v a="$median" -v b="$first" 'BEGIN { printf "%.2f", a / b }')" "$command"
    fi
done

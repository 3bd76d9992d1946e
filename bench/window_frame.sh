#!/bin/sh
# Times the viewer's framed window on an 80 x 25 pseudo-terminal, with a
# key typed before it starts, against its plain-text display (/T) of the
# same data file on the same terminal; then the window of a UTF-8 data
# file's one entry of 1021 bytes of CJK characters against one of 1021
# ASCII bytes (with the mark, and without it); then counts the viewer's
# write calls to the terminal for one window. Each round prints every
# command's median with its ratio to the first command's of the round.
#
#   bench/window_frame.sh [build dir]      (default: build)
#
# Needs g++ and strace (Debian: g++ strace).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
viewer=$(realpath "$build/pithies")
dir=${BENCH_DIR:-/tmp/pithies-bench}
mkdir -p "$dir"
g++ -O2 -o "$dir/pty_timer" bench/pty_timer.cpp -lutil
runs=${RUNS:-500}
export LANG=C.UTF-8

# One round: each command (one argument of words, split at blanks) timed
# on the terminal with a key typed ahead, its median beside the ratio
# to the first one's.
round() {
    first=""
    for command in "$@"; do
        # shellcheck disable=SC2086
        median=$("$dir/pty_timer" "$runs" 80 25 x -- $command | sed 's/.*median \([0-9.]*\) ms.*/\1/')
        if [ -z "$first" ]; then
            first=$median
            printf '%10s ms median               %s\n' "$median" "$command"
        else
            printf '%10s ms median  %5s times  %s\n' "$median" \
                "$(awk -v a="$median" -v b="$first" 'BEGIN { printf "%.2f", a / b }')" "$command"
        fi
    done
}

echo "== the window against /T on the sample, on an 80 x 25 terminal"
for r in 1 2 3; do
    round "$viewer data/pithies.dat" "$viewer /T data/pithies.dat"
done

# One entry of 1021 bytes and its CR LF, in 17 display lines: 335 CJK
# characters (670 columns) or 1005 ASCII letters, both fitting 80 x 25.
awk 'BEGIN {
    printf "\357\273\277" > "'"$dir"'/cjk.dat"
    for (i = 0; i < 335; i++) {
        if (i > 0 && i % 20 == 0) printf "|" > "'"$dir"'/cjk.dat"
        printf "\344\270\255" > "'"$dir"'/cjk.dat"
    }
    printf "\r\n" > "'"$dir"'/cjk.dat"
    for (i = 0; i < 1005; i++) {
        if (i > 0 && i % 60 == 0) line = line "|"
        line = line "w"
    }
    printf "\357\273\277%s\r\n", line > "'"$dir"'/ascii.dat"
    printf "%s\r\n", line > "'"$dir"'/plain.dat"
}'
echo "== one entry of 1021 bytes: ASCII with the mark, CJK, ASCII without the mark"
for r in 1 2 3; do
    round "$viewer $dir/ascii.dat" "$viewer $dir/cjk.dat" "$viewer $dir/plain.dat"
done

echo "== write calls of one window (drawn, then blanked after the key)"
"$dir/pty_timer" 1 80 25 x -- "$(command -v strace)" -f -o "$dir/window.strace" -e trace=write \
    "$viewer" data/pithies.dat > /dev/null
grep -c 'write(' "$dir/window.strace" || true
grep -o 'write([0-9]*, "[^"]\{0,40\}' "$dir/window.strace" | sed 's/^/  /'

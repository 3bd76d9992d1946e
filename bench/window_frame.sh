#!/bin/sh
# Times the viewer's framed window on an 80 x 25 pseudo-terminal, with a
# key typed before it starts, against its plain-text display (/T) of the
# same data file on the same terminal; then the window of a UTF-8 data
# file's one entry of 1021 bytes of CJK characters against one of 1021
# ASCII bytes (with the mark, and without it); then counts the viewer's
# write calls to the terminal for one window.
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

for round in 1 2 3; do
    "$dir/pty_timer" "$runs" 80 25 x -- "$viewer" data/pithies.dat
    "$dir/pty_timer" "$runs" 80 25 x -- "$viewer" /T data/pithies.dat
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
echo "== one entry of 1021 bytes: CJK, ASCII, ASCII without the mark"
for round in 1 2 3; do
    "$dir/pty_timer" "$runs" 80 25 x -- "$viewer" "$dir/cjk.dat"
    "$dir/pty_timer" "$runs" 80 25 x -- "$viewer" "$dir/ascii.dat"
    "$dir/pty_timer" "$runs" 80 25 x -- "$viewer" "$dir/plain.dat"
done

echo "== write calls of one window (drawn, then blanked after the key)"
"$dir/pty_timer" 1 80 25 x -- "$(command -v strace)" -f -o "$dir/window.strace" -e trace=write \
    "$viewer" data/pithies.dat > /dev/null
grep -c 'write(' "$dir/window.strace" || true
grep -o 'write([0-9]*, "[^"]\{0,40\}' "$dir/window.strace" | sed 's/^/  /'

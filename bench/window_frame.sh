#!/bin/sh
# Times the viewer's framed window on an 80 x 25 pseudo-terminal, with a
# key typed before it starts, against its plain-text display (/T) of the
# same data file on the same terminal; then counts the viewer's write
# calls to the terminal for one window.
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

echo "== write calls of one window (drawn, then blanked after the key)"
"$dir/pty_timer" 1 80 25 x -- "$(command -v strace)" -f -o "$dir/window.strace" -e trace=write \
    "$viewer" data/pithies.dat > /dev/null
grep -c 'write(' "$dir/window.strace" || true
grep -o 'write([0-9]*, "[^"]\{0,40\}' "$dir/window.strace" | sed 's/^/  /'

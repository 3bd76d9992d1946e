#!/bin/sh
# Times the checking tool on a generated 1 GiB data file (about 10
# million entries, 1% of them too wide or too tall for 80 x 25) with its
# output to /dev/null, against wc -l on the same file, in one hyperfine
# run; the same on a 10 MB file; then on 1 GiB of each unusual shape
# (bench/shapes.sh: lines of 64 KiB and 2 MiB, one line, NUL bytes)
# beside the 1 GiB of short lines. Also reports peak memory for a 1 MiB
# file, the 1 GiB one and each shape.
#
#   bench/audit_vs_wc.sh [build dir]      (default: build)
#
# Needs hyperfine and GNU time (Debian: hyperfine time). The data files
# go to $BENCH_DIR (default: /tmp/paudit-bench), about 1 GiB in all,
# and the shapes to $SHAPES_DIR (default: /tmp/pithies-shapes), 4 GiB;
# they are kept for the next run. Run it without a terminal in the way
# (setsid) or on one of at least 80 columns, since the limits follow the
# screen.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
paudit=$(realpath "$build/paudit")
dir=${BENCH_DIR:-/tmp/paudit-bench}
mkdir -p "$dir"

# 10,000 entries of two or three display lines of 30 to 54 characters;
# every 100th is 100 characters wide or 25 display lines tall. Doubled
# up and cut to the size wanted.
make_data() {
    size=$1
    out=$2
    [ -f "$out" ] && [ "$(stat -c %s "$out")" -eq "$size" ] && return
    awk 'BEGIN {
        srand(11)
        w = "the quick brown fox jumps over a lazy dog while wise men say little and think much more than they ever say aloud"
        for (i = 1; i <= 10000; i++) {
            if (i % 200 == 0) s = substr(w, 1, 100)
            else if (i % 100 == 0) { s = "a"; for (k = 0; k < 24; k++) s = s "|b" }
            else {
                n = 2 + int(rand() * 2); s = ""
                for (k = 0; k < n; k++) s = s (k ? "|" : "") substr(w, 1 + int(rand() * 40), 30 + int(rand() * 25))
            }
            printf "%s\r\n", s
        }
    }' > "$out.part"
    while [ "$(stat -c %s "$out.part")" -lt "$size" ]; do
        cat "$out.part" "$out.part" > "$out.double" && mv "$out.double" "$out.part"
    done
    head -c "$size" "$out.part" > "$out"
    rm -f "$out.part"
}

make_data $((1 << 20)) "$dir/1m.dat"
make_data 10000000 "$dir/10m.dat"
make_data $((1 << 30)) "$dir/1g.dat"
. bench/shapes.sh
shapes=${SHAPES_DIR:-/tmp/pithies-shapes}
make_shapes "$shapes"

echo "== entries: $(wc -l < "$dir/1g.dat"), reported: $("$paudit" "$dir/1g.dat" | grep -c '^Line #')"
echo "== paudit against wc -l on the 1 GiB file"
hyperfine -N --warmup 3 --runs 20 \
    "$paudit $dir/1g.dat" \
    "wc -l $dir/1g.dat"

echo "== paudit against wc -l on a 10 MB file"
hyperfine -N --warmup 20 --runs 300 \
    "$paudit $dir/10m.dat" \
    "wc -l $dir/10m.dat"

echo "== 1 GiB of each shape against 1 GiB of short lines"
set -- "$paudit $dir/1g.dat"
for name in $shape_names; do
    set -- "$@" "$paudit $shapes/$name.dat"
done
hyperfine -N --warmup 1 --runs 10 "$@"

echo "== peak memory (KiB)"
for f in "$dir/1m.dat" "$dir/1g.dat" $(for name in $shape_names; do echo "$shapes/$name.dat"; done); do
    printf '%-10s %s\n' "$(basename "$f" .dat)" "$(/usr/bin/time -f %M "$paudit" "$f" 2>&1 >/dev/null)"
done

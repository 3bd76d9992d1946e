#!/bin/sh
# Times the checking tool on a generated 1 GiB data file (about 10
# million entries, 1% of them too wide or too tall for 80 x 25) with its
# output to /dev/null, against wc -l on the same file; the same on a
# 10 MB file; 256 MiB of lines of 2 MiB, whose every piece of a read is
# reported, against 256 MiB of the short entries; then 1 GiB of each
# unusual shape (bench/shapes.sh: lines of 64 KiB and 2 MiB, one line,
# NUL bytes) beside the 1 GiB of short lines. Also reports peak memory
# for a 1 MiB file, the 1 GiB one and each shape.
#
#   bench/audit_vs_wc.sh [build dir] [reference build dir]
#
# (default: build). With a reference build (the same programs built
# from another commit) the reference's paudit runs beside this one in
# the timings of the large files, and both builds' reports are compared
# on every file.
#
# The runs to compare take turns (bench/alternate.sh), $ROUNDS rounds
# of them (default 11), and every line gives its command's median and
# its ratio to the first command's. Needs hyperfine and GNU time
# (Debian: hyperfine time). The data files go to $BENCH_DIR (default:
# /tmp/paudit-bench), about 1.5 GiB in all, and the shapes to
# $SHAPES_DIR (default: /tmp/pithies-shapes), 4 GiB; they are kept for
# the next run. Run it without a terminal in the way (setsid) or on one
# of at least 80 columns, since the limits follow the screen.
set -eu
for tool in hyperfine /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool: apt-get install hyperfine time" >&2; exit 1; }
done
cd "$(dirname "$0")/.."
alternate=$(realpath bench/alternate.sh)
rounds=${ROUNDS:-11}
paudit=$(realpath "${1:-build}/paudit")
reference=${2:+$(realpath "$2/paudit")}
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

[ -f "$dir/256m.dat" ] || head -c $((256 << 20)) "$dir/1g.dat" > "$dir/256m.dat"
[ -f "$dir/256m-lines-2m.dat" ] || head -c $((256 << 20)) "$shapes/lines-2m.dat" > "$dir/256m-lines-2m.dat"

echo "== entries: $(wc -l < "$dir/1g.dat"), reported: $("$paudit" "$dir/1g.dat" | grep -c '^Line #')"
echo "== paudit against wc -l on the 1 GiB file"
set -- "wc -l $dir/1g.dat" "$paudit $dir/1g.dat"
[ -z "$reference" ] || set -- "$@" "$reference $dir/1g.dat"
"$alternate" "$rounds" "$@"

echo "== paudit against wc -l on a 10 MB file"
hyperfine -N --warmup 20 --runs 300 \
    "$paudit $dir/10m.dat" \
    "wc -l $dir/10m.dat"

echo "== 256 MiB of lines of 2 MiB against 256 MiB of short lines"
set -- "$paudit $dir/256m.dat" "$paudit $dir/256m-lines-2m.dat"
[ -z "$reference" ] || set -- "$@" "$reference $dir/256m.dat" "$reference $dir/256m-lines-2m.dat"
"$alternate" "$rounds" "$@"

echo "== 1 GiB of each shape against 1 GiB of short lines"
set -- "$paudit $dir/1g.dat"
for name in $shape_names; do
    set -- "$@" "$paudit $shapes/$name.dat"
done
"$alternate" 5 "$@"

echo "== peak memory (KiB)"
for f in "$dir/1m.dat" "$dir/1g.dat" $(for name in $shape_names; do echo "$shapes/$name.dat"; done); do
    printf '%-10s %s\n' "$(basename "$f" .dat)" "$(/usr/bin/time -f %M "$paudit" "$f" 2>&1 >/dev/null)"
done

if [ -n "$reference" ]; then
    echo "== reports against the reference"
    for f in "$dir/1m.dat" "$dir/10m.dat" "$dir/1g.dat" "$dir/256m-lines-2m.dat" \
             $(for name in $shape_names; do echo "$shapes/$name.dat"; done); do
        if [ "$("$paudit" "$f" | md5sum)" = "$("$reference" "$f" | md5sum)" ]; then
            echo "   the same report as the reference on $(basename "$f")"
        else
            echo "   REPORTS DIFFER from the reference's on $f" >&2
            exit 1
        fi
    done
fi

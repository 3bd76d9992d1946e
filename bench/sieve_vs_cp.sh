#!/bin/sh
# Times the sorting tool on a 1 GiB data file (about 10 million entries
# of 107 bytes with CR LF line ends, 1 in 100 too wide for an 80 x 25
# screen) with standard output to /dev/null, against cp of the same
# file, in one hyperfine run. cp copies inside the kernel
# (copy_file_range) and never sees a byte, so dd with 64 KiB blocks, a
# copy through user space by read and write, runs beside them for
# scale. Then: the same against cp on a 100 KB file; 1 GiB of each
# unusual shape (bench/shapes.sh: lines of 64 KiB and 2 MiB, one line,
# NUL bytes) beside the 1 GiB of short lines; the tool on an 80 x 25
# pseudo-terminal against the same run redirected there, on 100 MB of
# 2.9 million short entries; and peak memory on a 1 MiB file, the 1 GiB
# one and each shape.
#
#   bench/sieve_vs_cp.sh [build dir]      (default: build)
#
# Needs hyperfine, GNU time and g++ (Debian: hyperfine time g++). The
# data go to $BENCH_DIR (default: /tmp/psieve-bench), about 3 GiB while
# it runs, and the shapes to $SHAPES_DIR (default: /tmp/pithies-shapes),
# 4 GiB; the data files are kept for the next run. The tool runs in a
# directory of its own there, with no terminal but where one is asked
# for, so the screen counts as 80 x 25.
set -eu
for tool in hyperfine /usr/bin/time g++; do
    command -v "$tool" >/dev/null || { echo "needs $tool: apt-get install hyperfine time g++" >&2; exit 1; }
done
cd "$(dirname "$0")/.."
build=${1:-build}
sieve=$(realpath "$build/psieve")
dir=${BENCH_DIR:-/tmp/psieve-bench}
mkdir -p "$dir/sieve-run"

# About 1 MiB of whole entries of 107 bytes: two display lines each,
# every hundredth one a single display line of 105 characters.
make_mebibyte() {
    out=$1
    [ -f "$out" ] && return
    awk 'BEGIN {
        wide = sprintf("%105s", ""); gsub(/ /, "w", wide)
        for (i = 0; i < 9800; i++) {
            if (i % 100 == 99)
                printf "%s\r\n", wide
            else
                printf "Saying %05d: a stitch in time saves nine, and a penny saved|is a penny earned, or so they all say, I say\r\n", i
        }
    }' > "$out"
}

# 1024 copies of it.
make_gibibyte() {
    out=$1
    [ -f "$out" ] && return
    cp "$dir/1m.dat" "$out.part"
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        cat "$out.part" "$out.part" > "$out.double" && mv "$out.double" "$out.part"
    done
    mv "$out.part" "$out"
}

make_mebibyte "$dir/1m.dat"
make_gibibyte "$dir/1g.dat"
[ -f "$dir/100k.dat" ] || head -c 100000 "$dir/1m.dat" > "$dir/100k.dat"
# 2.9 million entries of 34 bytes: one spinner step for each.
[ -f "$dir/100m.dat" ] || awk 'BEGIN {
    for (i = 0; i < 2900000; i++)
        printf "Saying %07d: a stitch in time\r\n", i
}' > "$dir/100m.dat"
. ./bench/shapes.sh
shapes=${SHAPES_DIR:-/tmp/pithies-shapes}
make_shapes "$shapes"
g++ -O2 -o "$dir/pty_timer" bench/pty_timer.cpp -lutil

echo "== psieve against cp, 1 GiB"
cd "$dir/sieve-run"
# Each run starts with no output file and nothing waiting to be written
# back, so that neither pays for freeing or flushing the one before.
hyperfine -N --warmup 1 --runs 10 \
    --prepare "sh -c 'rm -f pithies.ok pithies.bad copy.dat; sync'" \
    "$sieve $dir/1g.dat" \
    "cp $dir/1g.dat copy.dat" \
    "dd if=$dir/1g.dat of=copy.dat bs=64K status=none"

echo "== psieve against cp, 100 KB"
hyperfine -N --warmup 20 --runs 500 \
    --prepare "rm -f pithies.ok pithies.bad copy.dat" \
    "$sieve $dir/100k.dat" \
    "cp $dir/100k.dat copy.dat"

echo "== 1 GiB of each shape against 1 GiB of short lines"
set -- "$sieve $dir/1g.dat"
for name in $shape_names; do
    set -- "$@" "$sieve $shapes/$name.dat"
done
hyperfine -N --warmup 1 --runs 5 \
    --prepare "sh -c 'rm -f pithies.ok pithies.bad; sync'" "$@"

echo "== on an 80 x 25 terminal against redirected there, 100 MB of 2.9 million entries"
for round in 1 2 3; do
    "$dir/pty_timer" 5 80 25 "" -- "$sieve" "$dir/100m.dat"
    "$dir/pty_timer" 5 80 25 "" -- /bin/sh -c "exec $sieve $dir/100m.dat > /dev/null"
done

echo "== peak memory (KiB)"
for f in "$dir/1m.dat" "$dir/1g.dat" $(for name in $shape_names; do echo "$shapes/$name.dat"; done); do
    printf '%-10s %s\n' "$(basename "$f" .dat)" "$(/usr/bin/time -f %M "$sieve" "$f" 2>&1 >/dev/null)"
done
rm -f "$dir/sieve-run/copy.dat" "$dir/sieve-run/pithies.ok" "$dir/sieve-run/pithies.bad"

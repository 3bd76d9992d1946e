#!/bin/sh
# Times the sorting tool on a 1 GiB data file (about 10 million entries
# of 107 bytes with CR LF line ends, 1 in 100 too wide for an 80 x 25
# screen) with standard output to /dev/null, against cp of the same
# file, in one hyperfine run. cp copies inside the kernel
# (copy_file_range) and never sees a byte, so dd with 64 KiB blocks, a
# copy through user space by read and write, runs beside them for
# scale. Then compares peak memory on a 1 MiB and the 1 GiB file.
#
#   bench/sieve_vs_cp.sh [build dir]      (default: build)
#
# Needs hyperfine and GNU time (Debian: hyperfine time). The data go to
# $BENCH_DIR (default: /tmp/psieve-bench), about 3 GiB while it runs;
# the data files are kept for the next run. The tool runs in a directory
# of its own there, with no terminal, so the screen counts as 80 x 25.
set -eu
for tool in hyperfine /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool: apt-get install hyperfine time" >&2; exit 1; }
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

echo "== psieve against cp, 1 GiB"
cd "$dir/sieve-run"
# Each run starts with no output file and nothing waiting to be written
# back, so that neither pays for freeing or flushing the one before.
hyperfine -N --warmup 1 --runs 10 \
    --prepare "sh -c 'rm -f pithies.ok pithies.bad copy.dat; sync'" \
    "$sieve $dir/1g.dat" \
    "cp $dir/1g.dat copy.dat" \
    "dd if=$dir/1g.dat of=copy.dat bs=64K status=none"

echo "== peak memory (KiB)"
for f in 1m 1g; do
    printf '%-4s %s\n' "$f" "$(/usr/bin/time -f %M "$sieve" "$dir/$f.dat" 2>&1 >/dev/null)"
done
rm -f "$dir/sieve-run/copy.dat" "$dir/sieve-run/pithies.ok" "$dir/sieve-run/pithies.bad"

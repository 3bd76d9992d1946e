#!/bin/sh
# Times the viewer's single pick in text mode on data files of 1 KiB,
# 8 MiB and 1 GiB against the bare start of the same program (its help
# screen), on the sample data file against cat of it, and on a 1 GiB
# file that is one line with no LF against wc -l on that file; then the
# walk in text mode over the 8 MiB file, a key typed for every entry.
# Also reports peak memory and the system calls of the pick on the
# one-line file. Last, the pick on a sparse 4 GiB file of NUL bytes, a
# file without text, against cat of it to /dev/null.
#
#   bench/viewer_pick.sh [build dir]      (default: build)
#
# Needs hyperfine, strace and GNU time (Debian: hyperfine strace time).
# The data files go to $BENCH_DIR (default: /tmp/pithies-bench), about
# 2 GiB in all; they are kept for the next run.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
viewer=$(realpath "$build/pithies")
dir=${BENCH_DIR:-/tmp/pithies-bench}
mkdir -p "$dir"

# Entries like the sample's, repeated to the size wanted.
make_entries() {
    size=$1
    out=$2
    [ -f "$out" ] && [ "$(stat -c %s "$out")" -eq "$size" ] && return
    : > "$out.part"
    while [ "$(stat -c %s "$out.part")" -lt "$size" ]; do
        cat data/pithies.dat data/pithies.dat data/pithies.dat data/pithies.dat >> "$out.part"
        if [ "$(stat -c %s "$out.part")" -lt $((size / 2)) ]; then
            cat "$out.part" "$out.part" > "$out.double" && mv "$out.double" "$out.part"
        fi
    done
    head -c "$size" "$out.part" > "$out"
    rm -f "$out.part"
}

make_entries 1024 "$dir/1k.dat"
make_entries $((8 << 20)) "$dir/8m.dat"
make_entries $((1 << 30)) "$dir/1g.dat"
if [ ! -f "$dir/one-line.dat" ]; then
    head -c $((1 << 30)) /dev/zero | tr '\0' 'x' > "$dir/one-line.dat"
fi
# Sparse: it takes no room on disk.
[ -f "$dir/nul-4g.dat" ] || truncate -s 4G "$dir/nul-4g.dat"

echo "== the pick against the bare start"
hyperfine -N --warmup 20 --runs 300 \
    "$viewer ?" \
    "$viewer /T $dir/1k.dat" \
    "$viewer /T $dir/8m.dat" \
    "$viewer /T $dir/1g.dat"

echo "== the pick on the sample data file against cat of it"
hyperfine -N --warmup 50 --runs 1000 \
    "$viewer /T data/pithies.dat" \
    "cat data/pithies.dat"

echo "== a 1 GiB file that is one line, against wc -l"
hyperfine -N --warmup 3 --runs 30 \
    "$viewer /T $dir/one-line.dat" \
    "wc -l $dir/one-line.dat"

echo "== the walk over the 8 MiB file, a key for every entry"
[ -f "$dir/keys" ] || head -c 300000 /dev/zero | tr '\0' x > "$dir/keys"
hyperfine --warmup 2 --runs 20 "$viewer /A /T $dir/8m.dat < $dir/keys"

echo "== peak memory (KiB)"
# The pick on the sample against cat of it, five runs of each taken in
# turns, their medians and the ratio.
mine=""
theirs=""
for _ in 1 2 3 4 5; do
    mine="$mine $(/usr/bin/time -f %M "$viewer" /T data/pithies.dat 2>&1 >/dev/null)"
    theirs="$theirs $(/usr/bin/time -f %M cat data/pithies.dat 2>&1 >/dev/null)"
done
median_of() {
    echo "$@" | tr ' ' '\n' | sort -n | sed -n 3p
}
printf '%-9s %s  %s times that of cat data/pithies.dat, %s\n' sample "$(median_of $mine)" \
    "$(awk -v a="$(median_of $mine)" -v b="$(median_of $theirs)" 'BEGIN { printf "%.2f", a / b }')" \
    "$(median_of $theirs)"
for f in 1k 8m 1g one-line; do
    printf '%-9s %s\n' "$f" "$(/usr/bin/time -f %M "$viewer" /T "$dir/$f.dat" 2>&1 >/dev/null)"
done

echo "== system calls of the pick on the one-line file"
strace -c -o "$dir/strace.txt" "$viewer" /T "$dir/one-line.dat" >/dev/null
cat "$dir/strace.txt"

echo "== the pick on a sparse 4 GiB file of NULs, against cat of it"
hyperfine --warmup 1 --runs 10 \
    "$viewer /T $dir/nul-4g.dat > /dev/null" \
    "cat $dir/nul-4g.dat > /dev/null"

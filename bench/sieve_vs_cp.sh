#!/bin/sh
# Times the sorting tool on a 1 GiB data file (about 10 million entries
# of 107 bytes with CR LF line ends, 1 in 100 too wide for an 80 x 25
# screen) with standard output to /dev/null, against cp of the same
# file, three ways: on the disk that holds $BENCH_DIR with outputs that
# the run creates, on that disk with the last run's outputs there (both
# tools then empty a file of 1 GiB first), and on tmpfs ($TMPFS_DIR).
# cp copies inside the kernel (copy_file_range) and never sees a byte,
# so dd with 64 KiB blocks, a copy through user space by read and
# write, runs beside them for scale. Then: the same against cp on a
# 100 KB file; 1 GiB of each unusual shape (bench/shapes.sh: lines of
# 64 KiB and 2 MiB, one line, NUL bytes) beside the 1 GiB of short lines;
# the tool on an 80 x 25 pseudo-terminal against the same run redirected
# there, on 100 MB of 2.9 million short entries; and peak memory on a
# 1 MiB file, the 1 GiB one and each shape.
#
#   bench/sieve_vs_cp.sh [build dir] [reference build dir]
#
# (default: build). With a reference build (the same programs built
# from another commit) the reference's psieve runs beside this one in
# the timings on 1 GiB, and both builds' outputs are compared on every
# file.
#
# The runs to compare take turns (bench/alternate.sh), $ROUNDS rounds
# of them (default 7), and every line gives its command's median and
# its ratio to the first command's: the machine's load then weighs on
# all of them alike. Each run on a disk starts with nothing waiting to
# be written back (sync), and with no output file where the run is to
# create its outputs. Needs hyperfine, GNU time and g++ (Debian:
# hyperfine time g++). The data go to $BENCH_DIR (default:
# /tmp/psieve-bench), about 3 GiB while it runs, the shapes to
# $SHAPES_DIR (default: /tmp/pithies-shapes), 4 GiB, and a copy of the
# 1 GiB file to $TMPFS_DIR (default: /dev/shm/psieve-bench), which takes
# up to 3 GiB of memory while it runs and is removed at the end; the
# data files on disk are kept for the next run. The tool runs in a
# directory of its own beside its data, with no terminal but where one
# is asked for, so the screen counts as 80 x 25.
set -eu
for tool in hyperfine /usr/bin/time g++; do
    command -v "$tool" >/dev/null || { echo "needs $tool: apt-get install hyperfine time g++" >&2; exit 1; }
done
cd "$(dirname "$0")/.."
alternate=$(realpath bench/alternate.sh)
rounds=${ROUNDS:-7}
sieve=$(realpath "${1:-build}/psieve")
reference=${2:+$(realpath "$2/psieve")}
dir=${BENCH_DIR:-/tmp/psieve-bench}
memory=${TMPFS_DIR:-/dev/shm/psieve-bench}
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

# The file system a folder is on, as df names it.
file_system() {
    df -T "$1" | awk 'NR == 2 { print $2 }'
}

# In the current folder: psieve's outputs, as one line of checksums.
outputs() {
    cat pithies.ok | md5sum | cut -c 1-32
    cat pithies.bad | md5sum | cut -c 1-32
}

# psieve of this build and the reference on data, in the current folder:
# their outputs must be the same.
same_outputs() {
    data=$1
    [ -n "$reference" ] || return 0
    rm -f pithies.ok pithies.bad
    "$sieve" "$data" > /dev/null
    mine=$(outputs)
    rm -f pithies.ok pithies.bad
    "$reference" "$data" > /dev/null
    theirs=$(outputs)
    rm -f pithies.ok pithies.bad
    if [ "$mine" = "$theirs" ]; then
        echo "   the same outputs as the reference on $(basename "$data")"
    else
        echo "   OUTPUTS DIFFER from the reference's on $data" >&2
        exit 1
    fi
}

# The 1 GiB file in folder, against cp and dd: with the outputs created
# by each run (created) or with those of the run before there (kept).
time_gibibyte() {
    data=$1
    outputs_are=$2
    cd "$(dirname "$data")/sieve-run"
    if [ "$outputs_are" = created ]; then
        echo "== psieve against cp, 1 GiB on $(file_system .) ($PWD), outputs created by the run"
        prepare='rm -f pithies.ok pithies.bad copy.dat; sync'
    else
        echo "== psieve against cp, 1 GiB on $(file_system .) ($PWD), the last run's outputs there"
        prepare='sync'
    fi
    set -- "cp $data copy.dat" "$sieve $data"
    [ -z "$reference" ] || set -- "$@" "$reference $data"
    PREPARE=$prepare "$alternate" "$rounds" "$@" "dd if=$data of=copy.dat bs=64K status=none"
    rm -f pithies.ok pithies.bad copy.dat
    cd "$OLDPWD"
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

time_gibibyte "$dir/1g.dat" created
time_gibibyte "$dir/1g.dat" kept
mkdir -p "$memory/sieve-run"
trap 'rm -rf "$memory"' EXIT
cp "$dir/1g.dat" "$memory/1g.dat"
time_gibibyte "$memory/1g.dat" created
rm -rf "$memory"

cd "$dir/sieve-run"
echo "== psieve against cp, 100 KB on $(file_system .)"
hyperfine -N --warmup 20 --runs 500 \
    --prepare "rm -f pithies.ok pithies.bad copy.dat" \
    "cp $dir/100k.dat copy.dat" \
    "$sieve $dir/100k.dat"

echo "== 1 GiB of each shape against 1 GiB of short lines, on $(file_system .), outputs created by the run"
set -- "$sieve $dir/1g.dat"
for name in $shape_names; do
    set -- "$@" "$sieve $shapes/$name.dat"
done
PREPARE='rm -f pithies.ok pithies.bad; sync' "$alternate" 5 "$@"

echo "== on an 80 x 25 terminal against redirected there, 100 MB of 2.9 million entries"
on_terminal="$sieve $dir/100m.dat"
redirected="/bin/sh -c exec $sieve $dir/100m.dat > /dev/null"
medians=""
for round in 1 2 3; do
    t=$("$dir/pty_timer" 5 80 25 "" -- "$sieve" "$dir/100m.dat" | sed 's/.*median \([0-9.]*\) ms.*/\1/')
    r=$("$dir/pty_timer" 5 80 25 "" -- /bin/sh -c "exec $sieve $dir/100m.dat > /dev/null" | sed 's/.*median \([0-9.]*\) ms.*/\1/')
    medians="$medians $t/$r"
done
for pair in $medians; do
    t=${pair%/*}
    r=${pair#*/}
    printf '%10s ms median               %s\n' "$r" "$redirected"
    printf '%10s ms median  %5s times  %s (on the terminal)\n' "$t" \
        "$(awk -v a="$t" -v b="$r" 'BEGIN { printf "%.2f", a / b }')" "$on_terminal"
done

echo "== peak memory (KiB)"
for f in "$dir/1m.dat" "$dir/1g.dat" $(for name in $shape_names; do echo "$shapes/$name.dat"; done); do
    printf '%-10s %s\n' "$(basename "$f" .dat)" "$(/usr/bin/time -f %M "$sieve" "$f" 2>&1 >/dev/null)"
done

if [ -n "$reference" ]; then
    echo "== outputs against the reference"
    for f in "$dir/100k.dat" "$dir/1m.dat" "$dir/100m.dat" "$dir/1g.dat" \
             $(for name in $shape_names; do echo "$shapes/$name.dat"; done); do
        same_outputs "$f"
    done
fi
rm -f "$dir/sieve-run/copy.dat" "$dir/sieve-run/pithies.ok" "$dir/sieve-run/pithies.bad"

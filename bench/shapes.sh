# Data files of unusual shapes, 1 GiB each, for the benchmarks of the
# two tools: lines of 64 KiB and of 2 MiB (CR LF line ends), one line of
# 1 GiB with no line end, and 1 GiB of NUL bytes. Sourced by the scripts
# that use them:
#
#   . bench/shapes.sh
#   make_shapes DIR       (4 GiB in DIR, kept for the next run)
#
# Then "$DIR/$name.dat" for each name in $shape_names.

shape_names="lines-64k lines-2m one-line nuls"

# 1 GiB of lines of length bytes each, CR LF included.
make_shape_lines() {
    length=$1
    out=$2
    [ -f "$out" ] && return
    { head -c $((length - 2)) /dev/zero | tr '\0' x; printf '\r\n'; } > "$out.part"
    while [ "$(stat -c %s "$out.part")" -lt $((1 << 30)) ]; do
        cat "$out.part" "$out.part" > "$out.double" && mv "$out.double" "$out.part"
    done
    head -c $((1 << 30)) "$out.part" > "$out"
    rm -f "$out.part"
}

make_shapes() {
    mkdir -p "$1"
    make_shape_lines $((64 << 10)) "$1/lines-64k.dat"
    make_shape_lines $((2 << 20)) "$1/lines-2m.dat"
    [ -f "$1/one-line.dat" ] || head -c $((1 << 30)) /dev/zero | tr '\0' x > "$1/one-line.dat"
    [ -f "$1/nuls.dat" ] || head -c $((1 << 30)) /dev/zero > "$1/nuls.dat"
}

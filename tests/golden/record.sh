#!/bin/sh
# Records the golden outputs of the three programs on code page 437 data
# files: the sample, and the two that generate.py writes. Run it with
# the build of the commit whose behaviour the goldens keep:
#
#   tests/golden/record.sh BUILD_DIR
#
# Each program runs as the golden test runs it: without a terminal, in
# a folder that holds the data file under its own name, HOME and the
# XDG data folders pointing nowhere, the viewer's clock set with
# libfaketime (a Monday for the walk, and frozen at each time of
# pick_times for the single pick). The outputs go beside this script.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$faketime" ] || faketime=$(find /usr/lib -name libfaketime.so.1 | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The times the single pick is made at, as the test has them.
pick_times="2024-01-15 10:00:00.00|2024-01-15 10:00:00.37|2024-01-15 10:00:00.99|2024-01-15 10:17:42.05|2024-01-15 23:59:59.50|2024-06-01 07:30:12.61|2030-02-03 04:05:06.07|2024-01-16 11:11:11.11"

run() {
    setsid -w env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_DATA_HOME=/nonexistent/.local/share \
        XDG_DATA_DIRS=/nonexistent/share "$@"
}

exits="$here/exit-codes"
: > "$exits"
cp "$here/../../data/pithies.dat" "$work/sample.dat"
cp "$here/generated.dat" "$here/near-mark.dat" "$work/"
for name in sample generated near-mark; do
    file=$name.dat
    folder=$work/$name
    mkdir "$folder"
    cp "$work/$file" "$folder/$file"
    cd "$folder"

    code=0
    run "$build/paudit" "$file" < /dev/null > "$here/$name.paudit" || code=$?
    echo "$name paudit $code" >> "$exits"

    code=0
    run "$build/psieve" "$file" < /dev/null > "$here/$name.psieve" || code=$?
    echo "$name psieve $code" >> "$exits"
    mv pithies.ok "$here/$name.ok"
    mv pithies.bad "$here/$name.bad"

    code=0
    head -c 2000 /dev/zero | tr '\0' x | run LD_PRELOAD="$faketime" "FAKETIME=@2024-01-15 10:00:00" \
        FAKETIME_DONT_FAKE_MONOTONIC=1 "$build/pithies" /A /T "$file" > "$here/$name.walk" || code=$?
    echo "$name walk $code" >> "$exits"

    : > "$here/$name.picks"
    old_ifs=$IFS
    IFS='|'
    for at in $pick_times; do
        IFS=$old_ifs
        code=0
        run LD_PRELOAD="$faketime" "FAKETIME=$at" TZ=UTC "$build/pithies" /T "$file" < /dev/null \
            >> "$here/$name.picks" || code=$?
        echo "$name pick $at $code" >> "$exits"
    done
    IFS=$old_ifs
    cd "$work"
done

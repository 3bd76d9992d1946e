#!/bin/sh
# Records the outputs of the import tool on the inputs beside this
# script, for each run that cases lists, with the build of the commit
# whose behaviour the golden outputs keep (the one before data files
# were written in UTF-8):
#
#   tests/import/golden/record.sh BUILD_DIR
#
# For each run NAME it writes NAME.out (standard output), NAME.err
# (standard error, the run's folder written as DIR), NAME.code (the exit
# code) and NAME.file.FILE for each file of the folder that the run made
# or changed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
inputs="mixed.txt generated.txt lines.txt latin1.txt utf16.txt quotes.dat"
rm -f "$here"/*.out "$here"/*.err "$here"/*.code "$here"/*.file.*
grep -v '^#' "$here/cases" | while read -r name arguments; do
    [ -n "$name" ] || continue
    work=$(mktemp -d)
    for f in $inputs; do cp "$here/$f" "$work/"; done
    stdin=/dev/null
    case $arguments in
    *"< "*) stdin=$work/${arguments##*< }; arguments=${arguments%% <*} ;;
    esac
    code=0
    # shellcheck disable=SC2086
    (cd "$work" && env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$build/pimport" $arguments) \
        < "$stdin" > "$here/$name.out" 2> "$here/$name.err" || code=$?
    echo "$code" > "$here/$name.code"
    sed -i "s#$work#DIR#g" "$here/$name.err"
    for f in "$work"/*; do
        base=$(basename "$f")
        if [ ! -f "$here/$base" ] || ! cmp -s "$f" "$here/$base"; then
            cp "$f" "$here/$name.file.$base"
        fi
    done
    rm -rf "$work"
done

#!/bin/sh
# Times the import tool on a generated 100 MiB collection in the fortune
# format (entries of one to five lines of accented UTF-8 text, with curly
# quotes, dashes and ellipses; now and then a line too long for the
# screen, which is wrapped, or an entry too tall, which is rejected)
# with the data file going to /dev/null: writing a UTF-8 data file (the
# default) and writing a code page 437 one (--encoding=cp437), against
# iconv converting the same file to code page 437 with transliteration,
# the runs taking turns (bench/alternate.sh, $ROUNDS rounds, default 11),
# each command's median beside its ratio to iconv's. Then shows the peak
# memory of the import, in either encoding, for a 1 MiB and the 100 MiB
# file: it holds one entry at a time, so the two should be alike.
#
#   bench/import_vs_iconv.sh [build dir] [reference build dir]
#
# (default: build). With a reference build (the same programs built
# from another commit) its pimport runs beside this one, and the data
# files both make of each collection are compared.
#
# Needs hyperfine and GNU time (Debian: hyperfine time). The data go to
# $BENCH_DIR (default: /tmp/pimport-bench), about 101 MiB, kept for the
# next run.
set -eu
for tool in hyperfine /usr/bin/time iconv; do
    command -v "$tool" >/dev/null || { echo "needs $tool: apt-get install hyperfine time" >&2; exit 1; }
done
cd "$(dirname "$0")/.."
alternate=$(realpath bench/alternate.sh)
rounds=${ROUNDS:-11}
import=$(realpath "${1:-build}/pimport")
reference=${2:+$(realpath "$2/pimport")}
dir=${BENCH_DIR:-/tmp/pimport-bench}
mkdir -p "$dir"

# A collection of about $2 MiB, the same on every run.
make_collection() {
    out=$1
    mebibytes=$2
    [ -f "$out" ] && return
    awk -v limit=$((mebibytes * 1024 * 1024)) 'BEGIN {
        n = split("le café était très animé où l’on parlait français à côté des élèves " \
                  "über die Straße gehen Mädchen und Jungen „schön“ naïve façade señor " \
                  "mañana niño crème brûlée déjà vu — “quoted” voilà… Ærøskøbing " \
                  "the quick brown fox jumps over the lazy dog and then some more", word, " ")
        srand(7)
        size = 0
        while (size < limit) {
            lines = 1 + int(rand() * 5)
            if (rand() < 0.01)
                lines = 25
            entry = ""
            for (l = 0; l < lines; l++) {
                count = 4 + int(rand() * 9)
                if (rand() < 0.05)
                    count = 20
                line = ""
                for (w = 0; w < count; w++)
                    line = line (w ? " " : "") word[1 + int(rand() * n)]
                entry = entry line "\n"
            }
            printf "%s%%\n", entry
            size += length(entry) + 2
        }
    }' > "$out.part"
    mv "$out.part" "$out"
}

make_collection "$dir/1m.txt" 1
make_collection "$dir/100m.txt" 100

echo "== pimport in code page 437 and in UTF-8, against iconv -f UTF-8 -t CP437//TRANSLIT, 100 MiB"
set -- "iconv -f UTF-8 -t CP437//TRANSLIT $dir/100m.txt" "$import -q --encoding=cp437 $dir/100m.txt" \
    "$import -q $dir/100m.txt"
[ -z "$reference" ] || set -- "$@" "$reference -q --encoding=cp437 $dir/100m.txt" "$reference -q $dir/100m.txt"
"$alternate" "$rounds" "$@"

echo "== what the import makes of it"
"$import" -o /dev/null "$dir/100m.txt"
"$import" -o /dev/null --encoding=cp437 "$dir/100m.txt"

echo "== peak memory of pimport (KiB)"
for encoding in utf-8 cp437; do
    for f in 1m 100m; do
        printf '%-6s %-5s %s\n' "$encoding" "$f" \
            "$(/usr/bin/time -f %M "$import" -q --encoding=$encoding "$dir/$f.txt" 2>&1 >/dev/null)"
    done
done

if [ -n "$reference" ]; then
    echo "== data files against the reference's"
    for encoding in utf-8 cp437; do
        for f in 1m 100m; do
            mine=$("$import" -q --encoding=$encoding "$dir/$f.txt" | md5sum)
            theirs=$("$reference" -q --encoding=$encoding "$dir/$f.txt" | md5sum)
            if [ "$mine" = "$theirs" ]; then
                echo "   the same $encoding data file as the reference's from $f.txt"
            else
                echo "   DATA FILES DIFFER from the reference's from $f.txt in $encoding" >&2
                exit 1
            fi
        done
    done
fi

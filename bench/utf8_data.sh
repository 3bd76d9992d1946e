#!/bin/sh
# Times the checking and the sorting tool on UTF-8 data files against
# the same files in code page 437: a 1 GiB UTF-8 data file of mixed text
# (nine in ten entries ASCII, the rest with accents, Cyrillic or CJK;
# about 1 in 100 too wide or too tall for 80 x 25) against its copy with
# every byte above 0x7F replaced by 0x82 (the same lengths, bars and line
# ends, and no mark: a code page 437 file), and the same for a 1 GiB
# file all in CJK. Then the viewer's pick on a 1 GiB UTF-8 file against
# a pick on a 1 KiB one, and peak memory of each run.
#
#   bench/utf8_data.sh [build dir] [reference build dir]
#
# (default: build). With a reference build (the same programs built
# from another commit) it also times both builds side by side on the
# code page 437 copies, on the sample and on the pick, to show what
# reading UTF-8 files costs files without the mark.
#
# The runs to compare take turns (bench/alternate.sh), $ROUNDS rounds
# of them (default 11), and the medians are compared: the machine's load
# then weighs on both alike. Needs hyperfine, GNU time and python3
# (Debian: hyperfine time python3). The data files go to $BENCH_DIR
# (default: /tmp/pithies-utf8-bench), about 4 GiB; they are kept for the
# next run. Run it without a terminal in the way (setsid) or on one of
# 80 x 25, since the limits follow the screen.
set -eu
for tool in hyperfine /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool: apt-get install hyperfine time python3" >&2; exit 1; }
done
cd "$(dirname "$0")/.."
alternate=$(realpath bench/alternate.sh)
rounds=${ROUNDS:-11}
build=$(realpath "${1:-build}")
reference=${2:+$(realpath "$2")}
dir=${BENCH_DIR:-/tmp/pithies-utf8-bench}
mkdir -p "$dir/run"

# 10,000 entries of two or three display lines (in CJK of 10 to 35
# characters, otherwise of 30 to 54), every 100th one too wide or too
# tall; mixed: nine in ten in ASCII, or all in CJK. No mark.
make_block() {
    kind=$1
    out=$2
    python3 - "$kind" "$out" <<'PY'
import random, sys
kind, out = sys.argv[1], sys.argv[2]
rng = random.Random(22)
ascii = "the quick brown fox jumps over a lazy dog while wise men say little and think much more than they ever say aloud"
accents = "café crème à la carte, déjà vu, naïve façade; l'été à Noël, où est la fenêtre du château? ça va très bien, élève"
cyrillic = "рукописи не горят, тише едешь дальше будешь, не имей сто рублей а имей сто друзей, утро вечера мудренее всегда"
cjk = "学而时习之不亦说乎有朋自远方来不亦乐乎人不知而不愠不亦君子乎己所不欲勿施于人三人行必有我师焉千里之行始于足下知之为知之不知为不知"
def piece(text, low, high):
    n = rng.randrange(low, high + 1)
    start = rng.randrange(0, len(text) - n)
    return text[start:start + n]
lines = []
for i in range(1, 10001):
    script = cjk if kind == "cjk" else [ascii] * 9 + [accents, cyrillic, cjk][i % 3:i % 3 + 1]
    if kind != "cjk":
        script = script[rng.randrange(len(script))]
    low, high = (10, 35) if script is cjk else (30, 54)
    if i % 200 == 0:
        s = piece(script, 60, 60) if script is cjk else (script * 2)[:100]
    elif i % 100 == 0:
        s = "|".join(piece(script, 1, 3) for _ in range(25))
    else:
        s = "|".join(piece(script, low, high) for _ in range(rng.randrange(2, 4)))
    lines.append(s)
with open(out, "wb") as f:
    f.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))
PY
}

# A 1 GiB UTF-8 data file: the mark, then the block doubled up and cut
# to size; and its code page 437 copy.
make_pair() {
    kind=$1
    utf8=$dir/$kind-utf8.dat
    copy=$dir/$kind-0x82.dat
    if [ ! -f "$utf8" ]; then
        make_block "$kind" "$dir/$kind.part"
        while [ "$(stat -c %s "$dir/$kind.part")" -lt $((1 << 30)) ]; do
            cat "$dir/$kind.part" "$dir/$kind.part" > "$dir/$kind.double" && mv "$dir/$kind.double" "$dir/$kind.part"
        done
        { printf '\357\273\277'; head -c $(((1 << 30) - 3)) "$dir/$kind.part"; } > "$utf8"
        rm -f "$dir/$kind.part"
    fi
    [ -f "$copy" ] || LC_ALL=C tr '\200-\377' '\202' < "$utf8" > "$copy"
}

make_pair mixed
make_pair cjk
[ -f "$dir/1k-utf8.dat" ] || head -c 1024 "$dir/mixed-utf8.dat" > "$dir/1k-utf8.dat"
cd "$dir/run"

for kind in mixed cjk; do
    echo "== $kind: entries $(grep -c '' "../$kind-utf8.dat")," \
        "listed in UTF-8 $("$build/paudit" "../$kind-utf8.dat" | grep -c '^Line #')," \
        "in the copy $("$build/paudit" "../$kind-0x82.dat" | grep -c '^Line #')"
    echo "== paudit and psieve on the 0x82 copy of the 1 GiB $kind file, then on the UTF-8 file"
    "$alternate" "$rounds" "$build/paudit ../$kind-0x82.dat" "$build/paudit ../$kind-utf8.dat"
    "$alternate" "$rounds" "$build/psieve ../$kind-0x82.dat" "$build/psieve ../$kind-utf8.dat"
done

echo "== the pick on a 1 GiB UTF-8 file against one on 1 KiB"
hyperfine -N --warmup 20 --runs 300 --output=null \
    "$build/pithies /T ../1k-utf8.dat" "$build/pithies /T ../mixed-utf8.dat"

echo "== peak memory (KiB)"
for kind in mixed cjk; do
    for f in "../$kind-utf8.dat" "../$kind-0x82.dat"; do
        printf '%-22s paudit %s  psieve %s\n' "$(basename "$f")" \
            "$(/usr/bin/time -f %M "$build/paudit" "$f" 2>&1 >/dev/null | tail -n 1)" \
            "$(/usr/bin/time -f %M "$build/psieve" "$f" 2>&1 >/dev/null | tail -n 1)"
    done
done
printf '%-22s pithies %s\n' mixed-utf8.dat "$(/usr/bin/time -f %M "$build/pithies" /T ../mixed-utf8.dat 2>&1 >/dev/null | tail -n 1)"

if [ -n "$reference" ]; then
    sample=$(realpath "$OLDPWD/data/pithies.dat")
    for f in ../mixed-0x82.dat ../cjk-0x82.dat; do
        echo "== code page 437: $(basename "$f"), the reference, then this build"
        "$alternate" "$rounds" "$reference/paudit $f" "$build/paudit $f"
        "$alternate" "$rounds" "$reference/psieve $f" "$build/psieve $f"
    done
    echo "== code page 437: the sample and a pick on 1 GiB, this build against the reference"
    hyperfine -N --warmup 50 --runs 500 --output=null \
        "$build/pithies /T $sample" "$reference/pithies /T $sample" \
        "$build/pithies /T ../mixed-0x82.dat" "$reference/pithies /T ../mixed-0x82.dat" \
        "$build/paudit $sample" "$reference/paudit $sample" \
        "$build/psieve $sample" "$reference/psieve $sample"
fi

#!/bin/sh
# Runs one fuzz target: every kept input first, then new ones for the
# given number of seconds (0: only the kept inputs). Any extra
# arguments go to the fuzzer, e.g. -jobs=4 or -max_len=100000.
#   run-target.sh TARGET KEPT_CORPUS WORK_DIR SECONDS [fuzzer options]
set -eu
target=$1
kept=$2
work=$3
seconds=$4
shift 4
mkdir -p "$work/corpus" "$work/found"
# A target may change its working directory as it starts.
kept=$(cd "$kept" && pwd)
work=$(cd "$work" && pwd)
if [ "$seconds" -eq 0 ]; then
    exec "$target" -runs=0 -artifact_prefix="$work/found/" "$@" "$kept"
fi
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/found/" "$@" "$work/corpus" "$kept"

#!/bin/sh
# Builds and runs the whole suite twice: once in a normal build, once
# under AddressSanitizer and UndefinedBehaviorSanitizer. Between them it
# runs the program tests once more in a build without the scanners that
# judge many entries at a time, so that every entry takes the exact
# path; last it runs each fuzz target briefly, built with clang. Any
# failure or sanitizer report fails the run.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# run_suite DIR TARGET LABEL CMAKE-OPTIONS...: builds TARGET (all for
# everything) in DIR and runs the tests labelled LABEL (all for every
# test).
run_suite() {
    dir=$1
    target=$2
    label=$3
    shift 3
    cmake -S . -B "$dir" -DPITHIES_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs" --target "$target"
    if [ "$label" = all ]; then
        ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    else
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L "$label"
    fi
}

run_suite build all all -DPITHIES_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-exact program_tests program -DPITHIES_TESTS=ON -DPITHIES_SIMD=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-sanitize all all -DPITHIES_TESTS=ON -DCMAKE_BUILD_TYPE=Debug -DPITHIES_SANITIZE=ON
run_suite build-fuzz all all -DPITHIES_TESTS=OFF -DPITHIES_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++

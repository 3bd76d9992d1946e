#!/bin/sh
# Builds and runs the whole suite twice: once in a normal build, once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then runs each
# fuzz target briefly, built with clang. Any failure or sanitizer report
# fails the run.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
    dir=$1
    shift
    cmake -S . -B "$dir" -DPITHIES_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build -DPITHIES_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-sanitize -DPITHIES_TESTS=ON -DCMAKE_BUILD_TYPE=Debug -DPITHIES_SANITIZE=ON
run_suite build-fuzz -DPITHIES_TESTS=OFF -DPITHIES_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++

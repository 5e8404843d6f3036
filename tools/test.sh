#!/usr/bin/env bash
# Builds everything and runs every test: the unit and interface suites, the
# end-to-end runs under Xvfb, the core suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each libFuzzer target for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fuzz_seconds=${LF_FUZZ_SECONDS:-30}

tools/setup.sh

echo "== build and test"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2

echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DLF_SANITIZE=ON -DLF_BUILD_APP=OFF -DLF_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2

echo "== fuzzing (${fuzz_seconds} s each)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLF_FUZZ=ON -DLF_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz
for fuzzer in build-fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/${name#fuzz_}
  echo "-- $name"
  "$fuzzer" -max_total_time="$fuzz_seconds" -max_len=65536 -print_final_stats=0 \
    "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) 2> "build-fuzz/$name.log" || {
      tail -n 60 "build-fuzz/$name.log"; echo "fuzzing $name failed" >&2; exit 1; }
done
echo "== all tests passed"

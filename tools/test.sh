#!/usr/bin/env bash
# Builds everything and runs every test: the unit and interface suites, the
# end-to-end runs under Xvfb, the core suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each libFuzzer target on its saved inputs and
# for a fixed number of runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fuzz_runs=${LF_FUZZ_RUNS:-10000}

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

echo "== fuzzing: every saved input, then ${fuzz_runs} runs from a fixed seed"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLF_FUZZ=ON -DLF_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz
for fuzzer in build-fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  seeds=tests/fuzz/seeds/${name#fuzz_}
  log=build-fuzz/$name.log
  echo "-- $name"
  # The seeds, and the inputs that once failed, each run once.
  if [ -d "$seeds" ]; then
    "$fuzzer" "$seeds"/* 2> "$log" || {
      tail -n 60 "$log"; echo "fuzzing $name failed on a saved input" >&2; exit 1; }
  fi
  # Mutations counted in runs, not seconds, from a fixed seed into an empty
  # corpus of their own: the same commit always meets the same inputs.
  corpus=$(mktemp -d)
  "$fuzzer" -runs="$fuzz_runs" -seed=1 -max_len=65536 -print_final_stats=0 \
    -artifact_prefix=build-fuzz/ "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) 2> "$log" || {
      rm -rf "$corpus"; tail -n 60 "$log"; echo "fuzzing $name failed" >&2; exit 1; }
  rm -rf "$corpus"
done
echo "== all tests passed"

#!/usr/bin/env bash
# Builds everything and runs every test: the unit and interface suites, the
# end-to-end runs under Xvfb, the core suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each libFuzzer target on its saved inputs and
# for a fixed number of runs. Each stage's time is printed as it ends, and all
# of them at the end, also when a stage fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fuzz_runs=${LF_FUZZ_RUNS:-10000}

stage_name=
stage_start=$SECONDS
stage_times=()

# Ends the running stage, printing its time.
end_stage() {
  [ -n "$stage_name" ] || return 0
  local took=$(( SECONDS - stage_start ))
  stage_times+=("$(printf '%3d min %02d s  %s' $(( took / 60 )) $(( took % 60 )) "$stage_name")")
  echo "-- $stage_name: $(( took / 60 )) min $(( took % 60 )) s"
  stage_name=
}

# Usage: stage <name>
stage() {
  end_stage
  stage_name=$1
  stage_start=$SECONDS
  echo "== $1"
}

print_times() {
  local status=$?
  end_stage
  echo "== stage times"
  printf '%s\n' "${stage_times[@]}"
  printf '%3d min %02d s  in all\n' $(( SECONDS / 60 )) $(( SECONDS % 60 ))
  return "$status"
}
trap print_times EXIT

stage "set-up"
tools/setup.sh

stage "build"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build

stage "unit, interface and Python tests"
ctest --test-dir build --output-on-failure -j2 -LE e2e

# The end-to-end runs each hold the virtual screen, one at a time.
stage "end-to-end runs"
ctest --test-dir build --output-on-failure -L e2e

stage "sanitized build of the core"
cmake -S . -B build-asan -G Ninja -DLF_SANITIZE=ON -DLF_BUILD_APP=OFF -DLF_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan

stage "core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2

stage "fuzzing build"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLF_FUZZ=ON -DLF_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz

stage "fuzzing: every saved input, then ${fuzz_runs} runs from a fixed seed"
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
end_stage
echo "== all tests passed"

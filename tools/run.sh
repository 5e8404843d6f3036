#!/usr/bin/env bash
# Builds the program and starts it (with example 0 on the bench, or the layout
# file given as an argument).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target lumenfold
exec build/lumenfold "$@"

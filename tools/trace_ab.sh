#!/bin/sh
# Compares the tracer's speed at two revisions within one process: builds each
# revision's core library, wraps it in bench/trace_ab/probe.cpp and lets
# bench/trace_ab/driver.cpp trace every bench with the two builds in turn.
#   tools/trace_ab.sh REV_A REV_B [ROUNDS] [BENCH ...]
# A revision is anything git names, or "tree" for the working tree as it is.
# Builds are kept in $LF_AB_DIR (default /tmp/lumenfold-trace-ab).
set -eu
[ $# -ge 2 ] || { echo "usage: $0 REV_A REV_B [ROUNDS] [BENCH ...]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
work=${LF_AB_DIR:-/tmp/lumenfold-trace-ab}
mkdir -p "$work"
launcher=
command -v ccache >/dev/null && launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache

# probe REV: builds the revision's core and prints the path of its probe.
probe() {
  if [ "$1" = tree ]; then
    src=$root
    # One build folder per checkout: a build folder belongs to one source.
    name=tree-$(printf %s "$root" | cksum | cut -d' ' -f1)
  else
    name=$(git -C "$root" rev-parse --short "$1")
    src=$work/src-$name
    if [ ! -d "$src" ]; then
      mkdir -p "$src"
      git -C "$root" archive "$name" | tar -x -C "$src"
    fi
  fi
  build=$work/build-$name
  # Older revisions configured Dear ImGui even without the program.
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DLF_BUILD_APP=OFF -DLF_BUILD_PYTHON=OFF -DLF_IMGUI_DIR="$root/build/third_party/imgui" $launcher \
    >"$work/cmake-$name.log" 2>&1 || { cat "$work/cmake-$name.log" >&2; exit 1; }
  cmake --build "$build" --target lumenfold_core >"$work/build-$name.log" 2>&1 ||
    { tail -30 "$work/build-$name.log" >&2; exit 1; }
  g++ -std=c++17 -O2 -fPIC -fvisibility=hidden -shared -I"$src/src" -I"$src/tests" \
    "$root/bench/trace_ab/probe.cpp" "$root/bench/trace_scenes.cpp" "$build/liblumenfold_core.a" -ltbb \
    -o "$work/probe-$name.so"
  echo "$work/probe-$name.so"
}

a=$(probe "$1")
b=$(probe "$2")
shift 2
g++ -std=c++17 -O2 "$root/bench/trace_ab/driver.cpp" -ldl -o "$work/trace_ab"
echo "A = $a"
echo "B = $b"
"$work/trace_ab" "$a" "$b" "$@"

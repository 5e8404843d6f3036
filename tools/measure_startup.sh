#!/usr/bin/env bash
# Time from process start to the first frame presented, under a virtual
# screen with software OpenGL. Prints the marks of tools/startup_probe.c for
# each of N runs (default 5).
# Usage: tools/measure_startup.sh <program> [runs]
set -euo pipefail
prog=$(realpath "$1")
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cc -O2 -shared -fPIC -o "$scratch/startup_probe.so" "$here/startup_probe.c" -ldl
mkdir -p "$scratch/home"
for _ in $(seq "$runs"); do
    HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_STATE_HOME="$scratch/home/.local/state" \
        LIBGL_ALWAYS_SOFTWARE=1 LD_PRELOAD="$scratch/startup_probe.so" \
        xvfb-run -a -s "-screen 0 1600x1000x24" "$prog" 2>&1 | grep '^startup' || true
    echo
done

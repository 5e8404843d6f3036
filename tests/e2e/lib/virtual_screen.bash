# Set-up shared by the tests that drive the program's real window. Sourced
# after `set -euo pipefail`, it reads the test's arguments
# (<program> <source dir> <scratch dir>) and runs the test again inside a
# virtual screen with software OpenGL and a private HOME in the scratch dir.
# The Python helpers' imports must leave no caches in the source tree. A test
# may set LF_SCREEN (WIDTHxHEIGHT) before sourcing for another screen size.
prog=$1
src=$2
scratch=$3

if [[ "${LF_IN_VIRTUAL_SCREEN:-}" != 1 ]]; then
    rm -rf "$scratch"
    mkdir -p "$scratch/home"
    export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_STATE_HOME="$scratch/home/.local/state" \
        LIBGL_ALWAYS_SOFTWARE=1 LF_IN_VIRTUAL_SCREEN=1 \
        PYTHONDONTWRITEBYTECODE=1
    # -noreset: a server that resets when the program closes refuses the next
    # start for a moment, longer on a busy machine.
    exec xvfb-run -a -s "-screen 0 ${LF_SCREEN:-1600x1000}x24 -noreset" bash "$0" "$prog" "$src" "$scratch"
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A test that fails part-way must not leave the program running.
pid=
stop() {
    if [[ -n "$pid" ]]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=
    fi
}
trap stop EXIT

# Starts the program with the given arguments, its output in
# <scratch>/<name>.stdout and .stderr, and waits for its window.
# Usage: launch <name> [argument...]
launch() {
    local name=$1
    shift
    "$prog" "$@" >"$scratch/$name.stdout" 2>"$scratch/$name.stderr" &
    pid=$!
    timeout 60 xdotool search --sync --onlyvisible --name "Lumenfold" >/dev/null || fail "no window appeared"
}

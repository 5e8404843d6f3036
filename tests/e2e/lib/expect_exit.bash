# Runs the program on a command line and fails unless it exits with the code expected;
# its output is left in out.txt and err.txt. Needs $program.
fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs the program and checks its exit code; stdout goes to out.txt, stderr to err.txt.
expect() {
    local code=$1
    shift
    set +e
    "$program" "$@" >out.txt 2>err.txt
    local rc=$?
    set -e
    [ $rc -eq "$code" ] || fail "lumenfold $* exited with $rc, not $code: $(cat err.txt)"
}

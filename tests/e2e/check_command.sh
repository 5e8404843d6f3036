#!/usr/bin/env bash
# The bench check on the command line: a sound bench exits 0 with nothing
# listed, a faulty one exits 3 with its findings as text and JSON, and the
# usual codes for a missing file and bad usage.
# Usage: check_command.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "$0")/lib/windowless.bash" "$@"

expect 2 check
expect 2 check a.lfl b.lfl
expect 2 check "$src/tests/data/michelson_interferometer.lfl" --frobnicate
expect 1 check missing.lfl
expect 0 --help
grep -q 'lumenfold check' out.txt || fail "--help lists check"

expect 0 check "$src/tests/data/michelson_interferometer.lfl"
grep -q 'nothing found' out.txt || fail "a sound bench says nothing was found"

# A flat mirror with its back to a laser, and a detector no ray reaches.
cat >faulty.lfl <<'LFL'
LUMENFOLD 1
board 24 18
[element]
id=1
type=0
name=Laser
x=100
y=200
srcKind=2
[end]
[element]
id=2
type=1
name=Fold
x=250
y=200
angle=0
[end]
[element]
id=3
type=6
name=Camera
x=250
y=350
angle=-90
[end]
LFL
expect 3 check faulty.lfl
grep -q 'Fold: the beam meets the absorbing back' out.txt || fail "the back of the mirror is named: $(cat out.txt)"
grep -q 'Camera: receives nothing' out.txt || fail "the dark detector is named: $(cat out.txt)"
expect 3 check faulty.lfl --json
python3 - <<'PY' || fail "the JSON lists the findings"
import json
j = json.load(open("out.txt"))
kinds = {f["kind"] for f in j["findings"]}
assert {"back_face", "nothing_received"} <= kinds, kinds
assert all(f["text"] for f in j["findings"])
PY
echo "check_command: ok"

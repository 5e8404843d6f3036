#!/usr/bin/env bash
# Unsaved edits in a real window: closing the window the way a window manager
# asks keeps the program open with the question, and Enter saves and closes;
# without edits it closes at once. A killed program's edits are offered back
# at the next start.
# Usage: unsaved_close.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/virtual_screen.bash"

recovery=$XDG_STATE_HOME/lumenfold/recovery.lfl

window_id() { xdotool search --onlyvisible --name 'Lumenfold' | head -1; }
title() { xdotool getwindowname "$1"; }

# Waits up to 60 s for a command to succeed.
wait_for() {
    for _ in $(seq 240); do
        "$@" && return 0
        sleep 0.25
    done
    return 1
}
exited() { ! kill -0 "$pid" 2>/dev/null; }
marked() { [[ "$(title "$window")" == '*Lumenfold 1.1 - Corvane LLC' ]]; }

# Selects the block at the board centre and turns it by 15 degrees (R).
edit_block() {
    xwd -root -silent >"$scratch/screen.xwd"
    python3 "$src/tests/e2e/canvas_shot.py" "$scratch/screen.xwd" >"$scratch/screen.txt"
    read -r _ hx0 hy0 hx1 hy1 _ < <(grep '^holes' "$scratch/screen.txt")
    xdotool mousemove $(( (hx0 + hx1) / 2 )) $(( (hy0 + hy1) / 2 ))
    sleep 0.3
    xdotool click 1
    sleep 0.5
    xdotool key r
    wait_for marked || fail "no unsaved-edit marker in the title: '$(title "$window")'"
}

cp "$src/tests/data/centre_block.lfl" "$scratch/block.lfl"

# 1. An edit, then the window manager's close: the program stays and asks
launch edited "$scratch/block.lfl"
sleep 4
window=$(window_id)
[[ "$(title "$window")" == 'Lumenfold 1.1 - Corvane LLC' ]] || fail "title before any edit: '$(title "$window")'"
edit_block
python3 "$src/tests/e2e/wm_close.py" "$window"
sleep 3
exited && fail "the program closed with unsaved edits"
xwd -root -silent >"$scratch/question.xwd"
# Enter answers Save: the file gets the edit and the program ends.
xdotool key Return
wait_for exited || fail "Enter (Save) did not close the program"
rc=0
wait "$pid" || rc=$?
pid=
[ $rc -eq 0 ] || fail "exit code $rc after saving"
grep -qx 'angle=15' "$scratch/block.lfl" || fail "the edit was not saved: $(cat "$scratch/block.lfl")"
[ -e "$recovery" ] && fail "the recovery copy outlived the save"

# 2. No edits: the same close ends the program at once
launch unchanged "$scratch/block.lfl"
sleep 4
window=$(window_id)
python3 "$src/tests/e2e/wm_close.py" "$window"
wait_for exited || fail "an unmodified bench did not close"
rc=0
wait "$pid" || rc=$?
pid=
[ $rc -eq 0 ] || fail "exit code $rc"

# 3. A killed program: its edit is offered back at the next start
launch killed "$scratch/block.lfl"
sleep 4
window=$(window_id)
edit_block
wait_for test -s "$recovery" || fail "no recovery copy at $recovery"
grep -qx 'angle=30' "$recovery" || fail "the recovery copy lacks the edit"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
launch restored
sleep 4
window=$(window_id)
marked && fail "marked as edited before the restore"
xdotool mousemove 800 500
xdotool key Return
wait_for marked || fail "Enter (Restore) did not bring back the unsaved bench"
echo "PASS: the close asked, Enter saved and closed; an unchanged bench closed at once; a killed edit came back"

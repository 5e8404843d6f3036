#!/usr/bin/env bash
# The bench canvas in a real window: example 0 shows the board, its holes,
# coloured rays and the element symbols; a mouse drag moves an element, and
# Ctrl+Z puts it back (both read back through Ctrl+S).
# Usage: canvas_edit.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/virtual_screen.bash"

# Starts the program and waits for its window and a few settled frames.
# Usage: start <name> [argument...]
start() {
    launch "$@"
    sleep 4
}

shot() {
    xwd -root -silent >"$scratch/$1.xwd"
    python3 "$src/tests/e2e/canvas_shot.py" "$scratch/$1.xwd" >"$scratch/$1.txt"
}

value() { awk -v k="$2" '$1 == k { print $2 }' "$scratch/$1.txt"; }

# Holds Ctrl across a few frames around the key, so that a slow software-OpenGL
# frame cannot see the key without its modifier.
press_ctrl() {
    xdotool keydown ctrl
    sleep 0.3
    xdotool key "$1"
    sleep 0.3
    xdotool keyup ctrl
}

# Presses Ctrl+S and prints the block's x once the file has been replaced
# (every save renames a fresh file over it, so its inode changes). Software
# OpenGL on a busy machine can take seconds per frame, so this waits for the
# write rather than for a fixed time.
save_and_read_x() {
    local before
    before=$(stat -c %i "$scratch/block.lfl")
    press_ctrl s
    for _ in $(seq 120); do
        [[ "$(stat -c %i "$scratch/block.lfl")" != "$before" ]] && break
        sleep 0.25
    done
    awk -F= '$1 == "x" { print $2; exit }' "$scratch/block.lfl"
}

# Example 0 at start-up
start example0
shot example0
stop
cat "$scratch/example0.txt"
read -r _ hx0 hy0 hx1 hy1 holes < <(grep '^holes' "$scratch/example0.txt")
(( holes > 2000 && hx1 - hx0 > 400 )) || fail "holes missing ($holes pixels)"
(( $(value example0 board) > 100000 )) || fail "board barely visible"
(( $(value example0 sensor) > 20 )) || fail "detector face missing"
(( $(value example0 grating) > 5 )) || fail "grating missing"
for hue in red green blue; do
    (( $(value example0 $hue) > 20 )) || fail "no $hue rays"
done

# One beam block at the board centre, dragged to the right, then undone
cp "$src/tests/data/centre_block.lfl" "$scratch/block.lfl"
start block "$scratch/block.lfl"
shot block
read -r _ hx0 hy0 hx1 hy1 holes < <(grep '^holes' "$scratch/block.txt")
cx=$(( (hx0 + hx1) / 2 ))
cy=$(( (hy0 + hy1) / 2 ))
xdotool mousemove "$cx" "$cy"
sleep 0.5
xdotool mousedown 1
for dx in 10 30 60 90 120; do
    sleep 0.3
    xdotool mousemove "$(( cx + dx ))" "$cy"
done
sleep 0.5
xdotool mouseup 1
moved=$(save_and_read_x)
awk -v x="$moved" 'BEGIN { exit !(x > 330) }' || fail "the drag did not move the block (x=$moved)"

press_ctrl z
back=$(save_and_read_x)
[[ "$back" == 304.8 ]] || fail "Ctrl+Z did not put the block back (x=$back)"
echo "PASS: board, holes, rays and symbols drawn; drag moved x to $moved, undo restored $back"

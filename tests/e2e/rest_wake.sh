#!/usr/bin/env bash
# The program rests when nothing happens and still answers at once: after
# some quiet seconds, Ctrl+N clears example 0 and its rays leave the screen.
# Usage: rest_wake.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/virtual_screen.bash"

rays() {
    xwd -root -silent >"$scratch/screen.xwd"
    python3 "$src/tests/e2e/canvas_shot.py" "$scratch/screen.xwd" |
        awk '$1 == "red" || $1 == "green" || $1 == "blue" { n += $2 } END { print n + 0 }'
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

launch example0
for _ in $(seq 60); do
    (( $(rays) > 100 )) && break
    sleep 1
done
(( $(rays) > 100 )) || fail "example 0 shows no rays"

# Rest: past the frames that follow the start-up events.
sleep 6
before=$(cpu_ticks)
sleep 5
echo "CPU at rest over 5 s: $(( ($(cpu_ticks) - before) * 1000 / $(getconf CLK_TCK) )) ms"

xdotool keydown ctrl
sleep 0.3
xdotool key n
sleep 0.3
xdotool keyup ctrl
for _ in $(seq 60); do
    (( $(rays) == 0 )) && break
    sleep 0.5
done
(( $(rays) == 0 )) || fail "the rested program did not answer Ctrl+N"
echo "PASS"

#!/usr/bin/env bash
# Rays drawn by the graphics card look like the draw-list rays. Each example is
# opened three times in a real window: rays through the draw list
# (LUMENFOLD_RAYS=drawlist), rays on the graphics card, and the bench without
# its light sources; ray_shots.py compares the first two pixel by pixel round
# the board, wherever either differs from the third.
# Usage: canvas_rays.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/virtual_screen.bash"

# Tolerance, justified in ray_shots.py: a channel may differ by 8 of 255 on at
# most 0.5 % of the ray pixels, and by 0.5 on average.
tolerance=8
max_differ_permille=5
max_mean=0.5

"$(dirname "$prog")/write_example_layouts" "$scratch" >"$scratch/examples.txt"
examples=$(cat "$scratch/examples.txt")
(( examples == 7 )) || fail "expected seven examples, got $examples"

# The pointer rests on the menu bar, so no element is hovered in any shot.
xdotool mousemove 0 0

# Starts the program on a layout with the given rays setting (empty: the
# graphics card) and takes a screenshot once two in a row agree (a slow
# software renderer may still be settling the layout).
# Usage: shot <name> <LUMENFOLD_RAYS value> <layout file>
shot() {
    LUMENFOLD_RAYS=$2 launch "$1" "$3"
    sleep 2
    xwd -root -silent >"$scratch/$1.xwd"
    for _ in $(seq 30); do
        sleep 1
        xwd -root -silent >"$scratch/$1.next.xwd"
        cmp -s "$scratch/$1.xwd" "$scratch/$1.next.xwd" && break
        mv "$scratch/$1.next.xwd" "$scratch/$1.xwd"
    done
    rm -f "$scratch/$1.next.xwd"
    stop
}

value() { awk -v k="$2" '$1 == k { print $2 }' "$scratch/$1.txt"; }

for (( i = 0; i < examples; i++ )); do
    layout=$scratch/example_$i
    shot "drawlist$i" drawlist "$layout.lfl"
    shot "gpu$i" "" "$layout.lfl"
    shot "dark$i" drawlist "${layout}_dark.lfl"
    grep -q "shaders failed" "$scratch/gpu$i.stderr" && fail "example $i: $(cat "$scratch/gpu$i.stderr")"
    python3 "$src/tests/e2e/ray_shots.py" "$scratch/drawlist$i.xwd" "$scratch/gpu$i.xwd" "$scratch/dark$i.xwd" \
        "$tolerance" >"$scratch/example$i.txt"
    lit=$(value "example$i" lit)
    differ=$(value "example$i" differ)
    mean=$(value "example$i" mean)
    echo "example $i: $lit ray pixels, $differ differ by more than $tolerance," \
        "largest difference $(value "example$i" worst), mean $mean"
    (( lit > 100 )) || fail "example $i: hardly any rays drawn ($lit pixels)"
    (( differ * 1000 <= lit * max_differ_permille )) || fail "example $i: $differ of $lit ray pixels differ"
    awk -v m="$mean" -v max="$max_mean" 'BEGIN { exit !(m <= max) }' || fail "example $i: mean difference $mean"
done
echo "PASS: the seven examples look the same with rays on the graphics card"

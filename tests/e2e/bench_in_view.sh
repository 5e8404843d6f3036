#!/usr/bin/env bash
# No example hides its bench: at 1520 x 920 and at 1000 x 650 one running
# program loads each example through File > Examples; the board with every
# detector's figures shown (cards in their strip) is compared, region by
# region, with the board once all the cards are closed and the bench has the
# window to itself. A card or window over the board would hide a region's
# holes or cut the board's edge.
# Usage: bench_in_view.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/virtual_screen.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/screen_input.bash"

# Elements hide a few holes in both shots; a card or window over the board
# hides all of a region's.
min_region_share=0.6
# The lines of "Rays", "Element labels" and "Logo on the bench" in the View menu.
view_toggles=(1 2 6)
max_aspect_change=0.04

examples=$("$(dirname "$prog")/write_example_layouts" "$scratch")
(( examples == 7 )) || fail "expected seven examples, got $examples"

value() { awk -v k="$2" '$1 == k { print $2 }' "$scratch/$1.txt"; }

# Closes the detector cards one by one, each by its "x", until none is left;
# prints how many were closed. The bench is left in the shot "hidden". A
# strip too narrow for every card scrolls, so the next card's button may
# come to the same place: each click waits to be seen taking effect.
# Usage: close_cards <shot showing the cards>
close_cards() {
    local closed=0 n x y
    read -r n x y _ <<<"$(parts "$scratch/$1.xwd" close_buttons | cut -d' ' -f2-)"
    while (( n > 0 )); do
        (( closed < 10 )) || fail "detector cards still shown after ten closed"
        glide "$x" "$y"
        settled before
        xdotool click 1
        for _ in $(seq 50); do
            snap hidden
            cmp -s "$scratch/hidden.xwd" "$scratch/before.xwd" || break
            sleep 0.2
        done
        cmp -s "$scratch/hidden.xwd" "$scratch/before.xwd" && fail "a click on a card's x changed nothing"
        closed=$(( closed + 1 ))
        # Off the cards, over the menu bar's name, so no button is left hovered.
        glide 60 5
        settled hidden
        read -r n x y _ <<<"$(parts "$scratch/hidden.xwd" close_buttons | cut -d' ' -f2-)"
    done
    echo "$closed"
}

# Usage: check_size <width> <height>
check_size() {
    local w=$1 h=$2 file_x view_x i closed line
    launch "size$w"
    if (( w != 1520 )); then
        xdotool search --onlyvisible --name Lumenfold windowsize "$w" "$h"
    fi
    local labels
    labels=$(menu_bar)
    read -r file_x _ _ view_x _ <<<"$labels"
    # Rays, labels and the logo hide holes, the more so the smaller the board
    # is drawn: the boards are compared without them.
    for line in "${view_toggles[@]}"; do
        menu_item "$view_x" "$line"
    done
    find_examples_menu "$file_x"
    for (( i = 0; i < examples; i++ )); do
        load_example "$file_x" "$i" "shown${w}_$i"
        closed=$(close_cards "shown${w}_$i")
        (( closed > 0 )) || fail "example $i at $w x $h: no detector card found"
        mv "$scratch/hidden.xwd" "$scratch/hidden${w}_$i.xwd"
        python3 "$src/tests/e2e/board_views.py" "$scratch/shown${w}_$i.xwd" "$scratch/hidden${w}_$i.xwd" \
            >"$scratch/board${w}_$i.txt"
        local holes worst aspect
        holes=$(awk '$1 == "holes" { print $2 " of " $3 }' "$scratch/board${w}_$i.txt")
        worst=$(value "board${w}_$i" worst_region)
        aspect=$(value "board${w}_$i" aspect_change)
        echo "example $i at $w x $h: $closed cards; holes seen $holes; worst region $worst; aspect change $aspect"
        (( $(awk '$1 == "holes" { print $3 }' "$scratch/board${w}_$i.txt") > 50 )) || fail "example $i: no board found"
        awk -v v="$worst" -v m="$min_region_share" 'BEGIN { exit !(v >= m) }' ||
            fail "example $i at $w x $h: a region of the board is hidden (share $worst)"
        awk -v v="$aspect" -v m="$max_aspect_change" 'BEGIN { exit !(v <= m) }' ||
            fail "example $i at $w x $h: the board's edge is cut (aspect change $aspect)"
    done
    stop
}

check_size 1520 920
check_size 1000 650
echo "PASS: the seven examples keep their boards in view at both sizes"

#!/usr/bin/env bash
# A flat mirror placed on a beam folds it by 90 degrees: from File > New bench,
# a laser placed on the board (Add > Laser) shines to the right; a flat mirror
# (Add > Flat mirror) dropped a few pixels above its beam sends the beam up the
# screen, and nothing of it goes on to the right.
# Usage: fold_on_beam.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/virtual_screen.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/screen_input.bash"

# Lines of the Add menu: "Light sources", Point, Diffuse area, Laser, ...,
# "Mirrors", Flat.
add_laser=3
add_flat_mirror=6

value() { awk -v k="$2" '$1 == k { print $'"${3:-2}"' }' "$scratch/$1.txt"; }

# Places the preset of an Add menu line at a point of the screen.
# Usage: place <Add label x> <line> <x> <y>
place() {
    menu_item "$1" "$2"
    glide "$3" "$4"
    sleep 0.3
    xdotool click 1
    sleep 0.3
    xdotool key Escape mousemove 0 0
}

launch fold
labels=$(menu_bar)
read -r file_x _ add_x _ _ <<<"$labels"
menu_item "$file_x" 0
settled empty
parts "$scratch/empty.xwd" board >"$scratch/empty.txt"
read -r _ bx0 by0 bx1 by1 <"$scratch/empty.txt"
(( $(value empty holes) > 100 )) || fail "no empty board after File > New bench"

# The laser a fifth of the way in, in the lower half; it shines along +x.
lx=$(( bx0 + (bx1 - bx0) / 5 ))
ly=$(( by0 + (by1 - by0) * 3 / 4 ))
place "$add_x" "$add_laser" "$lx" "$ly"
settled laser
parts "$scratch/laser.xwd" beam "$(( lx + 40 ))" "$(( bx1 - 10 ))" "$(( ly - 30 ))" "$(( ly + 30 ))" >"$scratch/laser.txt"
cat "$scratch/laser.txt"
(( $(value laser rows) > 0 && $(value laser rows) <= 6 )) || fail "no level laser beam to the right of the laser"
beam_y=$(( ($(value laser rows 3) + $(value laser rows 4)) / 2 ))

# The mirror half-way along the beam, dropped a few pixels above it.
mx=$(( lx + (bx1 - lx) / 2 ))
place "$add_x" "$add_flat_mirror" "$mx" "$(( beam_y - 4 ))"
settled mirror

# Up the screen from the mirror: one narrow column of red over the whole
# stretch looked at, that is a beam at 90 degrees to the first within a
# degree or two. Beside the mirror the selection marks are left out.
top=$(( by0 + 10 ))
parts "$scratch/mirror.xwd" beam "$(( mx - 40 ))" "$(( mx + 40 ))" "$top" "$(( beam_y - 30 ))" >"$scratch/up.txt"
parts "$scratch/mirror.xwd" beam "$(( mx + 30 ))" "$(( bx1 - 10 ))" "$(( beam_y - 10 ))" "$(( beam_y + 10 ))" >"$scratch/on.txt"
echo "up the screen: $(value up rows) of $(( beam_y - 30 - top )) rows red, in columns $(value up columns 3)-$(value up columns 4);" \
    "beyond the mirror: $(value on columns) columns red"
(( $(value up rows) * 10 >= (beam_y - 30 - top) * 9 )) || fail "no beam going up from the mirror"
(( $(value up columns 4) - $(value up columns 3) <= 4 )) || fail "the folded beam is not at 90 degrees"
(( $(value on columns) <= 3 )) || fail "the beam goes on past the mirror"
echo "PASS: the flat mirror placed on the laser's beam folds it by 90 degrees"

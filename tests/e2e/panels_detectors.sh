#!/usr/bin/env bash
# Detector windows in a real window: example 0's line sensor shows the spectrum
# as a coloured band, blue on the left; the Michelson interferometer's output
# port shows fringes in its picture and its profile.
# Usage: panels_detectors.sh <program> <source dir> <scratch dir>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/virtual_screen.bash"

# Starts the program, waits for its window and for the detector windows,
# which appear once the layout has settled, then takes a screenshot.
# Usage: shot <name> [argument...]
shot() {
    local name=$1
    launch "$@"
    sleep 5
    xwd -root -silent >"$scratch/$name.xwd"
    stop
    python3 "$src/tests/e2e/detector_shot.py" "$scratch/$name.xwd" >"$scratch/$name.txt"
    echo "-- $name"
    cat "$scratch/$name.txt"
}

figure() { awk -v k="$2" -v i="$3" '$1 == k { print $(i + 1) }' "$scratch/$1.txt"; }

# Example 0: a dispersed spectrum, mirrored on the sensor but shown with
# wavelength growing to the right.
shot example0
(( $(figure example0 band 4) > 150 )) || fail "no sensor picture found"
for i in 1 2 3; do
    (( $(figure example0 hues "$i") > 5 )) || fail "the spectrum band lacks a hue (blue, green, red: column $i)"
done
(( $(figure example0 order 1) < $(figure example0 order 2) )) || fail "blue is not left of red"

# Example 4, opened from a layout file: two tilted beams interfere.
shot example4 "$src/tests/data/michelson_interferometer.lfl"
(( $(figure example4 band 4) > 150 )) || fail "no sensor picture found"
(( $(figure example4 hues 3) > 5 )) || fail "the laser light is not red"
(( $(figure example4 picture_fringes 1) >= 3 )) || fail "no fringes in the picture"
(( $(figure example4 profile_fringes 1) >= 3 )) || fail "no fringes in the profile"
echo "PASS: spectrum band and interference fringes drawn"

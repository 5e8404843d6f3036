#!/usr/bin/env bash
# The real window under Xvfb with software OpenGL, on a small 1280 x 800
# screen: the window fits the screen, example 0 on the bench with every panel,
# the palette's Detector within reach, a layout named on the command line, and
# on exit the layout settings file in the settings folder and the window's
# place in the state folder.
# Usage: app_window.sh <program> <source dir> <scratch dir>
set -euo pipefail
LF_SCREEN=1280x800
source "$(dirname "${BASH_SOURCE[0]}")/lib/virtual_screen.bash"

ini=$XDG_CONFIG_HOME/lumenfold/lumenfold_layout.ini
places=$XDG_STATE_HOME/lumenfold/window_places
helpers=$src/tests/e2e

# Starts the program with the given arguments and waits for its window, by
# its full title, noticing an early exit.
start() {
  "$prog" "$@" >"$scratch/stdout" 2>"$scratch/stderr" &
  pid=$!
  for _ in $(seq 120); do
    window=$(xdotool search --name '^Lumenfold 1\.1 - Corvane LLC$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened: $(cat "$scratch/stderr")"
    sleep 0.5
  done
  fail "no window"
}

# Closes the window as a window manager would and expects a clean exit.
close() {
  python3 "$helpers/wm_close.py" "$window"
  for _ in $(seq 120); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not close"
  local rc=0
  wait "$pid" || rc=$?
  pid=
  [ $rc -eq 0 ] || fail "exit code $rc: $(cat "$scratch/stderr")"
}

# Pixel count of a colour on the screen, or in its columns X0:X1.
count() { python3 "$helpers/xwd_colours.py" "$scratch/screen.xwd" "$@" | awk '{print $2}'; }

# The window's inner area must lie on the 1280 x 800 screen.
fits_screen() {
  local geometry x y w h
  geometry=$(xdotool getwindowgeometry "$window")
  read -r x y <<<"$(sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p' <<<"$geometry")"
  read -r w h <<<"$(sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' <<<"$geometry")"
  echo "window at $x,$y, $w x $h"
  (( x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 800 )) || fail "the window does not fit the screen"
}

# 1. Example 0, with a launcher's -psn_ argument that must be ignored
start -psn_0_4711
# Software rendering is slow; the detector windows wait for four canvas frames.
for _ in $(seq 40); do
  xwd -root -silent >"$scratch/screen.xwd"
  board=$(count 252B35)
  [ "$board" -gt 30000 ] && break
  sleep 2
done
sleep 3
xwd -root -silent >"$scratch/screen.xwd"
board=$(count 252B35)
accent=$(count F6741E)
panel=$(count 1E242D)
echo "board $board, accent $accent, panel background $panel"
[ "$board" -gt 30000 ] || fail "the breadboard is not on the screen"
[ "$accent" -gt 200 ] || fail "no accent colour on the screen"
[ "$panel" -gt 100000 ] || fail "the side panels are not on the screen"
[ -s "$scratch/stderr" ] && fail "unexpected messages: $(cat "$scratch/stderr")"
fits_screen
# The palette, the left column up to 262 pixels, scrolls down to the Detector
# tile, known by its sensor face's colour (the bench's own detector lies right of it).
xdotool mousemove 120 400
for _ in $(seq 3); do
  xdotool click --repeat 10 --delay 50 5
  sleep 2
  xwd -root -silent >"$scratch/screen.xwd"
  sensor=$(count --columns 0:262 48D6B0)
  [ "$sensor" -gt 20 ] && break
done
echo "palette detector tile: $sensor pixels of its sensor face"
[ "$sensor" -gt 20 ] || fail "the palette's Detector tile cannot be reached"
close
[ -f "$ini" ] || fail "no layout settings file at $ini"
grep -q '^\[LumenfoldDock\]\[Main\]$' "$ini" || fail "the settings file lacks the panel layout"
grep -q '^0 0 1280 800 ' "$places" || fail "the window's place was not kept: $(cat "$places" 2>&1)"

# 2. A layout named on the command line opens without complaint
printf 'LUMENFOLD 1\nboard 12 8\n' >"$scratch/small bench.lfl"
start "$scratch/small bench.lfl"
sleep 2
close
[ -s "$scratch/stderr" ] && fail "the layout was not opened: $(cat "$scratch/stderr")"

# 3. One that cannot be read is reported and the program starts anyway
start "$scratch/absent.lfl"
sleep 2
close
[ -s "$scratch/stderr" ] || fail "no message for a layout that cannot be read"
echo "PASS"

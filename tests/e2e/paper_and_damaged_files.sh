#!/usr/bin/env bash
# Files that never lose a line in silence, and paper worth printing: damaged
# layouts reported line by line with --strict failing them, usage errors
# before any window, and a print template that costs little ink and carries
# its own coordinates on every page.
# Usage: paper_and_damaged_files.sh <program> <source dir> <scratch dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/windowless.bash" "$@"

# Usage errors: exit 2 with one line and the usage, no window system touched
for args in "--bogus" "a.lfl b.lfl" "trace a.lfl --bogus" "export a.lfl a.svg --style dark"; do
    # shellcheck disable=SC2086
    expect 2 $args
    head -1 err.txt | grep -q '^lumenfold: ' || fail "$args: first line: $(head -1 err.txt)"
    grep -q '^Usage:' err.txt || fail "$args: no usage"
    ! grep -qi 'glfw\|window system' err.txt || fail "$args: reached the window system"
done

# A small bench, written as the program writes it
cat >small.lfl <<'LFL'
LUMENFOLD 1
board 12 8
[element]
id=1
type=0
name=Laser
x=40
y=100
srcKind=2
wavelength=632.8
size=3
[end]
[element]
id=2
type=1
name=Fold
x=200
y=100
angle=135
[end]
[element]
id=3
type=6
name=Screen
x=200
y=180
angle=-90
[end]
LFL
expect 0 trace small.lfl --strict
[ ! -s err.txt ] || fail "a sound file reported problems: $(cat err.txt)"

# Damaged files: the lines reported, what still loads, and --strict
cut=$(head -n 18 small.lfl)            # inside the mirror's block, after its position
printf '%s\n' "$cut" >cut.lfl
sed 's/^y=180$/y=abc/' small.lfl >notnumber.lfl
sed 's/^board 12 8$/board -5 0/' small.lfl >range.lfl
sed 's/^id=2$/id=1/' small.lfl >duplicate.lfl
sed 's/^y=100$/y=100\nbeamWaist=0.4/' small.lfl >unknown.lfl
while read -r file line words elements; do
    expect 0 trace "$file"
    grep -q "^$file:$line: .*$words" err.txt || fail "$file: no line $line '$words' in: $(cat err.txt)"
    expect 0 export "$file" parts.csv
    [ $(($(wc -l <parts.csv) - 1)) -eq "$elements" ] || fail "$file: not $elements elements in $(cat parts.csv)"
    expect 1 trace "$file" --strict
    grep -q -- '--strict' err.txt || fail "$file: --strict says why"
    expect 1 export "$file" out.svg --strict
    [ ! -e out.svg ] || fail "$file: --strict still wrote the picture"
    expect 0 export "$file" out.svg
    rm -f out.svg
done <<'CASES'
cut.lfl 18 the.file.looks.cut.off.at.line.18,.so.anything.after.it.is.missing 2
notnumber.lfl 26 y=abc.is.not.a.number 3
range.lfl 2 board.-5.0.was.brought.into.range 3
duplicate.lfl 14 id.1.is.taken 3
unknown.lfl 9 keys.this.version.does.not.know.were.ignored:.beamWaist 3
CASES

# The cut file names its incomplete element, kept where its position was read,
# and says the results cover only what was read
expect 0 trace cut.lfl
grep -q '^cut.lfl:13: .*Mirror "Fold" is incomplete; kept' err.txt || fail "cut.lfl: the mirror is not named: $(cat err.txt)"
grep -q '^lumenfold: cut.lfl: the file looks cut off' err.txt || fail "cut.lfl: no closing word: $(cat err.txt)"

# The print template: paper colours, under 15 % ink on every page, and each
# page with its own label and hole numbers along its edges
expect 0 export small.lfl template.pdf --template a4
pages=$(pdfinfo template.pdf | awk '/^Pages:/ {print $2}')
[ "$pages" -ge 2 ] || fail "expected the 12 in board on two A4 pages, got $pages"
pdftoppm -r 50 -png template.pdf page
for p in $(seq 1 "$pages"); do
    text=$(pdftotext -f "$p" -l "$p" -layout template.pdf -)
    echo "$text" | grep -q "Row 1 of 1, column $p of $pages" || fail "page $p label"
    # Rows 1 to 8 on both side edges: each number twice on the page.
    for row in 1 8; do
        [ "$(echo "$text" | grep -ow "$row" | wc -l)" -ge 2 ] || fail "page $p: hole row $row not on both edges"
    done
done
pdftotext -f 1 -l 1 template.pdf - | grep -qw 7 || fail "page 1: hole column 7"
pdftotext -f 2 -l 2 template.pdf - | grep -qw 12 || fail "page 2: hole column 12"
python3 - page-*.png <<PY
import sys
sys.path.insert(0, '$here')
from png_pixels import PngImage
worst = 0
for name in sys.argv[1:]:
    im = PngImage(name)
    ink = 0
    for y in range(im.height):
        for x in range(im.width):
            r, g, b = im.rgb(x, y)
            ink += 1 - (r + g + b) / 765
    share = ink / (im.width * im.height)
    print(name, 'ink %.1f %%' % (100 * share))
    worst = max(worst, share)
assert worst < 0.15, worst
PY

# Exported pictures: paper by default for PDF and SVG, screen for PNG; the
# logo clear of the rulers
expect 0 export small.lfl paper.pdf
expect 0 export small.lfl screen.pdf --style screen
pdftoppm -r 101.6 -singlefile -png paper.pdf paper
pdftoppm -r 101.6 -singlefile -png screen.pdf screen
python3 - paper.png screen.png <<PY
import sys
sys.path.insert(0, '$here')
from png_pixels import PngImage
paper, screen = PngImage(sys.argv[1]), PngImage(sys.argv[2])
def px(mm_x, mm_y):  # bench mm to pixels at 4 px per mm, y up, 15 mm margin
    return int(round((15 + mm_x) * 4)), int(round((15 + 203.2 - mm_y) * 4))
board = px(25.4, 25.4)
assert min(paper.rgb(*board)) >= 250, ('paper board', paper.rgb(*board))
assert max(screen.rgb(*board)) <= 0x40, ('screen board', screen.rgb(*board))
x, y = px(120, 100)
r, g, b = min((paper.rgb(x, y + dy) for dy in range(-4, 5)), key=sum)
assert r > 150 and r > g + 40 and r > b + 40, ('a red ray on paper', (r, g, b))
# Nothing but paper where the rulers' numbers stand below and left of the board
# is allowed to be the logo: the logo lies in the top margin, right of the caption.
w, h = paper.width, paper.height
top = [min(paper.rgb(x, y)) for y in range(0, 15 * 4) for x in range(w // 2, w)]
assert min(top) < 128, 'the logo is in the top margin'
PY
echo "PASS"

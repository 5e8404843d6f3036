#!/usr/bin/env bash
# The windowless commands and the exported files: trace as text and JSON,
# pictures in SVG, PDF and PNG checked after rendering with the tools a user
# would open them with, the print template, the CSV files, the exit codes,
# and the layout file type.
# Usage: exports.sh <program> <source dir> <scratch dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/windowless.bash" "$@"
bench=$src/tests/data/michelson_interferometer.lfl

# Usage, bad files, unwritable outputs
expect 0 --help
grep -q 'lumenfold trace' out.txt && grep -q 'lumenfold export' out.txt || fail "--help lists the commands"
expect 2 trace
expect 2 trace "$bench" --frobnicate
expect 2 export "$bench"
expect 2 export "$bench" out.txt
expect 2 export "$bench" out.svg --detector "Output port"
expect 2 export "$bench" out.svg --template a4
expect 1 trace missing.lfl
[ "$(wc -l <err.txt)" -eq 1 ] || fail "one line of reason for a missing file"
printf 'not a layout\n' >bad.lfl
expect 1 trace bad.lfl
expect 1 export bad.lfl bad.svg
[ ! -e bad.svg ] || fail "a picture was written for a bad layout"
mkdir locked && chmod 555 locked
if [ ! -w locked ]; then
    expect 1 export "$bench" locked/out.png
    [ -z "$(ls locked)" ] || fail "a failed write left files behind: $(ls locked)"
fi
expect 1 export "$bench" no-such-dir/out.csv
expect 1 export "$bench" d.csv --detector "No such detector"

# trace: text and JSON agree with the detector CSV
expect 0 trace "$bench"
grep -q '^Detector Output port$' out.txt || fail "text report names the detector"
expect 0 trace "$bench" --json
cp out.txt trace.json
expect 0 export "$bench" detector.csv --detector "Output port"
expect 0 export "$bench" parts.csv
python3 - trace.json detector.csv parts.csv <<'PY'
import csv, json, sys
report = json.load(open(sys.argv[1]))
p = report['power']
assert abs(p['onDetectors_mW'] + p['absorbed_mW'] + p['leftBench_mW'] - p['emitted_mW']) < 1e-6 * p['emitted_mW'], p
det = {d['name']: d for d in report['detectors']}['Output port']
assert det['power_mW'] > 0 and det['coherent'] and det['beams'] >= 2, det
assert abs(det['spectrumPeak_nm'] - 632.8) < 1.0, det['spectrumPeak_nm']

blocks = open(sys.argv[2]).read().split('\n\n')
assert len(blocks) == 3, len(blocks)
figures = {row[0]: row[1] for row in csv.reader(blocks[0].splitlines()[1:])}
assert abs(float(figures['power']) - det['power_mW']) < 1e-5, (figures['power'], det['power_mW'])
assert abs(float(figures['centroid']) - det['centroid_mm']) < 1e-3
assert abs(float(figures['FWHM']) - det['fwhm_mm']) < 1e-3
profile = list(csv.reader(blocks[1].splitlines()))
assert profile[0] == ['position (mm)', 'power (mW)', 'R (mW)', 'G (mW)', 'B (mW)'], profile[0]
total = sum(float(r[1]) for r in profile[1:])
assert abs(total - det['power_mW']) < 0.01 * det['power_mW'], (total, det['power_mW'])
assert float(profile[1][0]) < 0 < float(profile[-1][0]), 'cell centres run across the sensor'
spectrum = list(csv.reader(blocks[2].strip().splitlines()))
assert spectrum[0] == ['wavelength (nm)', 'power (mW)'] and len(spectrum) == 601, spectrum[0]

rows = list(csv.DictReader(open(sys.argv[3])))
assert len(rows) == 7, len(rows)
port = {r['name']: r for r in rows}['Output port']
# (390, 120) mm is in the 16th inch from the left and the 5th from the front.
assert (port['hole column (from left)'], port['hole row (from front)']) == ('16', '5'), port
assert float(port['x (in)']) == round(390 / 25.4, 4), port
print('trace and CSV agree:', det['power_mW'], 'mW;', total, 'mW in the profile')
PY

# Bill of materials: read back, one post, holder and mount screw per mounted element
expect 2 export "$bench" bom.svg --bom
expect 2 export "$bench" bom.csv --bom --detector "Output port"
expect 0 export "$bench" bom.csv --bom
python3 - bom.csv parts.csv <<'PY'
import csv, sys
bom = list(csv.DictReader(open(sys.argv[1])))
parts = list(csv.DictReader(open(sys.argv[2])))
count = lambda group: sum(int(r['quantity']) for r in bom if r['group'] == group)
assert [k for k in bom[0]] == ['group', 'quantity', 'description', 'used by'], bom[0]
assert count('Optics') == len(parts) == 7, count('Optics')
assert count('Posts') == count('Post holders') == 7, (count('Posts'), count('Post holders'))
assert {r['post base'] for r in parts} == {'clamping fork'}, {r['post base'] for r in parts}
assert count('Bases and clamps') == 7
print('bill of materials:', len(bom), 'lines')
PY

# Pictures: true scale, and the same colours in every format (the screen's
# colours asked for; SVG and PDF default to paper's, checked elsewhere)
expect 0 export "$bench" bench.svg --style screen
expect 0 export "$bench" bench.pdf --style screen
expect 0 export "$bench" bench.png
# A 24 x 18 in board is 609.6 x 457.2 mm; the picture adds 15 mm all round.
grep -q 'width="639.6mm" height="487.2mm"' bench.svg || fail "SVG size: $(grep -o 'width="[^"]*" height="[^"]*"' bench.svg | head -1)"
pdfinfo bench.pdf | grep -Eq 'Page size: +1813\.0[34] x 1381\.0[34] pts' || fail "PDF size: $(pdfinfo bench.pdf | grep 'Page size')"
rsvg-convert -w 2558 -h 1949 -o svg.png bench.svg
pdftoppm -r 101.6 -singlefile -png bench.pdf pdf
python3 - bench.png svg.png pdf.png <<PY
import sys
sys.path.insert(0, '$here')
from png_pixels import PngImage
images = {name: PngImage(name) for name in sys.argv[1:]}
assert (images['bench.png'].width, images['bench.png'].height) == (2558, 1949), 'PNG at 4 px per mm'
def px(mm_x, mm_y):  # bench mm to pixels at 4 px per mm, y up
    return int(round((15 + mm_x) * 4)), int(round((15 + 457.2 - mm_y) * 4))
board = px(25.4, 25.4)      # between four holes
beam = px(120, 250)         # the laser beam before the first lens
for name, im in images.items():
    r, g, b = im.rgb(*board)
    assert abs(r - 0x25) <= 3 and abs(g - 0x2B) <= 3 and abs(b - 0x35) <= 3, (name, 'board', (r, g, b))
    r, g, b = im.rgb(*beam)
    assert r > 120 and r > 2 * g and r > 2 * b, (name, 'ray', (r, g, b))
    print(name, 'board and ray colours ok')
PY

# Mounts on request: the picture gains the mounts' and posts' outlines
expect 2 export "$bench" mounts.csv --mounts
expect 0 export "$bench" mounts.svg --style screen --mounts
[ "$(grep -o '<path' mounts.svg | wc -l)" -gt "$(grep -o '<path' bench.svg | wc -l)" ] || fail "--mounts drew no mounts"

# The print template: 1:1 on A4, 4 x 2 portrait pages for 24 x 18 in
expect 0 export "$bench" template.pdf --template a4
pdfinfo template.pdf | grep -Eq '^Pages: +8$' || fail "template pages: $(pdfinfo template.pdf | grep Pages)"
pdfinfo template.pdf | grep -Eq 'Page size: +595\.2[0-9]* x 841\.8[0-9]* pts' || fail "template is not A4"
pdftotext template.pdf - | grep -q 'Row 2 of 2, column 4 of 4' || fail "page labels"
# Page 1 starts at the board's back-left corner, 10 mm in from the paper's edges,
# with the holes 1 in apart at 1:1 (4 px per mm when rendered at 101.6 dpi).
pdftoppm -r 101.6 -f 1 -l 1 -singlefile -png template.pdf page1
python3 - page1.png <<PY
import sys
sys.path.insert(0, '$here')
from png_pixels import PngImage
im = PngImage(sys.argv[1])
def px(mm_x, mm_y):
    return int(round(mm_x * 4)), int(round(mm_y * 4))
def near(rgb, hexcol, tol=4):
    want = [int(hexcol[i:i + 2], 16) for i in (0, 2, 4)]
    return all(abs(a - b) <= tol for a, b in zip(rgb, want))
# Paper: white board, each hole a thin grey ring 1/4 in across.
def darkest(x, y, r=2):
    return min(sum(im.rgb(x + dx, y + dy)) / 3 for dx in range(-r, r + 1) for dy in range(-r, r + 1))
checks = [((5, 5), 'ffffff', 'paper margin'),
          ((10 + 12.7, 10 + 12.7), 'ffffff', 'inside the first hole'),
          ((10 + 25.4, 10 + 25.4), 'ffffff', 'board between holes')]
for at, colour, what in checks:
    rgb = im.rgb(*px(*at))
    assert near(rgb, colour), (what, at, rgb)
for cx, cy, what in [(12.7, 12.7, 'first hole'), (12.7 + 25.4, 12.7, 'next hole along'),
                     (12.7, 12.7 + 25.4, 'next hole down')]:
    assert darkest(*px(10 + cx + 3.175, 10 + cy)) < 210, (what, 'ring')
print('template at 1:1 on page 1')
PY
expect 0 export "$bench" letter.pdf --template letter
pdfinfo letter.pdf | grep -Eq 'Page size: +612 x 792 pts' || fail "template is not Letter"

# The layout file type
xmllint --noout "$src/assets/lumenfold-mime.xml"
problems=$(desktop-file-validate "$src/assets/lumenfold.desktop" | grep -v ' hint: ' || true)
[ -z "$problems" ] || fail "desktop entry: $problems"
grep -qx 'MimeType=application/x-lumenfold-layout;' "$src/assets/lumenfold.desktop" || fail "desktop entry MimeType"
# Installed as a user would, then the desktop's databases refreshed as the
# README says: the file type is known and opens with the program.
cmake --install "$(dirname "$program")" --prefix "$scratch/prefix" >/dev/null
data=$scratch/prefix/share
[ -f "$data/mime/packages/lumenfold.xml" ] || fail "the file type is not installed"
"$scratch/prefix/bin/lumenfold" export "$bench" installed.png || fail "the installed program exports"
XDG_DATA_HOME=$data XDG_DATA_DIRS=$data update-mime-database "$data/mime"
update-desktop-database "$data/applications"
cp "$bench" layout.lfl
printf 'LUMENFOLD 1\nboard 24 18\n' >no-extension
for f in layout.lfl no-extension; do
    type=$(XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=$data XDG_DATA_DIRS=$data xdg-mime query filetype "$f")
    [ "$type" = application/x-lumenfold-layout ] || fail "xdg-mime says $f is $type"
done
app=$(XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=$data XDG_DATA_DIRS=$data xdg-mime query default application/x-lumenfold-layout)
[ "$app" = lumenfold.desktop ] || fail "layouts open with '$app'"
echo "PASS"

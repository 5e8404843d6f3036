"""Finds a detector window's sensor picture and profile in an X window dump.

Usage: detector_shot.py <dump.xwd>

The sensor picture is found by its near-black background, which shows in the
rows just inside its top and bottom edges; its coloured columns lie between
them. Prints, one figure per line:
  band <left> <right> <top> <width>     the picture's coloured rows
  hues <blue> <green> <red>             saturated columns by their strongest channel
  order <blue mean x> <red mean x>      where blue and red columns lie on average
  picture_fringes <n>                   bright stretches of the band
  profile_fringes <n>                   bright stretches of the profile plot below it
"""
import sys

from xwd_image import XwdImage

STRIPE = 40          # picture column height at scale 1
PICTURE_BG = (4, 5, 7)
PLOT_BG = (26, 31, 39)
MIN_WIDTH = 150      # the picture of a detector window is wider than this


def saturated(p):
    return max(p) - min(p) > 60


def near(p, q):
    return max(abs(a - b) for a, b in zip(p, q)) <= 2


def find_band(width, height, rows):
    """The widest run of background pixels on a row that is also background
    STRIPE + 1 rows lower: the picture's inner top and bottom rows."""
    best = None
    for y in range(height - STRIPE - 1):
        top, bottom = rows[y], rows[y + STRIPE + 1]
        run = 0
        for x in range(width + 1):
            if x < width and near(top[x], PICTURE_BG) and near(bottom[x], PICTURE_BG):
                run += 1
                continue
            if run >= MIN_WIDTH and (best is None or run > best[3]):
                best = (x - run, x - 1, y + 1, run)
            run = 0
    return best


def fringes(values):
    """Bright stretches: rising above 60 % of the peak after falling below 30 %."""
    peak = max(values) if values else 0
    count, dark = 0, True
    for v in values:
        if dark and v > 0.6 * peak:
            count, dark = count + 1, False
        elif not dark and v < 0.3 * peak:
            dark = True
    return count


def profile_heights(rows, left, right, below):
    """Per column, how many pixels of the profile plot's first 60 rows are orange."""
    height = len(rows)
    y = below
    while y < min(height, below + 40) and rows[y][left + 3] != PLOT_BG:
        y += 1
    if y >= height:
        return []
    out = []
    for x in range(left, right + 1):
        n = 0
        for yy in range(y, min(height, y + 60)):
            r, g, b = rows[yy][x]
            if r - b > 30 and r > g:
                n += 1
        out.append(n)
    return out


def main():
    image = XwdImage(sys.argv[1])
    width, height, rows = image.width, image.height, image.rows()
    band = find_band(width, height, rows)
    if band is None:
        print("band 0 0 0 0")
        return
    left, right, top, _ = band
    print("band %d %d %d %d" % band)
    cols = [rows[top + STRIPE // 2][x] for x in range(left, right + 1)]
    groups = {0: [], 1: [], 2: []}
    for i, p in enumerate(cols):
        if saturated(p):
            groups[p.index(max(p))].append(left + i)
    print("hues %d %d %d" % (len(groups[2]), len(groups[1]), len(groups[0])))
    mean = lambda xs: sum(xs) // len(xs) if xs else 0
    print("order %d %d" % (mean(groups[2]), mean(groups[0])))
    print("picture_fringes %d" % fringes([sum(p) for p in cols]))
    print("profile_fringes %d" % fringes(profile_heights(rows, left, right, top + STRIPE + 3)))


main()

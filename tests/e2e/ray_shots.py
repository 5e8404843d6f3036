"""Compares screenshots of one bench with rays drawn two ways.

Usage: ray_shots.py <drawlist.xwd> <gpu.xwd> <dark.xwd> <tolerance>
The dark shot is the same bench without its light sources. The pixels looked
at are those round the board where either ray shot differs from the dark one
by more than the tolerance in some channel: the rays, and the few source
symbols and labels that differ too. Prints "name value" lines: how many such
pixels, how many of them differ between the two ray shots by more than the
tolerance, the largest and the mean channel difference there.
"""
import sys

from xwd_image import XwdImage

HOLE = (0x0F, 0x12, 0x17)
MARGIN = 40  # pixels round the outermost holes: the board's edge and a little beyond


def board_box(rows):
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            if p == HOLE:
                xs.append(x)
                ys.append(y)
    if not xs:
        sys.exit("no board holes found in the dump")
    return (max(0, min(xs) - MARGIN), max(0, min(ys) - MARGIN),
            min(len(rows[0]), max(xs) + MARGIN + 1), min(len(rows), max(ys) + MARGIN + 1))


def diff(p, q):
    return max(abs(a - b) for a, b in zip(p, q))


def main():
    drawlist, gpu, dark = (XwdImage(path).rows() for path in sys.argv[1:4])
    tol = int(sys.argv[4])
    x0, y0, x1, y1 = board_box(dark)
    lit = bad = worst = total = 0
    for y in range(y0, y1):
        a_row, b_row, d_row = drawlist[y], gpu[y], dark[y]
        if a_row[x0:x1] == d_row[x0:x1] and b_row[x0:x1] == d_row[x0:x1]:
            continue
        for x in range(x0, x1):
            a, b, d = a_row[x], b_row[x], d_row[x]
            if diff(a, d) <= tol and diff(b, d) <= tol:
                continue
            lit += 1
            e = diff(a, b)
            total += e
            worst = max(worst, e)
            if e > tol:
                bad += 1
    print("box", x0, y0, x1, y1)
    print("lit", lit)
    print("differ", bad)
    print("worst", worst)
    print("mean %.3f" % (total / lit if lit else 0.0))


main()

"""Reads an X window dump of the program and reports what the bench canvas shows.

Usage: canvas_shot.py <dump.xwd>
Prints one "name value..." line each: the bounding box and count of the hole
pixels, then counts of board, detector-face and grating pixels and of red-,
green- and blue-dominated ray pixels inside that box.
"""
import sys

from xwd_image import XwdImage

BOARD = (0x25, 0x2B, 0x35)
HOLE = (0x0F, 0x12, 0x17)
SENSOR = (72, 214, 176)
GRATING = (222, 212, 255)


def near(p, q, tol=3):
    return max(abs(a - b) for a, b in zip(p, q)) <= tol


def main():
    rows = XwdImage(sys.argv[1]).rows()
    # Holes lie only on the board, symmetric about its centre; the board colour
    # is shared with the panels, so the holes frame the region looked at.
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            if near(p, HOLE):
                xs.append(x)
                ys.append(y)
    if not xs:
        print("holes 0 0 0 0 0")
        return
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    print("holes %d %d %d %d %d" % (x0, y0, x1, y1, len(xs)))
    counts = {"board": 0, "sensor": 0, "grating": 0, "red": 0, "green": 0, "blue": 0}
    for row in rows[y0:y1 + 1]:
        for p in row[x0:x1 + 1]:
            r, g, b = p
            if near(p, BOARD):
                counts["board"] += 1
            elif near(p, SENSOR, 12):
                counts["sensor"] += 1
            elif near(p, GRATING, 12):
                counts["grating"] += 1
            elif r - max(g, b) > 60:
                counts["red"] += 1
            elif g - max(r, b) > 60:
                counts["green"] += 1
            elif b - max(r, g) > 60:
                counts["blue"] += 1
    for name, n in counts.items():
        print(name, n)


main()

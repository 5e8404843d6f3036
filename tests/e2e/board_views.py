"""Compares the board on two screenshots of one bench, drawn at different
sizes: with the detector figures shown, and with them all hidden.

Usage: board_views.py <shown.xwd> <hidden.xwd>
Each shot's holes are counted in a grid of regions over its own outermost
holes' box, so the two compare whatever the zoom. A card or window over the
board hides every hole of a region or cuts the box; rays and labels hide some
holes in both. Prints:
  holes <shown> <hidden>
  worst_region <share>     smallest share of a region's holes still seen (regions of 4 holes or more)
  aspect_change <share>    how much the box's width to height differs
"""
import sys

from screen_parts import REGIONS, Screen, hole_centres


def regions(centres):
    xs, ys = [c[0] for c in centres], [c[1] for c in centres]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    counts = [0] * (REGIONS * REGIONS)
    for x, y in centres:
        i = min(REGIONS - 1, int((x - x0) / max(1.0, x1 - x0) * REGIONS))
        j = min(REGIONS - 1, int((y - y0) / max(1.0, y1 - y0) * REGIONS))
        counts[j * REGIONS + i] += 1
    return counts, (x1 - x0) / max(1.0, y1 - y0)


def main():
    shown, hidden = (hole_centres(Screen(path)) for path in sys.argv[1:3])
    print("holes", len(shown), len(hidden))
    if not shown or not hidden:
        print("worst_region 0")
        print("aspect_change 1")
        return
    (a, aspect_a), (b, aspect_b) = regions(shown), regions(hidden)
    shares = [x / y for x, y in zip(a, b) if y >= 4]
    print("worst_region %.3f" % min(shares, default=0))
    print("aspect_change %.3f" % abs(aspect_a / aspect_b - 1))


main()

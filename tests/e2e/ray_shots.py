"""Compares screenshots of one bench with rays drawn two ways.

Usage: ray_shots.py <drawlist.xwd> <gpu.xwd> <dark.xwd> <tolerance>
The dark shot is the same bench without its light sources. The pixels looked
at are those round the board where either ray shot differs from the dark one
by more than the tolerance in some channel: the rays, and the few source
symbols and labels that differ too. Prints "name value" lines: how many such
pixels, how many of them differ between the two ray shots by more than the
tolerance, the largest and the mean channel difference there.

Both ways draw the same triangles with the same colours and blending, so what
is left is rounding: the draw list turns each end into a float after the view
transform and the shader before it, which moves an edge's coverage by a
fraction of a level, and every overlapping segment adds its own 8-bit rounding
when it is blended. Where tens of segments cross, a few levels add up: under
Mesa's software renderer the examples differ by at most 7 levels of 255, but
for a handful of pixels where dozens of lines meet at grazing angles and a
multisample point falls on the other side of an edge (3 of 178 000 in
example 1, by up to 44 levels).
"""
import re
import sys

from xwd_image import XwdImage

HOLE = (0x0F, 0x12, 0x17)
MARGIN = 40  # pixels round the outermost holes: the board's edge and a little beyond


def channel_bytes(image):
    """Where red, green and blue sit within a pixel's bytes."""
    offsets = []
    for mask in image.masks:
        shift = (mask & -mask).bit_length() - 1
        if mask >> shift != 0xFF or shift % 8:
            sys.exit("unsupported dump: channel mask %x" % mask)
        offsets.append(shift // 8 if image.order == "little" else image.step - 1 - shift // 8)
    return offsets


def board_box(image):
    """The outermost holes' box, widened by the margin, as x0, y0, x1, y1."""
    value = sum(c << s for c, s in zip(HOLE, image.shifts)).to_bytes(image.step, image.order)
    xs, ys = [], []
    for m in re.finditer(re.escape(value), image.pixels):
        y, offset = divmod(m.start(), image.bytes_per_line)
        if offset % image.step == 0 and offset < image.width * image.step:
            xs.append(offset // image.step)
            ys.append(y)
    if not xs:
        sys.exit("no board holes found in the dump")
    return (max(0, min(xs) - MARGIN), max(0, min(ys) - MARGIN),
            min(image.width, max(xs) + MARGIN + 1), min(image.height, max(ys) + MARGIN + 1))


def main():
    drawlist, gpu, dark = (XwdImage(path) for path in sys.argv[1:4])
    tol = int(sys.argv[4])
    step, line = dark.step, dark.bytes_per_line
    channels = channel_bytes(dark)
    a_px, b_px, d_px = drawlist.pixels, gpu.pixels, dark.pixels
    x0, y0, x1, y1 = board_box(dark)
    lit = bad = worst = total = 0
    for y in range(y0, y1):
        start, end = y * line + x0 * step, y * line + x1 * step
        if a_px[start:end] == d_px[start:end] and b_px[start:end] == d_px[start:end]:
            continue
        for i in range(start, end, step):
            if a_px[i:i + step] == d_px[i:i + step] and b_px[i:i + step] == d_px[i:i + step]:
                continue
            a_dark = max(abs(a_px[i + c] - d_px[i + c]) for c in channels)
            b_dark = max(abs(b_px[i + c] - d_px[i + c]) for c in channels)
            if a_dark <= tol and b_dark <= tol:
                continue
            lit += 1
            e = max(abs(a_px[i + c] - b_px[i + c]) for c in channels)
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

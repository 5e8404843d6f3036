"""Counts the pixels of an X window dump that have exactly the given colours.

Usage: xwd_colours.py <dump.xwd> [--columns X0:X1] <RRGGBB>...  prints "RRGGBB count"
per colour; with --columns, only pixels with X0 <= x < X1 count.
"""
import re
import sys

from xwd_image import XwdImage


def main():
    image = XwdImage(sys.argv[1])
    step = image.step
    colours = sys.argv[2:]
    x0, x1 = 0, image.width
    if colours[:1] == ['--columns']:
        x0, x1 = (int(v) for v in colours[1].split(':'))
        colours = colours[2:]

    # Bytes no colour mask covers (the fourth of a 32-bit pixel) may hold anything.
    covered = sum(image.masks).to_bytes(step, image.order)
    for hexcol in colours:
        rgb = [int(hexcol[i:i + 2], 16) for i in (0, 2, 4)]
        value = sum(c << s for c, s in zip(rgb, image.shifts))
        pattern = re.compile(b''.join(re.escape(bytes([b])) if c else b'.'
                                      for b, c in zip(value.to_bytes(step, image.order), covered)), re.DOTALL)
        # Only matches that start on a pixel boundary count.
        n = 0
        for m in pattern.finditer(image.pixels):
            offset = m.start() % image.bytes_per_line
            if offset % step == 0 and x0 * step <= offset < min(x1, image.width) * step:
                n += 1
        print(hexcol, n)


main()

"""Counts the pixels of an X window dump that have exactly the given colours.

Usage: xwd_colours.py <dump.xwd> <RRGGBB>...  prints "RRGGBB count" per colour.
"""
import re
import sys

from xwd_image import XwdImage


def main():
    image = XwdImage(sys.argv[1])
    step = image.step

    for hexcol in sys.argv[2:]:
        rgb = [int(hexcol[i:i + 2], 16) for i in (0, 2, 4)]
        value = sum(c << s for c, s in zip(rgb, image.shifts))
        pattern = re.escape(value.to_bytes(step, image.order))
        # Only matches that start on a pixel boundary count.
        n = 0
        for m in re.finditer(pattern, image.pixels):
            offset = m.start() % image.bytes_per_line
            if offset % step == 0 and offset < image.width * step:
                n += 1
        print(hexcol, n)


main()

"""Counts the pixels of an X window dump that have exactly the given colours.

Usage: xwd_colours.py <dump.xwd> <RRGGBB>...  prints "RRGGBB count" per colour.
"""
import re
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bpp, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if bpp not in (24, 32):
        sys.exit("unsupported dump: %d bits per pixel" % bpp)
    step = bpp // 8
    start = header_size + 12 * ncolors
    order = "little" if byte_order == 0 else "big"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    pixels = data[start:start + bytes_per_line * height]

    for hexcol in sys.argv[2:]:
        rgb = [int(hexcol[i:i + 2], 16) for i in (0, 2, 4)]
        value = sum(c << s for c, s in zip(rgb, shifts))
        pattern = re.escape(value.to_bytes(step, order))
        # Only matches that start on a pixel boundary count.
        n = 0
        for m in re.finditer(pattern, pixels):
            offset = m.start() % bytes_per_line
            if offset % step == 0 and offset < width * step:
                n += 1
        print(hexcol, n)


main()

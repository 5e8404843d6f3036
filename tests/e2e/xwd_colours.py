"""Counts the pixels of an X window dump near each given colour.

Usage: xwd_colours.py <dump.xwd> <RRGGBB>...  prints "RRGGBB count" per colour.
Also writes a binary PPM copy when LF_PPM_OUT names a file, for a look by eye.
"""
import os
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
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
    pixels = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + step * width]
        for x in range(0, len(row), step):
            v = int.from_bytes(row[x:x + step], order)
            pixels.append(tuple((v & m) >> s for m, s in zip(masks, shifts)))
    return width, height, pixels


def main():
    width, height, pixels = read_xwd(sys.argv[1])
    ppm = os.environ.get("LF_PPM_OUT")
    if ppm:
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (width, height))
            f.write(bytes(c for p in pixels for c in p))
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    for hexcol in sys.argv[2:]:
        want = tuple(int(hexcol[i:i + 2], 16) for i in (0, 2, 4))
        n = sum(c for p, c in counts.items() if max(abs(a - b) for a, b in zip(p, want)) <= 3)
        print(hexcol, n)


main()

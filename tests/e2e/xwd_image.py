"""Reads an X window dump of a 24- or 32-bit true-colour screen."""
import struct
import sys


class XwdImage:
    """The dump's pixel bytes and how to read them: `step` bytes per pixel in
    `order`, each channel under its mask, `bytes_per_line` apart per row."""

    def __init__(self, path):
        data = open(path, "rb").read()
        fields = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        byte_order, bpp, self.bytes_per_line = fields[7], fields[11], fields[12]
        self.masks = fields[14:17]
        ncolors = fields[19]
        if bpp not in (24, 32):
            sys.exit("unsupported dump: %d bits per pixel" % bpp)
        self.step = bpp // 8
        self.order = "little" if byte_order == 0 else "big"
        self.shifts = [(m & -m).bit_length() - 1 for m in self.masks]
        start = header_size + 12 * ncolors
        self.pixels = data[start:start + self.bytes_per_line * self.height]

    def rows(self):
        """The screen as rows of (red, green, blue) tuples."""
        # Channels of a byte each are sliced out of a row at once: reading
        # pixel by pixel took most of each screenshot's analysis.
        whole_bytes = all(m >> s == 0xFF and s % 8 == 0 for m, s in zip(self.masks, self.shifts))
        offsets = [s // 8 if self.order == "little" else self.step - 1 - s // 8 for s in self.shifts]
        rows = []
        for y in range(self.height):
            line = self.pixels[y * self.bytes_per_line:y * self.bytes_per_line + self.step * self.width]
            if whole_bytes:
                rows.append(list(zip(*(line[o::self.step] for o in offsets))))
                continue
            rows.append([tuple((int.from_bytes(line[x:x + self.step], self.order) & m) >> s
                               for m, s in zip(self.masks, self.shifts))
                         for x in range(0, len(line), self.step)])
        return rows

"""Finds the parts of the program's window that the end-to-end runs click on
or measure, in an X window dump.

Usage: screen_parts.py <dump.xwd> <question> [argument...]
  menubar                      x of each label of the main menu bar, left to right
  rows <x0> <x1> <y0> <y1>     centre y of each line of text in the box (menu items, one a line)
  popup_edge <x> <y>           the first x right of (x, y) where a menu's background ends
  close_buttons                centre of each detector card's "x" button (the small button after "Pop out")
  board                        the outermost holes' box and how many holes show
  beam <x0> <x1> <y0> <y1>     rows and columns of the box holding red (laser) light

Each answer is printed as "name value..." lines.
"""
import re
import sys

from xwd_image import XwdImage

MENU_BAR_ROWS = 24       # the menu bar lies in the screen's top rows at scale 1
BUTTONS = ((0x32, 0x3B, 0x49), (0x44, 0x50, 0x62))  # a button, and one under the pointer
HOLE = (0x0F, 0x12, 0x17)
REGIONS = 4              # boards are compared in a REGIONS x REGIONS grid


class Screen:
    def __init__(self, path):
        self.image = XwdImage(path)
        self.width, self.height = self.image.width, self.image.height

    def pixel(self, x, y):
        im = self.image
        i = y * im.bytes_per_line + x * im.step
        v = int.from_bytes(im.pixels[i:i + im.step], im.order)
        return tuple((v & m) >> s for m, s in zip(im.masks, im.shifts))

    def find(self, colour):
        """Every pixel of exactly this colour, as (x, y)."""
        im = self.image
        value = sum(c << s for c, s in zip(colour, im.shifts)).to_bytes(im.step, im.order)
        out = []
        for m in re.finditer(re.escape(value), im.pixels):
            y, offset = divmod(m.start(), im.bytes_per_line)
            if offset % im.step == 0 and offset < im.width * im.step:
                out.append((offset // im.step, y))
        return out


def is_text(p):
    """Light grey: the interface's text and disabled text, not its accent or backgrounds."""
    return min(p) >= 0x80 and max(p) - min(p) <= 0x30


def menubar(screen):
    """Labels are runs of text columns in the bar; the accent-coloured name before them is not text."""
    columns = [any(is_text(screen.pixel(x, y)) for y in range(2, MENU_BAR_ROWS - 2)) for x in range(screen.width)]
    labels, start = [], None
    gap = 0
    for x, lit in enumerate(columns + [False] * 8):
        if lit:
            if start is None:
                start = x
            gap, end = 0, x
        elif start is not None:
            gap += 1
            if gap > 6:
                labels.append((start + end) // 2)
                start = None
    print("labels", *labels)


def rows(screen, x0, x1, y0, y1):
    lines, start = [], None
    for y in range(y0, min(y1, screen.height) + 1):
        lit = y < min(y1, screen.height) and any(is_text(screen.pixel(x, y)) for x in range(x0, min(x1, screen.width)))
        if lit and start is None:
            start = y
        elif not lit and start is not None:
            if y - start >= 5:  # a separator or a stray pixel is thinner than a line of text
                lines.append((start + y - 1) // 2)
            start = None
    print("rows", *lines)


def popup_edge(screen, x, y):
    """Between two items a menu is all background, to its border."""
    background = screen.pixel(x, y)
    while x < screen.width and max(abs(a - b) for a, b in zip(screen.pixel(x, y), background)) <= 8:
        x += 1
    print("edge", x)


def close_buttons(screen):
    """A button's top edge is an unbroken run of its colour; the card's "x" is a
    narrow one just right of the wider "Pop out" at the same height."""
    lit = set()
    for colour in BUTTONS:
        lit |= set(screen.find(colour))
    tops = []
    for (x, y) in sorted(lit, key=lambda p: (p[1], p[0])):
        if (x - 1, y) in lit or (x, y - 1) in lit:
            continue
        end = x
        while (end + 1, y) in lit:
            end += 1
        if end - x >= 8 and (((x + end) // 2, y - 1) not in lit):
            tops.append((x, end, y))
    found = []
    for (ax, aend, ay) in tops:
        for (bx, bend, by) in tops:
            if abs(ay - by) <= 1 and 40 <= aend - ax <= 110 and 8 <= bend - bx <= 30 and 0 < bx - aend <= 24:
                found.append(((bx + bend) // 2, by + 7))
    print("buttons", len(found), *("%d %d" % p for p in sorted(found)))


def hole_centres(screen):
    """One point per hole: the pixels of the hole colour joined into blobs."""
    pts = set(screen.find(HOLE))
    seen, centres = set(), []
    for p in pts:
        if p in seen:
            continue
        stack, blob = [p], []
        seen.add(p)
        while stack:
            x, y = stack.pop()
            blob.append((x, y))
            for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if q in pts and q not in seen:
                    seen.add(q)
                    stack.append(q)
        centres.append((sum(b[0] for b in blob) / len(blob), sum(b[1] for b in blob) / len(blob)))
    return centres


def board(screen):
    """The outermost holes' box and how many holes show."""
    centres = hole_centres(screen)
    xs, ys = [c[0] for c in centres] or [0], [c[1] for c in centres] or [0]
    print("box %d %d %d %d" % (min(xs), min(ys), max(xs), max(ys)))
    print("holes", len(centres))


def beam(screen, x0, x1, y0, y1):
    """Which rows and columns of the box hold red light, as the laser draws it."""
    red_rows, red_cols = set(), set()
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b = screen.pixel(x, y)
            if r - max(g, b) > 60:
                red_rows.add(y)
                red_cols.add(x)
    print("rows", len(red_rows), min(red_rows, default=-1), max(red_rows, default=-1))
    print("columns", len(red_cols), min(red_cols, default=-1), max(red_cols, default=-1))


def main():
    screen = Screen(sys.argv[1])
    question, args = sys.argv[2], [int(a) for a in sys.argv[3:]]
    answers = {"menubar": menubar, "rows": rows, "popup_edge": popup_edge, "close_buttons": close_buttons,
               "board": board, "beam": beam}
    answers[question](screen, *args)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the shipped check-box and radio-button sprites as XPM text.

A sprite is two columns (checked, unchecked) by three rows (normal, hover,
disabled) of 16 x 16 cells. Run from this folder to rewrite checkbox.xpm and
radiobutton.xpm; the library maker turns them into PNG.
"""
import math

CELL = 16
ROWS = [  # border, face, mark
    ("#5B6370", "#FFFFFF", "#1F5FBF"),
    ("#1F5FBF", "#E8F0FD", "#1F5FBF"),
    ("#B4B9C2", "#F0F1F3", "#9AA0A8"),
]


def checkbox_cell(x, y, checked, row):
    border, face, mark = ROWS[row]
    if not (1 <= x <= 14 and 1 <= y <= 14):
        return None
    if x in (1, 14) or y in (1, 14):
        return border
    if checked:
        # Two strokes, 2 px thick: down-right from (4, 8) to (6, 10), up-right to (11, 5).
        for (ax, ay, bx, by) in ((4, 7, 6, 10), (6, 10, 11, 4)):
            t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) /
                             float((bx - ax) ** 2 + (by - ay) ** 2)))
            if math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 1.1:
                return mark
    return face


def radio_cell(x, y, checked, row):
    border, face, mark = ROWS[row]
    d = math.hypot(x - 7.5, y - 7.5)
    if d > 7.0:
        return None
    if d > 5.8:
        return border
    if checked and d <= 3.2:
        return mark
    return face


def sprite(cell):
    pixels = []
    for row in range(3):
        for y in range(CELL):
            line = []
            for column in range(2):
                for x in range(CELL):
                    line.append(cell(x, y, column == 0, row))
            pixels.append(line)
    return pixels


def write_xpm(name, pixels):
    colours = sorted({p for line in pixels for p in line if p})
    keys = "abcdefghijklmnopqrstuvwxyz"
    code = {None: " "}
    code.update({c: keys[i] for i, c in enumerate(colours)})
    out = ["/* XPM */", "static const char* %s[] = {" % name.replace("-", "_"),
           '"%d %d %d 1",' % (len(pixels[0]), len(pixels), len(code)),
           '"  c None",']
    out += ['"%s c %s",' % (code[c], c) for c in colours]
    out += ['"%s",' % "".join(code[p] for p in line) for line in pixels]
    out[-1] = out[-1].rstrip(",")
    out.append("};")
    with open(name + ".xpm", "w") as f:
        f.write("\n".join(out) + "\n")


write_xpm("checkbox", sprite(checkbox_cell))
write_xpm("radiobutton", sprite(radio_cell))

#!/usr/bin/env python3
"""Draws the program's icons and cursors as XPM files (icons/*.xpm).

The pictures are simple shapes set pixel by pixel, so they need nothing
beyond Python. Run it again after changing a picture; the XPM files it
writes are kept in the repository and compiled into the program.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[None] * w for _ in range(h)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.set(x + dx - (width - 1) / 2, y + dy - (width - 1) / 2, c)

    def rect(self, l, t, r, b, outline=None, fill=None):
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                edge = x in (l, r) or y in (t, b)
                if edge and outline:
                    self.set(x, y, outline)
                elif fill:
                    self.set(x, y, fill)

    def circle(self, cx, cy, radius, outline=None, fill=None, width=1.0):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if outline and radius - width < d <= radius:
                    self.set(x, y, outline)
                elif fill and d <= radius - width:
                    self.set(x, y, fill)

    def polygon(self, points, fill):
        for y in range(self.h):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.set(x, y, fill)

    def write(self, name, hotspot=None):
        colours = sorted({c for row in self.px for c in row if c})
        keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
        key = {c: keys[i] for i, c in enumerate(colours)}
        lines = ['"%d %d %d 1%s"' % (self.w, self.h, len(colours) + 1,
                                    " %d %d" % hotspot if hotspot else ""),
                 '"  c None"']
        lines += ['"%s c %s"' % (key[c], c) for c in colours]
        lines += ['"%s"' % "".join(key[c] if c else " " for c in row) for row in self.px]
        var = name.replace("-", "_")
        with open(os.path.join(HERE, "icons", name + ".xpm"), "w") as f:
            f.write("/* XPM */\nstatic const char* %s[] = {\n" % var)
            f.write(",\n".join(lines) + "\n};\n")


BLACK, GREY, DARK = "#000000", "#808080", "#404040"
WHITE, YELLOW, BLUE = "#FFFFFF", "#F0C030", "#2060C0"
GREEN, LAND, SEA, RED = "#208040", "#B4DCA0", "#A0C8F0", "#C03020"


def page(c, l, t, r, b):
    c.rect(l, t, r, b, DARK, WHITE)
    for y in range(t + 3, b - 1, 2):
        c.line(l + 2, y, r - 2, y, GREY)


def magnifier(c, size, sign):
    s = size / 16.0
    c.circle(6 * s, 6 * s, 5.5 * s, DARK, WHITE, 1.2 * s)
    c.line(10 * s, 10 * s, 14.5 * s, 14.5 * s, DARK, max(2, int(2 * s)))
    c.line(3.5 * s, 6 * s, 8.5 * s, 6 * s, BLUE, max(1, int(s)))
    if sign == "+":
        c.line(6 * s, 3.5 * s, 6 * s, 8.5 * s, BLUE, max(1, int(s)))


def hand(c, closed):
    fingers = [(9, 4), (13, 2), (17, 3), (21, 6)]
    for x, top in fingers:
        top = 11 if closed else top
        c.rect(x, top, x + 3, 18, BLACK, WHITE)
    c.polygon([(6, 15), (9, 14), (11, 19), (8, 20)] if not closed else
              [(7, 16), (9, 15), (10, 19), (8, 20)], WHITE)
    c.rect(9, 16, 24, 26, BLACK, WHITE)
    c.line(6, 15, 10, 24, BLACK)
    c.line(9, 26, 24, 26, BLACK)
    for x, _ in fingers[1:]:
        c.line(x, 16, x, 18, WHITE)


def icons():
    c = Canvas(16, 16); page(c, 2, 0, 13, 15); c.write("new")
    c = Canvas(16, 16)
    c.polygon([(0, 3), (6, 3), (7, 5), (14, 5), (14, 14), (0, 14)], YELLOW)
    c.line(0, 14, 14, 14, DARK); c.line(0, 3, 0, 14, DARK); c.line(14, 5, 14, 14, DARK)
    c.line(0, 3, 6, 3, DARK); c.write("open")
    c = Canvas(16, 16); c.rect(1, 1, 14, 14, DARK, BLUE); c.rect(4, 1, 11, 6, DARK, WHITE)
    c.rect(4, 9, 11, 14, DARK, GREY); c.write("save")
    c = Canvas(16, 16)
    c.polygon([(0, 9), (6, 6), (12, 9), (6, 12)], GREEN)
    c.polygon([(0, 5), (6, 2), (12, 5), (6, 8)], LAND)
    c.line(12, 10, 12, 15, RED, 2); c.line(9.5, 12.5, 14.5, 12.5, RED, 2); c.write("adddata")
    c = Canvas(16, 16); c.circle(4, 12, 2.8, DARK, None, 1.2); c.circle(11, 12, 2.8, DARK, None, 1.2)
    c.line(5, 9, 11, 0, GREY); c.line(10, 9, 4, 0, GREY); c.write("cut")
    c = Canvas(16, 16); page(c, 1, 1, 9, 11); page(c, 6, 4, 14, 15); c.write("copy")
    c = Canvas(16, 16); c.rect(1, 2, 12, 15, DARK, YELLOW); c.rect(4, 0, 9, 3, DARK, GREY)
    page(c, 7, 6, 15, 15); c.write("paste")
    c = Canvas(16, 16); c.rect(3, 0, 12, 6, DARK, WHITE); c.rect(0, 6, 15, 12, DARK, GREY)
    c.rect(3, 10, 12, 15, DARK, WHITE); c.set(13, 8, GREEN); c.write("print")
    c = Canvas(16, 16); c.circle(7.5, 7.5, 7.5, BLUE, BLUE); c.rect(7, 6, 8, 12, None, WHITE)
    c.rect(7, 3, 8, 4, None, WHITE); c.write("about")
    c = Canvas(16, 16); c.circle(7.5, 7.5, 7.5, DARK, WHITE); c.rect(7, 6, 8, 12, None, BLUE)
    c.rect(7, 3, 8, 4, None, BLUE); c.write("identify")
    c = Canvas(16, 16); magnifier(c, 16, "+"); c.write("zoomin")
    c = Canvas(16, 16); magnifier(c, 16, "-"); c.write("zoomout")
    c = Canvas(16, 16)
    for a, b in [((7.5, 0), (7.5, 15)), ((0, 7.5), (15, 7.5))]:
        c.line(a[0], a[1], b[0], b[1], DARK)
    for tip, l, r in [((7.5, 0), (5, 3), (10, 3)), ((7.5, 15), (5, 12), (10, 12)),
                      ((0, 7.5), (3, 5), (3, 10)), ((15, 7.5), (12, 5), (12, 10))]:
        c.polygon([tip, l, r], DARK)
    c.write("pan")
    c = Canvas(16, 16); c.circle(7.5, 7.5, 6, SEA, SEA)
    c.polygon([(4, 4), (9, 3), (8, 8), (11, 11), (6, 12), (3, 8)], GREEN)
    for x, y, dx, dy in [(0, 0, 1, 1), (15, 0, -1, 1), (0, 15, 1, -1), (15, 15, -1, -1)]:
        c.line(x, y, x + 3 * dx, y, DARK); c.line(x, y, x, y + 3 * dy, DARK)
    c.write("zoomfull")
    c = Canvas(16, 16)
    for dy, col in [(8, GREEN), (4, LAND), (0, SEA)]:
        c.polygon([(0, 5 + dy - 0), (7, 2 + dy), (15, 5 + dy), (8, 8 + dy)], col)
    c.write("layers")
    c = Canvas(16, 16); c.rect(1, 1, 14, 14, DARK, WHITE)
    c.line(4, 8, 7, 11, GREEN, 2); c.line(7, 11, 12, 4, GREEN, 2); c.write("layer-visible")
    c = Canvas(16, 16); c.rect(1, 1, 14, 14, DARK, WHITE); c.write("layer-hidden")
    c = Canvas(48, 48); c.rect(2, 6, 45, 41, DARK, SEA)
    c.polygon([(6, 12), (20, 9), (26, 18), (22, 30), (10, 36), (5, 26)], LAND)
    c.polygon([(30, 22), (42, 18), (43, 34), (32, 38)], LAND)
    c.circle(33, 14, 6, RED, RED); c.polygon([(28, 16), (38, 16), (33, 27)], RED)
    c.circle(33, 14, 2.5, WHITE, WHITE); c.write("corvane")


def cursors():
    c = Canvas(32, 32); magnifier(c, 28, "+"); c.write("cursor-zoomin", (8, 8))
    c = Canvas(32, 32); magnifier(c, 28, "-"); c.write("cursor-zoomout", (8, 8))
    c = Canvas(32, 32); hand(c, False); c.write("cursor-hand-open", (16, 14))
    c = Canvas(32, 32); hand(c, True); c.write("cursor-hand-closed", (16, 18))


if __name__ == "__main__":
    icons()
    cursors()

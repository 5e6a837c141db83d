#!/usr/bin/env python3
"""Draws the sample story's pictures and synthesises its sounds into content/sample/.

Pictures are small PNG placeholders (flat shapes with a pixel-font label); sounds are short tones
encoded to mp3 with Debian's `lame`. Everything is generated, nothing is downloaded; the output is
small enough to keep in the repository and the same on every run.

    scripts/make_sample_assets.py            # writes content/sample/sprites/** and sound/**
    scripts/make_sample_assets.py --check    # exits 1 when a file would change
"""
import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sample")

# ---------------------------------------------------------------------------- pictures

# 3x5 pixel font for labels (digits, capitals and a few signs).
FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", "A": "010101111101101", "B": "110101110101110",
    "C": "011100100100011", "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111", "K": "101101110101101",
    "L": "100100100100111", "M": "101111111101101", "N": "110101101101101", "O": "010101101101010",
    "P": "110101110100100", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "W": "101101111111101", "Y": "101101010010010", "-": "000000111000000",
    " ": "000000000000000",
}


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y * self.w + x] = list(c)

    def circle(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def vgradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = [round(top[i] + (bottom[i] - top[i]) * t) for i in range(4)]
            for x in range(self.w):
                self.px[y * self.w + x] = list(c)

    def label(self, text, x, y, scale, c):
        for ch in text.upper():
            glyph = FONT.get(ch, FONT[" "])
            for i, bit in enumerate(glyph):
                if bit == "1":
                    gx, gy = i % 3, i // 3
                    self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c)
            x += 4 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def text_width(text, scale):
    return len(text) * 4 * scale - scale


def centred_label(cv, text, y, scale, c):
    cv.label(text, (cv.w - text_width(text, scale)) // 2, y, scale, c)


def portrait(skin, hair, coat):
    cv = Canvas(80, 120, (0, 0, 0, 0))
    cv.rect(14, 70, 66, 120, coat)          # shoulders
    cv.circle(40, 44, 22, hair)             # hair
    cv.circle(40, 50, 18, skin)             # face
    cv.rect(22, 24, 58, 36, hair)           # fringe
    cv.rect(32, 48, 35, 51, (40, 30, 30, 255))
    cv.rect(45, 48, 48, 51, (40, 30, 30, 255))
    return cv


def icon(shape, colour, number):
    cv = Canvas(64, 64, (250, 244, 228, 255))
    cv.rect(0, 0, 64, 2, (120, 100, 80, 255))
    cv.rect(0, 62, 64, 64, (120, 100, 80, 255))
    if shape == "key":
        cv.circle(20, 24, 10, colour)
        cv.circle(20, 24, 4, (250, 244, 228, 255))
        cv.rect(28, 22, 54, 27, colour)
        cv.rect(46, 27, 50, 34, colour)
        cv.rect(38, 27, 42, 32, colour)
    elif shape == "photo":
        cv.rect(12, 10, 52, 44, (255, 255, 255, 255))
        cv.rect(15, 13, 49, 38, colour)
        cv.circle(32, 24, 6, (230, 200, 170, 255))
    elif shape == "matches":
        cv.rect(14, 20, 50, 42, colour)
        for x in (20, 28, 36):
            cv.rect(x, 8, x + 3, 22, (230, 210, 160, 255))
            cv.circle(x + 1, 8, 3, (190, 40, 30, 255))
    cv.label(number, (64 - text_width(number, 2)) // 2, 48, 2, (90, 70, 50, 255))
    return cv


def hint_picture(colour, number):
    cv = Canvas(96, 64, colour)
    cv.rect(4, 4, 92, 60, (255, 255, 255, 60))
    cv.circle(48, 26, 12, (255, 240, 190, 255))
    cv.rect(46, 14, 50, 30, (120, 90, 40, 255))
    cv.rect(46, 33, 50, 37, (120, 90, 40, 255))
    centred_label(cv, "TIP " + number, 44, 2, (255, 255, 255, 255))
    return cv


def background(top, bottom, label, extra=None):
    cv = Canvas(90, 160, top)
    cv.vgradient(top, bottom)
    if extra:
        extra(cv)
    centred_label(cv, label, 150, 1, (255, 255, 255, 120))
    return cv


def floor(colour, top):
    """A floor band, so the backdrop reads as a room without drawing objects the scene places."""
    def paint(cv):
        cv.rect(0, top, cv.w, cv.h, colour)
        cv.rect(0, top, cv.w, top + 1, (0, 0, 0, 90))
    return paint


PICTURES = {
    "sprites/portrait/1010.png": lambda: portrait((240, 205, 180, 255), (40, 30, 30, 255), (170, 60, 60, 255)),
    "sprites/portrait/1011.png": lambda: portrait((240, 205, 180, 255), (40, 30, 30, 255), (60, 90, 150, 255)),
    "sprites/portrait/1040.png": lambda: portrait((220, 185, 160, 255), (200, 200, 200, 255), (90, 80, 60, 255)),
    "sprites/propicon/1001.png": lambda: icon("key", (180, 120, 40, 255), "1001"),
    "sprites/propicon/1002.png": lambda: icon("photo", (120, 110, 100, 255), "1002"),
    "sprites/propicon/2001.png": lambda: icon("matches", (200, 60, 50, 255), "2001"),
    "sprites/scene/cp0/study.png": lambda: background((70, 55, 45, 255), (40, 30, 25, 255), "STUDY", floor((60, 42, 30, 255), 118)),
    "sprites/scene/cp0/courtyard.png": lambda: background((150, 190, 210, 255), (120, 130, 110, 255), "COURTYARD", floor((150, 140, 125, 255), 110)),
    "sprites/scene/cp0/attic.png": lambda: background((60, 50, 45, 255), (30, 25, 20, 255), "ATTIC", floor((55, 40, 30, 255), 120)),
    "sprites/scene/cp0/chest.png": lambda: background((120, 80, 45, 255), (90, 55, 30, 255), "CHEST"),
    "sprites/scene/cp1/hall.png": lambda: background((90, 50, 40, 255), (50, 30, 25, 255), "HALL", floor((70, 40, 30, 255), 118)),
    "sprites/scene/cp1/lamp_room.png": lambda: background((25, 22, 20, 255), (15, 12, 10, 255), "LAMP", floor((30, 24, 18, 255), 122)),
    "sprites/scene/cp1/lamp_glow.png": lambda: hint_picture((255, 200, 90, 255), "LIT"),
    "sprites/scene/cp2/chamber.png": lambda: background((70, 70, 66, 255), (38, 38, 35, 255), "CHAMBER", floor((52, 50, 46, 255), 120)),
}
for n, c in ((1, (90, 120, 150, 255)), (2, (110, 140, 90, 255)), (3, (150, 110, 80, 255)), (4, (140, 90, 120, 255)),
             (5, (100, 100, 140, 255))):
    PICTURES["sprites/ui/tips_pic/cp0/%d.png" % n] = (lambda c=c, n=n: hint_picture(c, str(n)))
for n, c in ((11, (120, 80, 60, 255)), (12, (150, 120, 50, 255)), (13, (90, 70, 110, 255))):
    PICTURES["sprites/ui/tips_pic/cp1/%d.png" % n] = (lambda c=c, n=n: hint_picture(c, str(n)))
for n, c in ((21, (100, 100, 95, 255)),):
    PICTURES["sprites/ui/tips_pic/cp2/%d.png" % n] = (lambda c=c, n=n: hint_picture(c, str(n)))


def digit_wheel(digit):
    """A lock wheel's face: a brass plate with its digit, the picture's number small below."""
    cv = Canvas(48, 64, (150, 110, 50, 255))
    cv.rect(2, 2, 46, 62, (205, 170, 95, 255))
    cv.label(str(digit), 12, 8, 8, (60, 40, 20, 255))
    cv.label(str(60691 + digit), (48 - text_width(str(60691 + digit), 1)) // 2, 56, 1, (90, 70, 40, 255))
    return cv


# the three-digit lock's wheels: digit d is picture 60691 + d
for d in range(10):
    PICTURES["sprites/chapter1/screens/606/%d.png" % (60691 + d)] = (lambda d=d: digit_wheel(d))



def spring_coil(number, coils):
    """A spring seen from the side: its coils as dark bars, more of them the more it is pressed."""
    cv = Canvas(96, 34, (0, 0, 0, 0))
    cv.rect(0, 15, 96, 19, (120, 120, 130, 255))
    step = 96 // coils
    for i in range(coils):
        x = i * step + step // 2
        cv.rect(x - 1, 2, x + 2, 32, (70, 70, 80, 255))
    cv.label(str(number), (96 - text_width(str(number), 1)) // 2, 24, 1, (200, 40, 40, 255))
    return cv


# room 315 (蝶园): its backdrop and hint picture; the spring pins' springs, 51366 fully stretched … 51369 fully
# compressed
PICTURES["sprites/scene/cp2/garden.png"] = lambda: background((120, 160, 110, 255), (50, 80, 45, 255), "GARDEN",
                                                               floor((70, 95, 55, 255), 118))
PICTURES["sprites/ui/tips_pic/cp2/35.png"] = lambda: hint_picture((110, 140, 100, 255), "35")
for i, coils in enumerate((4, 6, 9, 12)):
    PICTURES["sprites/chapter1/screens/513/%d.png" % (51366 + i)] = (lambda n=51366 + i, c=coils: spring_coil(n, c))
# ---- room 303, the library: its backdrop and hints, the trigram disc (NewBaguaGameView): tiles,
# lights, the star chart and its five patterns
PICTURES["sprites/scene/cp2/library.png"] = lambda: background((80, 60, 40, 255), (45, 32, 22, 255), "LIBRARY",
                                                               floor((60, 44, 30, 255), 120))
for n, c in ((18, (120, 90, 60, 255)),):
    PICTURES["sprites/ui/tips_pic/cp2/%d.png" % n] = (lambda c=c, n=n: hint_picture(c, str(n)))
# Star k of the chart, in the chart's 860-unit space (y up), as the template places the star buttons.
BAGUA_STARS = [(-300, 250), (-120, 320), (60, 260), (260, 300), (-250, -60), (-40, -150), (170, -60), (300, -260)]
BAGUA_PATTERNS = [[1, 2], [2, 4, 5, 6, 7], [4, 5, 6], [5, 7], [0, 1, 2, 3]]


def segment(cv, x0, y0, x1, y1, width, c):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
    for i in range(steps + 1):
        t = i / steps
        cv.circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)


def bagua_tile(w, h, wood, edge):
    """A ring tile: rounded ends left transparent, so only the tile itself takes taps."""
    cv = Canvas(w, h, (0, 0, 0, 0))
    r = h // 3
    cv.rect(r, 0, w - r, h, edge)
    cv.rect(0, r, w, h - r, edge)
    for cx, cy in ((r, r), (w - r - 1, r), (r, h - r - 1), (w - r - 1, h - r - 1)):
        cv.circle(cx, cy, r, edge)
    cv.rect(r, 2, w - r, h - 2, wood)
    cv.rect(2, r, w - 2, h - r, wood)
    return cv


def bagua_disc(fill, ring, text):
    cv = Canvas(86, 86, (0, 0, 0, 0))
    cv.circle(43, 43, 42, ring)
    cv.circle(43, 43, 38, fill)
    centred_label(cv, text, 40, 1, (255, 255, 255, 160))
    return cv


def bagua_dot(size, outer, inner):
    cv = Canvas(size, size, (0, 0, 0, 0))
    cv.circle(size / 2 - 0.5, size / 2 - 0.5, size / 2 - 1, outer)
    cv.circle(size / 2 - 0.5, size / 2 - 0.5, size / 4, inner)
    return cv


def bagua_pattern(pattern, colour, text):
    """The lines of one star pattern over the chart, its stars joined in order."""
    cv = Canvas(86, 86, (0, 0, 0, 0))
    points = [((BAGUA_STARS[k][0] + 430) / 10, (430 - BAGUA_STARS[k][1]) / 10) for k in BAGUA_PATTERNS[pattern]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        segment(cv, x0, y0, x1, y1, 1.5, colour)
    cv.label(text, 2, 80, 1, colour)
    return cv


PICTURES.update({
    "sprites/scene/cp2/bagua_tile.png": lambda: bagua_tile(34, 22, (200, 160, 100, 255), (110, 70, 30, 255)),
    "sprites/scene/cp2/bagua_inner.png": lambda: bagua_tile(22, 14, (170, 140, 100, 255), (90, 60, 30, 255)),
    "sprites/scene/cp2/bagua_light.png": lambda: bagua_tile(34, 22, (255, 230, 120, 150), (255, 200, 60, 220)),
    "sprites/scene/cp2/bagua_glow.png": lambda: bagua_dot(20, (255, 220, 110, 120), (255, 245, 200, 200)),
    "sprites/scene/cp2/bagua_disc.png": lambda: bagua_disc((60, 40, 25, 255), (140, 100, 50, 255), "BAGUA"),
    "sprites/scene/cp2/bagua_center.png": lambda: bagua_dot(44, (20, 20, 20, 255), (235, 235, 225, 255)),
    "sprites/scene/cp2/bagua_chart.png": lambda: bagua_disc((20, 28, 60, 230), (90, 110, 170, 255), "STARS"),
    "sprites/scene/cp2/bagua_star.png": lambda: bagua_dot(22, (70, 90, 140, 255), (200, 210, 240, 255)),
    "sprites/scene/cp2/bagua_star_lit.png": lambda: bagua_dot(22, (255, 220, 90, 200), (255, 255, 230, 255)),
    "sprites/scene/cp2/bagua_mask.png": lambda: bagua_disc((90, 60, 30, 255), (190, 150, 70, 255), "TURN"),
    "sprites/scene/cp2/bagua_coin.png": lambda: bagua_dot(16, (200, 160, 40, 255), (120, 90, 20, 255)),
    "sprites/scene/cp2/bagua_complete.png": lambda: bagua_disc((120, 90, 40, 255), (230, 200, 110, 255), "DONE"),
})
for p in range(5):
    PICTURES["sprites/scene/cp2/bagua_line%d.png" % p] = (lambda p=p: bagua_pattern(p, (150, 180, 255, 255), "LINE %d" % p))
    PICTURES["sprites/scene/cp2/bagua_linewin%d.png" % p] = (lambda p=p: bagua_pattern(p, (255, 215, 90, 255), "WIN %d" % p))

# ---- the picture board (Game_Puzzle1_2): a landscape cut in twenty pieces, 22411 + k for cell k,
# and the cells' hidden faces, 22431 + k, four of them (cells 4, 10, 17, 19) carrying the characters
PUZZLE_CHARACTERS = {4: "A", 10: "B", 17: "C", 19: "D"}


def landscape():
    cv = Canvas(80, 100, (0, 0, 0, 255))
    cv.vgradient((150, 190, 225, 255), (235, 220, 190, 255))
    cv.circle(62, 18, 8, (250, 210, 120, 255))
    for peak, top, colour in ((22, 30, (90, 110, 100, 255)), (52, 40, (70, 95, 85, 255))):
        for y in range(top, 70):
            half = (y - top) * 0.9
            cv.rect(int(peak - half), y, int(peak + half) + 1, y + 1, colour)
    cv.rect(0, 70, 80, 100, (120, 140, 90, 255))
    for y in range(70, 100):
        x = 30 + (y - 70) // 2
        cv.rect(x, y, x + 10, y + 1, (80, 130, 180, 255))
    return cv


def puzzle_piece(k):
    whole = landscape()
    cv = Canvas(20, 20, (0, 0, 0, 255))
    x0, y0 = (k % 4) * 20, (k // 4) * 20
    for y in range(20):
        for x in range(20):
            cv.put(x, y, whole.px[(y0 + y) * whole.w + x0 + x])
    cv.rect(0, 0, 20, 1, (60, 50, 40, 255))
    cv.rect(0, 0, 1, 20, (60, 50, 40, 255))
    cv.label(str(11 + k), 1, 14, 1, (40, 30, 20, 255))
    return cv


def puzzle_face(k):
    cv = Canvas(20, 20, (120, 40, 35, 255))
    cv.rect(1, 1, 19, 19, (150, 60, 50, 255))
    if k in PUZZLE_CHARACTERS:
        cv.circle(9.5, 8.5, 7, (230, 190, 90, 255))
        cv.label(PUZZLE_CHARACTERS[k], 7, 4, 2, (110, 30, 20, 255))
    cv.label(str(31 + k), 1, 14, 1, (240, 220, 200, 255))
    return cv


def puzzle_select():
    cv = Canvas(20, 20, (0, 0, 0, 0))
    for edge in ((0, 0, 20, 2), (0, 18, 20, 20), (0, 0, 2, 20), (18, 0, 20, 20)):
        cv.rect(*edge, (255, 220, 80, 255))
    return cv


for k in range(20):
    PICTURES["sprites/chapter1/screens/224/%d.png" % (22411 + k)] = (lambda k=k: puzzle_piece(k))
    PICTURES["sprites/chapter1/screens/224/%d.png" % (22431 + k)] = (lambda k=k: puzzle_face(k))
PICTURES["sprites/scene/cp2/puzzle_select.png"] = puzzle_select
for n, c in ((15, (90, 120, 80, 255)), (16, (140, 70, 60, 255))):
    PICTURES["sprites/ui/tips_pic/cp2/%d.png" % n] = (lambda c=c, n=n: hint_picture(c, str(n)))
# room 312 (机关 workshop): the ghost lanterns, the tilting board and the marbles
def disc(size, colour, rim=None, text=None, text_colour=(255, 255, 255, 255)):
    """A round piece on a transparent square: a filled circle, an optional rim and a label."""
    cv = Canvas(size, size, (0, 0, 0, 0))
    r = size / 2 - 0.5
    cv.circle(size / 2 - 0.5, size / 2 - 0.5, r, rim or colour)
    if rim:
        cv.circle(size / 2 - 0.5, size / 2 - 0.5, r - max(1, size // 16), colour)
    if text:
        scale = max(1, size // 24)
        cv.label(text, (size - text_width(text, scale)) // 2, (size - 5 * scale) // 2, scale, text_colour)
    return cv


def glow(size, colour):
    """A soft round light: alpha falling from the centre to the edge."""
    cv = Canvas(size, size, (0, 0, 0, 0))
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2)
            if d < 1:
                cv.put(x, y, colour[:3] + (round(colour[3] * (1 - d) ** 1.5),))
    return cv


def lantern():
    cv = Canvas(48, 64, (0, 0, 0, 0))
    cv.rect(20, 0, 28, 6, (60, 40, 20, 255))
    cv.circle(23.5, 32, 22, (190, 40, 30, 255))
    cv.rect(4, 10, 44, 54, (190, 40, 30, 255))
    cv.rect(14, 56, 34, 62, (200, 160, 60, 255))
    cv.rect(12, 4, 36, 10, (200, 160, 60, 255))
    cv.label("LAMP", 8, 28, 2, (255, 220, 140, 255))
    return cv


def ghost():
    cv = Canvas(64, 64, (0, 0, 0, 0))
    cv.circle(31.5, 26, 22, (225, 230, 240, 235))
    cv.rect(10, 26, 54, 56, (225, 230, 240, 235))
    for x in (10, 24, 38):
        cv.circle(x + 3, 56, 4, (0, 0, 0, 0))
    cv.circle(23, 24, 5, (20, 10, 30, 255))
    cv.circle(40, 24, 5, (20, 10, 30, 255))
    cv.rect(24, 38, 40, 46, (120, 10, 20, 255))
    return cv


def talisman():
    cv = Canvas(32, 48, (230, 200, 80, 255))
    cv.rect(2, 2, 30, 46, (240, 215, 100, 255))
    cv.rect(14, 6, 18, 42, (170, 30, 30, 255))
    cv.rect(8, 12, 24, 15, (170, 30, 30, 255))
    cv.rect(8, 30, 24, 33, (170, 30, 30, 255))
    return cv


def road():
    def paint(cv):
        for y in range(60, 160):
            t = (y - 60) / 100
            half = int(6 + 40 * t)
            cv.rect(45 - half, y, 45 + half, y + 1, (45, 40, 55, 255))
            for lane in (-1, 1):
                x = 45 + lane * half // 3
                if (y // 6) % 2 == 0:
                    cv.put(x, y, (120, 110, 140, 255))
    return background((20, 18, 34, 255), (8, 8, 14, 255), "GHOST ROAD", paint)


def ring(size, colour, gap_half=None, mark=False):
    """A ring piece: an annulus, open on the right by +-gap_half degrees when given."""
    cv = Canvas(size, size, (0, 0, 0, 0))
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2)
            a = math.degrees(math.atan2(c - y, x - c))
            if 0.70 <= d < 1 and (gap_half is None or abs(a) > gap_half):
                cv.put(x, y, colour)
    if mark:
        cv.circle(c, c, size * 0.12, colour)
        cv.rect(int(c), int(c - size * 0.04), int(size * 0.85), int(c + size * 0.04), colour)
    return cv


def board():
    cv = disc(96, (92, 70, 50, 255), rim=(60, 44, 30, 255))
    cv.circle(47.5, 47.5, 36, (110, 86, 62, 255))
    return cv


def bird_picture(body, label_text):
    cv = Canvas(64, 64, (0, 0, 0, 0))
    cv.circle(30, 34, 16, body)
    cv.circle(44, 24, 9, body)
    cv.rect(50, 23, 58, 26, (230, 170, 40, 255))
    cv.rect(6, 30, 20, 38, body)
    cv.put(46, 22, (255, 255, 255, 255))
    cv.label(label_text, 4, 56, 1, (255, 255, 255, 255))
    return cv


def arrow_picture():
    cv = Canvas(16, 48, (0, 0, 0, 0))
    cv.rect(6, 12, 10, 48, (255, 255, 255, 255))
    for y in range(12):
        cv.rect(8 - y // 2 - 1, y, 8 + y // 2 + 1, y + 1, (255, 255, 255, 255))
    return cv


def cup():
    cv = Canvas(32, 32, (0, 0, 0, 0))
    for y in range(6, 30):
        half = 12 - (y - 6) // 6
        cv.rect(16 - half, y, 16 + half, y + 1, (255, 255, 255, 255))
    cv.rect(4, 4, 28, 7, (255, 255, 255, 255))
    return cv


ROOM312 = {
    "workshop": lambda: background((72, 60, 52, 255), (36, 30, 26, 255), "WORKSHOP", floor((58, 46, 36, 255), 118)),
    "yhd_road": road,
    "yhd_lantern": lantern,
    "yhd_fire": lambda: glow(48, (255, 255, 255, 255)),
    "yhd_glow": lambda: glow(64, (255, 220, 120, 220)),
    "yhd_ghost": ghost,
    "yhd_talisman": talisman,
    "cam_board": board,
    "cam_ring": lambda: ring(64, (255, 255, 255, 255), gap_half=50),
    "cam_ring_closed": lambda: ring(64, (255, 255, 255, 255)),
    "cam_spinner": lambda: ring(48, (255, 255, 255, 255), mark=True),
    "cam_ball": lambda: disc(32, (255, 255, 255, 255), rim=(200, 200, 200, 255)),
    "cam_crow": lambda: bird_picture((30, 30, 40, 255), "CORVUS"),
    "cam_pigeon": lambda: bird_picture((150, 150, 170, 255), "PIGEON"),
    "cam_canary": lambda: bird_picture((240, 210, 60, 255), "CANARY"),
    "tdz_hole": lambda: disc(32, (255, 255, 255, 255), rim=(150, 150, 150, 255)),
    "tdz_marble": lambda: disc(32, (255, 255, 255, 255), rim=(190, 190, 190, 255)),
    "tdz_arrow": arrow_picture,
    "tdz_cup": cup,
}
for name, make in ROOM312.items():
    PICTURES["sprites/scene/cp2/%s.png" % name] = make
for n, c in ((32, (110, 70, 60, 255)), (290, (90, 90, 110, 255)), (303, (60, 60, 60, 255)), (315, (150, 140, 60, 255))):
    PICTURES["sprites/ui/tips_pic/cp2/%d.png" % n] = (lambda c=c, n=n: hint_picture(c, str(n)))
# room 308 (禅房): the mouth patterns, the cushion stacks (pictures 60355-60358: kinds 0-3, widest
# first), the sliding boxes on their floor, the fires with their smoke and the water jug
def pattern_tile(k):
    """Pattern k of the stone mouth: a carved tile with a shape of its own and its number."""
    cv = Canvas(56, 56, (120, 112, 100, 255))
    cv.rect(2, 2, 54, 54, (160, 150, 134, 255))
    ink = (70, 60, 50, 255)
    if k == 0:
        cv.circle(28, 24, 12, ink)
    elif k == 1:
        cv.rect(16, 12, 40, 36, ink)
    elif k == 2:
        for i in range(14):
            cv.rect(28 - i, 10 + i * 2, 28 + i + 1, 12 + i * 2, ink)
    elif k == 3:
        cv.rect(12, 22, 44, 27, ink)
        cv.rect(25, 10, 31, 38, ink)
    elif k == 4:
        cv.circle(28, 24, 12, ink)
        cv.circle(28, 24, 7, (160, 150, 134, 255))
    else:
        for x in (16, 26, 36):
            cv.rect(x, 10, x + 4, 38, ink)
    cv.label(str(k + 1), 26, 44, 1, (40, 30, 20, 255))
    return cv


def cushion(kind):
    """A cattail cushion of kind 0-3 (widest first), its picture number below its weave."""
    cv = Canvas((60, 50, 40, 30)[kind], 13, (150, 120, 60, 255))
    cv.rect(1, 1, cv.w - 1, 12, (196, 164, 92, 255))
    for x in range(3, cv.w - 3, 6):
        cv.rect(x, 2, x + 1, 11, (160, 128, 64, 255))
    number = str(60355 + kind)
    cv.label(number, (cv.w - text_width(number, 1)) // 2, 4, 1, (90, 60, 20, 255))
    return cv


def wooden_box(k):
    cv = Canvas(40, 40, (120, 80, 40, 255))
    cv.rect(2, 2, 38, 38, (170, 120, 66, 255))
    cv.rect(2, 18, 38, 22, (120, 80, 40, 255))
    cv.rect(18, 2, 22, 38, (120, 80, 40, 255))
    cv.label(str(k + 1), 15, 9, 2, (250, 240, 220, 255))
    return cv


def outline(w, h, colour, width):
    cv = Canvas(w, h, (0, 0, 0, 0))
    for edge in ((0, 0, w, width), (0, h - width, w, h), (0, 0, width, h), (w - width, 0, w, h)):
        cv.rect(*edge, colour)
    return cv


def flame():
    cv = Canvas(24, 32, (0, 0, 0, 0))
    cv.circle(12, 21, 9, (230, 90, 30, 255))
    for i in range(12):
        cv.rect(12 - (i * 3) // 4, 2 + i, 12 + (i * 3) // 4 + 1, 3 + i, (230, 90, 30, 255))
    cv.circle(12, 23, 5, (255, 210, 80, 255))
    return cv


def smoke():
    cv = Canvas(28, 32, (0, 0, 0, 0))
    for cx, cy, r in ((14, 24, 6), (10, 16, 5), (17, 9, 5)):
        cv.circle(cx, cy, r, (190, 190, 195, 170))
    return cv


def water_jug():
    cv = Canvas(28, 24, (0, 0, 0, 0))
    cv.rect(4, 6, 20, 22, (90, 120, 160, 255))
    cv.rect(20, 8, 27, 11, (90, 120, 160, 255))
    cv.rect(6, 8, 18, 12, (150, 190, 230, 255))
    return cv


ROOM308 = {
    "chanfang": lambda: background((96, 80, 62, 255), (50, 40, 30, 255), "CHANFANG", floor((70, 56, 40, 255), 118)),
    "mouth_face": lambda: background((110, 104, 96, 255), (80, 76, 70, 255), "MOUTH"),
    "mouth_open": lambda: disc(48, (30, 20, 20, 255), rim=(90, 60, 50, 255), text="OPEN"),
    "mouth_mark": lambda: outline(56, 56, (255, 220, 90, 255), 3),
    "cushion_light": lambda: outline(60, 13, (255, 240, 120, 255), 1),
    "box_bg": lambda: background((90, 70, 50, 255), (60, 46, 32, 255), "STORE"),
    "box_cell": lambda: outline(36, 36, (140, 120, 90, 255), 2),
    "box_light": lambda: outline(40, 40, (255, 230, 80, 255), 3),
    "fire_bowl": lambda: disc(40, (80, 70, 60, 255), rim=(50, 40, 30, 255)),
    "flame": flame,
    "smoke": smoke,
    "water": water_jug,
}
for k in range(6):
    ROOM308["mouth_pattern%d" % k] = (lambda k=k: pattern_tile(k))
    ROOM308["box%d" % k] = (lambda k=k: wooden_box(k))
for name, make in ROOM308.items():
    PICTURES["sprites/scene/cp2/%s.png" % name] = make
for kind in range(4):
    PICTURES["sprites/chapter1/screens/603/%d.png" % (60355 + kind)] = (lambda kind=kind: cushion(kind))
PICTURES["sprites/ui/tips_pic/cp2/28.png"] = lambda: hint_picture((120, 96, 70, 255), "28")

# room 307 (灵堂): the offerings room's puzzles
# the armillary dial's trigram ring: trigram n (先天 order, 1 乾 … 8 坤), its lines bottom to top
TRIGRAM_LINES = {1: (1, 1, 1), 2: (1, 1, 0), 3: (1, 0, 1), 4: (1, 0, 0), 5: (0, 1, 1), 6: (0, 1, 0), 7: (0, 0, 1),
                 8: (0, 0, 0)}


def trigram(n):
    cv = Canvas(64, 64, (0, 0, 0, 0))
    cv.circle(31.5, 31.5, 31, (120, 90, 50, 255))
    cv.circle(31.5, 31.5, 28, (200, 170, 110, 255))
    for row, solid in enumerate(TRIGRAM_LINES[n]):
        y = 40 - row * 11
        if solid:
            cv.rect(14, y, 50, y + 6, (40, 30, 20, 255))
        else:
            cv.rect(14, y, 28, y + 6, (40, 30, 20, 255))
            cv.rect(36, y, 50, y + 6, (40, 30, 20, 255))
    cv.label(str(n), 30, 52, 1, (90, 60, 30, 255))
    return cv


for n in range(1, 9):
    PICTURES["sprites/scene/cp2/hty_gua_%d.png" % n] = (lambda n=n: trigram(n))


def copper_coin():
    cv = Canvas(64, 64, (0, 0, 0, 0))
    cv.circle(31.5, 31.5, 31, (150, 95, 40, 255))
    cv.circle(31.5, 31.5, 27, (200, 140, 60, 255))
    cv.rect(24, 24, 40, 40, (150, 95, 40, 255))
    cv.rect(27, 27, 37, 37, (0, 0, 0, 0))
    return cv


def coin_face(index):
    """A character on a coin (the coin lock's pictures 22211-22222): its index large, its number small."""
    cv = Canvas(48, 48, (0, 0, 0, 0))
    cv.rect(4, 4, 44, 44, (250, 230, 170, 255))
    cv.label(str(index), (48 - text_width(str(index), 5)) // 2, 8, 5, (110, 40, 20, 255))
    cv.label(str(22211 + index), (48 - text_width(str(22211 + index), 1)) // 2, 38, 1, (110, 80, 40, 255))
    return cv


PICTURES["sprites/scene/cp2/coin.png"] = copper_coin


def lock_plate():
    cv = Canvas(48, 48, (0, 0, 0, 0))
    cv.rect(4, 4, 44, 44, (90, 80, 70, 255))
    cv.rect(7, 7, 41, 41, (150, 135, 110, 255))
    cv.circle(23.5, 20, 5, (50, 40, 30, 255))
    cv.rect(22, 22, 26, 34, (50, 40, 30, 255))
    return cv


PICTURES["sprites/scene/cp2/lock_plate.png"] = lock_plate
# the coffin's offerings (bag items): their icons
for number, (shape, colour) in {2033: ("photo", (200, 190, 150, 255)), 2037: ("matches", (200, 160, 60, 255)),
                                2038: ("photo", (150, 60, 50, 255)), 2039: ("key", (120, 120, 130, 255)),
                                2041: ("matches", (90, 130, 80, 255)), 2042: ("key", (190, 150, 60, 255)),
                                2053: ("photo", (80, 90, 140, 255)), 2054: ("matches", (160, 80, 120, 255))}.items():
    PICTURES["sprites/propicon/%d.png" % number] = (lambda s=shape, c=colour, n=number: icon(s, c, str(n)))
for i in range(12):
    PICTURES["sprites/chapter1/screens/222/%d.png" % (22211 + i)] = (lambda i=i: coin_face(i))
# ---- room 305, the storeroom: its backdrop and hint; the swappable lock's digits 1-9 (41311-41319), the
# vault door's two glyph sets (outer wheels 32711-32719, middle wheels 32721-32729), the mailbox reels'
# 25 symbols (60235-60259, five per reel), the birdcage lock's digits 1-8 (32311-32318); the padlock,
# the box lid and its button faces, the flowerpot's two marks and the table
PICTURES["sprites/scene/cp2/storeroom.png"] = lambda: background((95, 85, 70, 255), (50, 42, 34, 255), "STORE",
                                                                 floor((70, 60, 48, 255), 118))
PICTURES["sprites/ui/tips_pic/cp2/25.png"] = lambda: hint_picture((120, 100, 70, 255), "25")


def numbered_face(text, number, plate, face, ink):
    """A wheel or reel face: a plate with its label large, the picture's number small below."""
    cv = Canvas(48, 64, plate)
    cv.rect(2, 2, 46, 62, face)
    scale = 8 if len(text) == 1 else 5
    cv.label(text, (48 - text_width(text, scale)) // 2, 8 if len(text) == 1 else 16, scale, ink)
    cv.label(str(number), (48 - text_width(str(number), 1)) // 2, 56, 1, ink)
    return cv


def labelled_plate(w, h, fill, edge, text, ink):
    cv = Canvas(w, h, edge)
    cv.rect(2, 2, w - 2, h - 2, fill)
    scale = max(1, min(4, (w - 8) // max(1, text_width(text, 1))))
    centred_label(cv, text, (h - 5 * scale) // 2, scale, ink)
    return cv


for d in range(1, 10):
    PICTURES["sprites/chapter1/screens/413/%d.png" % (41310 + d)] = (
        lambda d=d: numbered_face(str(d), 41310 + d, (120, 90, 40, 255), (225, 195, 120, 255), (70, 45, 20, 255)))
for i, glyph in enumerate("ABCDEFGHI"):
    PICTURES["sprites/chapter1/screens/327/%d.png" % (32711 + i)] = (
        lambda i=i, g=glyph: numbered_face(g, 32711 + i, (60, 60, 70, 255), (170, 175, 185, 255), (30, 30, 40, 255)))
for i, glyph in enumerate("KLMNOPRST"):
    PICTURES["sprites/chapter1/screens/327/%d.png" % (32721 + i)] = (
        lambda i=i, g=glyph: numbered_face(g, 32721 + i, (60, 60, 70, 255), (200, 190, 150, 255), (30, 30, 40, 255)))
for reel, letter in enumerate("ABCDE"):
    for k in range(5):
        n = 60235 + reel * 5 + k
        PICTURES["sprites/chapter1/screens/602/%d.png" % n] = (
            lambda n=n, t=letter + str(k): numbered_face(t, n, (40, 70, 110, 255), (210, 220, 235, 255), (20, 40, 70, 255)))
for d in range(1, 9):
    PICTURES["sprites/chapter1/screens/323/%d.png" % (32310 + d)] = (
        lambda d=d: numbered_face(str(d), 32310 + d, (90, 70, 50, 255), (230, 215, 170, 255), (60, 40, 20, 255)))
PICTURES["sprites/scene/cp2/padlock.png"] = lambda: labelled_plate(64, 72, (150, 120, 60, 255), (90, 70, 30, 255), "LOCK",
                                                                   (60, 40, 10, 255))
PICTURES["sprites/scene/cp2/box_lid.png"] = lambda: labelled_plate(120, 60, (140, 95, 55, 255), (80, 50, 25, 255), "LID",
                                                                   (250, 230, 200, 255))
for k, text in enumerate(("A", "B", "C")):
    PICTURES["sprites/scene/cp2/box_face%d.png" % k] = (
        lambda t=text: labelled_plate(40, 40, (235, 220, 190, 255), (120, 90, 50, 255), t, (90, 60, 30, 255)))
for k, text in enumerate(("X", "O")):
    PICTURES["sprites/scene/cp2/pot_mark%d.png" % k] = (
        lambda t=text: labelled_plate(32, 32, (120, 170, 90, 255), (60, 100, 40, 255), t, (250, 250, 240, 255)))
PICTURES["sprites/scene/cp2/pot_table.png"] = lambda: labelled_plate(120, 48, (150, 110, 70, 255), (90, 60, 35, 255), "TABLE",
                                                                     (250, 235, 210, 255))
# room 304 (画室): its backdrop and hint picture, then each puzzle's pictures
PICTURES["sprites/scene/cp2/atelier.png"] = lambda: background((150, 130, 110, 255), (70, 60, 50, 255), "ATELIER",
                                                                floor((90, 75, 60, 255), 120))
PICTURES["sprites/ui/tips_pic/cp2/24.png"] = lambda: hint_picture((130, 110, 90, 255), "24")

# the tangram's pieces by kind: (outline, width and height in pixels, colour); a zone is the same outline
# paler, so the figure shows whole once the zones are opaque
TANGRAM_KINDS = {1: ("triangle", 120, 60, (200, 70, 60, 255)), 2: ("square", 60, 60, (220, 180, 60, 255)),
                 3: ("parallelogram", 100, 50, (80, 160, 90, 255)), 4: ("triangle", 70, 36, (70, 110, 190, 255)),
                 5: ("triangle", 90, 46, (150, 90, 170, 255))}


def tangram_piece(kind, zone):
    """A piece's outline, opaque inside and clear outside (it takes the pointer only where opaque)."""
    outline, w, h, colour = TANGRAM_KINDS[kind]
    if zone:
        colour = tuple((c + 255) // 2 for c in colour[:3]) + (255,)
    cv = Canvas(w, h, (0, 0, 0, 0))
    for y in range(h):
        for x in range(w):
            up = (h - 1 - y) / max(1, h - 1)  # 0 at the bottom row, 1 at the top
            if outline == "triangle":
                inside = abs(x + 0.5 - w / 2) <= (w / 2) * (1 - up)
            elif outline == "parallelogram":
                shift = w * 0.25 * up
                inside = shift <= x + 0.5 <= w * 0.75 + shift
            else:
                inside = True
            if inside:
                cv.put(x, y, colour)
    label = str(kind)
    cv.label(label, (w - text_width(label, 2)) // 2, h // 2, 2, (40, 30, 20, 255))
    return cv


for kind in TANGRAM_KINDS:
    PICTURES["sprites/puzzles/tangram/shape%d.png" % kind] = (lambda k=kind: tangram_piece(k, False))
    PICTURES["sprites/puzzles/tangram/zone%d.png" % kind] = (lambda k=kind: tangram_piece(k, True))

# the circular picture: two rings of six wedges around a centre, in canvas units; a wedge picture is
# drawn pointing right (its holder turns it into its sector), one pixel for four canvas units
CIRCLE_R1, CIRCLE_R2, CIRCLE_R3 = 80, 300, 515
CIRCLE_ANGLES = (60, 0, -60, -120, 180, 120)
CIRCLE_BOX = {"inner": (68, 300, 150), "outer": (259, 515, 258)}  # x from, x to, half height


def circle_colour(piece):
    hue = (piece - 1) % 6 / 6
    r, g, b = (max(0.0, min(1.0, abs(hue * 6 - k) - 1)) for k in (3, 2, 4))
    lift = 90 if piece <= 6 else 40
    return (round(r * 150) + lift, round((1 - g) * 150) + lift, round((1 - b) * 150) + lift, 255)


def circle_wedge(which, colour, text, outline=False):
    x0, x1, half = CIRCLE_BOX[which]
    r_in, r_out = (CIRCLE_R1, CIRCLE_R2) if which == "inner" else (CIRCLE_R2, CIRCLE_R3)
    w, h = (x1 - x0) // 4, 2 * half // 4
    cv = Canvas(w, h, (0, 0, 0, 0))
    for j in range(h):
        for i in range(w):
            x, y = x0 + (i + 0.5) * 4, half - (j + 0.5) * 4
            r, a = math.hypot(x, y), abs(math.degrees(math.atan2(y, x)))
            if r_in <= r <= r_out and a <= 30:
                edge = r - r_in < 8 or r_out - r < 8 or 30 - a < 8 * 57.3 / r
                if not outline or edge:
                    cv.put(i, j, colour)
    if text:
        cx = ((r_in + r_out) / 2 - x0) / 4
        cv.label(text, int(cx - text_width(text, 2) / 2), h // 2 - 5, 2, (30, 25, 20, 255))
    return cv


def circle_whole():
    """The picture made whole: every piece's colour in its own sector."""
    size = 2 * CIRCLE_R3 // 8
    cv = Canvas(size, size, (0, 0, 0, 0))
    for j in range(size):
        for i in range(size):
            x, y = (i + 0.5) * 8 - CIRCLE_R3, CIRCLE_R3 - (j + 0.5) * 8
            r, a = math.hypot(x, y), math.degrees(math.atan2(y, x))
            if r > CIRCLE_R3:
                continue
            if r < CIRCLE_R1:
                cv.put(i, j, (240, 230, 200, 255))
                continue
            sector = min(range(6), key=lambda k: abs((a - CIRCLE_ANGLES[k] + 180) % 360 - 180)) + 1
            cv.put(i, j, circle_colour(sector if r < CIRCLE_R2 else sector + 6))
    centred_label(cv, "WHOLE", size // 2 - 2, 1, (60, 50, 40, 255))
    return cv


for piece in range(1, 13):
    circle_ring = "inner" if piece <= 6 else "outer"
    PICTURES["sprites/puzzles/circle/face%d.png" % piece] = (lambda p=piece, r=circle_ring: circle_wedge(r, circle_colour(p), str(p)))
    PICTURES["sprites/puzzles/circle/back%d.png" % piece] = (lambda p=piece, r=circle_ring: circle_wedge(r, (70, 70, 80, 255), "B"))
PICTURES["sprites/puzzles/circle/frame_inner.png"] = lambda: circle_wedge("inner", (255, 230, 90, 255), "", True)
PICTURES["sprites/puzzles/circle/frame_outer.png"] = lambda: circle_wedge("outer", (255, 230, 90, 255), "", True)
PICTURES["sprites/puzzles/circle/center.png"] = lambda: circle_centre()


def circle_centre():
    cv = Canvas(40, 40, (0, 0, 0, 0))
    cv.circle(19.5, 19.5, 19.5, (240, 230, 200, 255))
    return cv


PICTURES["sprites/puzzles/circle/whole.png"] = circle_whole

# the colour wheels (folder 611): six colours; a sector is a 60-degree wedge pointing right (its holder
# turns it), plain (61131 + c) or at an overlap (61141 + c, its outer half paler); a patch where
# colours x and y meet is a disc of the two halves (61101 + c for one colour, base(m) + M for m < M)
WHEEL_COLOURS = ((210, 50, 50, 255), (230, 140, 40, 255), (230, 210, 60, 255), (70, 170, 80, 255),
                 (60, 110, 200, 255), (150, 70, 170, 255))


def wheel_sector(colour, overlap):
    size = 48
    cv = Canvas(size, size, (0, 0, 0, 0))
    for j in range(size):
        for i in range(size):
            x, y = i + 0.5, size / 2 - (j + 0.5)
            r, a = math.hypot(x, y), abs(math.degrees(math.atan2(y, x)))
            if r <= size and a <= 30:
                c = WHEEL_COLOURS[colour]
                if overlap and r > size / 2:
                    c = tuple((v + 255) // 2 for v in c[:3]) + (255,)
                cv.put(i, j, c)
    cv.label(str(colour), 30, size // 2 - 2, 1, (30, 25, 20, 255))
    return cv


def wheel_patch(x, y, number):
    cv = Canvas(30, 30, (0, 0, 0, 0))
    for j in range(30):
        for i in range(30):
            if (i - 14.5) ** 2 + (j - 14.5) ** 2 <= 15 * 15:
                cv.put(i, j, WHEEL_COLOURS[x if i < 15 else y])
    text = str(number)[-2:]
    cv.label(text, (30 - text_width(text, 1)) // 2, 12, 1, (255, 255, 255, 255))
    return cv


for c in range(6):
    PICTURES["sprites/chapter1/screens/611/%d.png" % (61131 + c)] = (lambda c=c: wheel_sector(c, False))
    PICTURES["sprites/chapter1/screens/611/%d.png" % (61141 + c)] = (lambda c=c: wheel_sector(c, True))
    PICTURES["sprites/chapter1/screens/611/%d.png" % (61101 + c)] = (lambda c=c: wheel_patch(c, c, 61101 + c))
for m, base in enumerate((61106, 61110, 61113, 61115, 61116)):
    for big in range(m + 1, 6):
        PICTURES["sprites/chapter1/screens/611/%d.png" % (base + big)] = (lambda m=m, b=big, n=base + big: wheel_patch(m, b, n))

# ---- room 314 (水榭): its backdrop and hint picture; the maze's disc and coin
PICTURES["sprites/scene/cp2/pavilion.png"] = lambda: background((70, 110, 120, 255), (30, 55, 60, 255), "PAVILION",
                                                                floor((45, 75, 80, 255), 118))
PICTURES["sprites/ui/tips_pic/cp2/34.png"] = lambda: hint_picture((70, 120, 130, 255), "34")


def pavilion_disc(size, fill, rim):
    cv = Canvas(size, size, (0, 0, 0, 0))
    cv.circle((size - 1) / 2, (size - 1) / 2, size / 2, rim)
    cv.circle((size - 1) / 2, (size - 1) / 2, size / 2 - 3, fill)
    return cv


def pavilion_coin():
    cv = pavilion_disc(28, (230, 190, 60, 255), (150, 110, 20, 255))
    cv.rect(11, 11, 17, 17, (150, 110, 20, 255))
    return cv


PICTURES["sprites/scene/cp2/maze_disc.png"] = lambda: pavilion_disc(130, (70, 60, 50, 255), (150, 120, 80, 255))
PICTURES["sprites/scene/cp2/maze_coin.png"] = pavilion_coin


def pavilion_ring(size, colour, width):
    cv = pavilion_disc(size, (0, 0, 0, 0), colour)
    cv.circle((size - 1) / 2, (size - 1) / 2, size / 2 - width, (0, 0, 0, 0))
    return cv


# the peg board's peg, its selection ring and a hole
PICTURES["sprites/scene/cp2/peg.png"] = lambda: pavilion_disc(40, (200, 150, 80, 255), (120, 80, 30, 255))
PICTURES["sprites/scene/cp2/peg_mark.png"] = lambda: pavilion_ring(48, (250, 240, 120, 255), 4)
PICTURES["sprites/scene/cp2/peg_hole.png"] = lambda: pavilion_disc(34, (25, 30, 35, 255), (90, 100, 110, 255))


def pavilion_brush():
    cv = Canvas(48, 48, (0, 0, 0, 0))
    cv.rect(6, 20, 30, 28, (120, 80, 40, 255))
    cv.circle(36, 24, 10, (30, 30, 30, 255))
    return cv


# the one-stroke drawing's stone cell, its mark and the brush that runs along the stroke
PICTURES["sprites/scene/cp2/stroke_cell.png"] = lambda: pavilion_disc(64, (190, 180, 150, 255), (110, 100, 80, 255))
PICTURES["sprites/scene/cp2/stroke_mark.png"] = lambda: pavilion_ring(72, (200, 60, 40, 255), 6)
PICTURES["sprites/scene/cp2/stroke_brush.png"] = pavilion_brush

# ---------------------------------------------------------------------------- sounds

RATE = 16000


def tone(freqs, seconds, volume=0.4, decay=3.0):
    """Notes played one after another, each a sine with a soft attack and an exponential decay."""
    out = []
    each = seconds / len(freqs)
    for f in freqs:
        n = int(each * RATE)
        for i in range(n):
            t = i / RATE
            env = min(1.0, t * 80) * math.exp(-decay * t / each)
            v = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)
            out.append(int(max(-1, min(1, v * volume * env)) * 32767))
    return out


def noise_burst(seconds, volume=0.3):
    state, out = 12345, []
    n = int(seconds * RATE)
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        env = math.exp(-6 * i / n)
        out.append(int(((state / 0x7FFFFFFF) * 2 - 1) * volume * env * 32767))
    return out


C4, D4, E4, G4, A4, C5, D5, E5, G5 = 262, 294, 330, 392, 440, 523, 587, 659, 784
SOUNDS = {
    # the login screen and the interface (base archive)
    "sound/common/BGM-Login.mp3": lambda: tone([E4, G4, A4, G4, E4, D4, E4, C4], 3.2, 0.3, 1.5),
    "sound/common/huilaoye.mp3": lambda: tone([C4, E4, G4, E4], 2.0, 0.25, 1.2),
    "sound/common/Rain.mp3": lambda: noise_burst(1.5, 0.08),
    "sound/common/Startgame.mp3": lambda: tone([C5, E5, G5], 0.45),
    "sound/common/Setting_UI2.mp3": lambda: tone([A4], 0.12),
    "sound/common/select_things.mp3": lambda: tone([E5], 0.12),
    "sound/common/Get_things.mp3": lambda: tone([G4, C5, E5], 0.4),
    "sound/common/Turn_page2.mp3": lambda: noise_burst(0.2, 0.2),
    "sound/common/Pingfeng_change.mp3": lambda: noise_burst(0.3, 0.15),
    # chapter 1
    "sound/cp0/BGM-Study.mp3": lambda: tone([A4, E4, C4, E4, A4, G4], 3.0, 0.25, 1.5),
    "sound/cp0/BGM-Courtyard.mp3": lambda: tone([G4, A4, C5, A4, G4, E4], 3.0, 0.25, 1.5),
    "sound/cp0/BGM-Attic.mp3": lambda: tone([D4, A4, D4, G4], 3.0, 0.22, 1.5),
    "sound/cp0/Door_open.mp3": lambda: tone([D4, C4], 0.3),
    "sound/cp0/Drawer_open.mp3": lambda: noise_burst(0.25, 0.25),
    "sound/cp0/Chest_open.mp3": lambda: tone([C4, G4], 0.5),
    # chapter 2
    "sound/cp1/BGM-Hall.mp3": lambda: tone([E4, D4, C4, D4, E4, E4], 3.0, 0.25, 1.5),
    "sound/cp1/BGM-Lamp.mp3": lambda: tone([C4, D4, C4], 3.0, 0.2, 1.2),
    "sound/cp1/BGM-LampLit.mp3": lambda: tone([C5, G4, E5, D5, C5], 3.0, 0.22, 1.5),
    "sound/cp1/Match_strike.mp3": lambda: noise_burst(0.3, 0.3),
    # chapter 3
    "sound/cp2/BGM-Chamber.mp3": lambda: tone([D4, E4, D4, A4, G4, D4], 3.0, 0.22, 1.5),
    "sound/cp2/Metal_lock.mp3": lambda: tone([G5, D5], 0.15, 0.3),
    "sound/cp2/Minigame-MoveStone.mp3": lambda: noise_burst(0.5, 0.25),
    # the library (room 303) and its trigram disc
    "sound/cp2/BGM-Library.mp3": lambda: tone([A4, C5, E5, C5, A4, G4], 3.0, 0.22, 1.5),
    "sound/cp2/Minigame-Click_Bagua.mp3": lambda: tone([E5], 0.1, 0.3),
    "sound/cp2/Minigame-Bagua_change.mp3": lambda: tone([C5, G4], 0.2, 0.3),
    "sound/cp2/cloth.mp3": lambda: noise_burst(0.6, 0.15),
    "sound/cp2/Minigame-Revolve_Bagua2.mp3": lambda: tone([C4, E4, G4, C5, E5], 1.5, 0.3, 1.5),
    # the picture board
    "sound/cp2/Minigame-Puzzle.mp3": lambda: tone([G4, C5], 0.2, 0.3),
    "sound/cp2/Minigame-Table_over.mp3": lambda: tone([C5, E5, G5, E5, C5], 1.0, 0.25, 1.5),
    "sound/cp2/Minigame-Fanzi.mp3": lambda: noise_burst(0.2, 0.2),
}
# room 315's puzzles: the needle, the shrine's bird calls, the gas-room wheel, the spring pins, the flowers
SOUNDS.update({
    "sound/cp2/Fengzhen.mp3": lambda: tone([E5, G5], 0.2, 0.25),
})
# bird call n: a chirp of n short notes
for n in range(1, 8):
    SOUNDS["sound/cp2/Bird%d.mp3" % n] = (lambda n=n: tone([G5 if i % 2 == 0 else E5 for i in range(n)], 0.1 * n, 0.25))
SOUNDS.update({
    "sound/cp2/Minigame-spring.mp3": lambda: tone([C5, G4], 0.3, 0.25),
    "sound/cp2/Open_wooden_door.mp3": lambda: noise_burst(0.6, 0.2),
    "sound/cp2/CangMen.mp3": lambda: noise_burst(1.0, 0.15),
    "sound/cp2/Minigame-Flower.mp3": lambda: tone([C5, E5], 0.25, 0.2),
    "sound/cp2/Butterfly_light.mp3": lambda: tone([C5, E5, G5, C5 * 2], 0.8, 0.25),
})
# room 312's puzzles: the ghost lanterns, the tilting board, the marbles
SOUNDS.update({
    "sound/cp2/BGM-Yinhundeng.mp3": lambda: tone([A4 / 2, C4, A4 / 2, E4, D4, A4 / 2], 3.0, 0.2, 1.2),
    "sound/cp2/Minigame-Guihuo.mp3": lambda: tone([E5, G5], 0.3, 0.2),
    "sound/cp2/Little_fire.mp3": lambda: tone([C5, E5, G5, C5 * 2], 0.4, 0.25),
    "sound/cp2/Minigame-Guitulian.mp3": lambda: noise_burst(0.8, 0.45),
    "sound/cp2/Minigame-metal_revolve.mp3": lambda: noise_burst(0.4, 0.2),
    "sound/cp2/Minigame-ball_change.mp3": lambda: tone([G4, C5, E5, G5], 0.8, 0.25),
    "sound/cp2/Minigame-crow2.mp3": lambda: tone([D4, C4], 0.5, 0.35),
    "sound/cp2/Minigame-pigeon.mp3": lambda: tone([E4, G4, E4], 0.6, 0.3),
    "sound/cp2/Minigame-canary.mp3": lambda: tone([E5 * 2, G5 * 2, E5 * 2, G5 * 2], 0.5, 0.2),
    "sound/cp2/Minigame-ball_fall.mp3": lambda: tone([C4 / 2], 0.15, 0.4),
    "sound/cp2/Minigame-ball_move.mp3": lambda: noise_burst(1.0, 0.06),
    "sound/cp2/Change_cup.mp3": lambda: tone([C5, G5], 0.3, 0.3),
    "sound/cp2/Applause.mp3": lambda: noise_burst(1.5, 0.25),
    "sound/cp2/Minigame-chopstick.mp3": lambda: tone([G5 * 2], 0.08, 0.35),
    "sound/cp2/Minigame-Marbles.mp3": lambda: tone([E5 * 2, C5 * 2], 0.1, 0.3),
})
# room 308's puzzles: the mouth patterns, the cushions, the boxes, the fires
SOUNDS.update({
    "sound/cp2/Minigame-change_putuan.mp3": lambda: noise_burst(0.25, 0.15),
    "sound/cp2/Minigame-wood_move.mp3": lambda: noise_burst(0.45, 0.25),
    "sound/cp2/Open_woodenbox.mp3": lambda: tone([G4, C5, E5], 0.6, 0.25),
    "sound/cp2/Minigame-Watering.mp3": lambda: noise_burst(0.8, 0.1),
    "sound/cp2/Minigame-Steam2.mp3": lambda: noise_burst(1.2, 0.06),
})
# room 305's puzzles: the swappable lock's glow, the mailbox, the birdcage padlock, the box lid, the flowerpot
SOUNDS.update({
    "sound/cp2/Minigame-Bead_light.mp3": lambda: tone([E5, G5, C5 * 2], 0.5, 0.25),
    "sound/cp2/Mailbox_open.mp3": lambda: tone([D5, A4], 0.4, 0.3),
    "sound/cp2/Open_lock.mp3": lambda: tone([G4, D5, G5], 0.4, 0.3),
    "sound/cp2/Boxopen.mp3": lambda: noise_burst(0.5, 0.2),
    "sound/cp2/Minigame-nail.mp3": lambda: tone([A4 * 2], 0.08, 0.25),
})
# room 304's puzzles: the circular picture's flip, the colour wheels' turn (the tangram's snap and
# applause are room 303's and 312's)
SOUNDS.update({
    "sound/cp2/Minigame-change_color.mp3": lambda: tone([A4, E5], 0.15, 0.25),
    "sound/cp2/Card1.mp3": lambda: noise_burst(0.25, 0.2),
})
# one murmur per dubbed dialogue line, pitched by its speaker
for line, pitch in ((50001, A4), (50002, A4), (50003, A4), (50004, A4), (50005, A4), (50006, D4), (50007, A4),
                    (50008, A4), (50009, A4)):
    SOUNDS["sound/cp0/%d.mp3" % line] = (lambda p=pitch: tone([p, p * 1.12, p], 0.5, 0.2))
for line, pitch in ((50101, D4), (50102, A4), (50103, D4), (50104, A4), (50105, A4), (50106, A4), (50107, D4)):
    SOUNDS["sound/cp1/%d.mp3" % line] = (lambda p=pitch: tone([p, p * 1.12, p], 0.5, 0.2))


# ---------------------------------------------------------------------------- room 310, the picture frame
# Every picture the frame's template names (scripts/make_frame_template.py writes it) is a plate with
# its name; the hints of the frame's stages; the frame's clips and music.
FONT.update({"J": "001001001101010", "X": "101101010101101", "Z": "111001010100111", "+": "000010111010000"})
FRAME_TEMPLATE = os.path.join(ROOT, "prefabs", "scenes", "cp2", "Gorogoa.prefab")


def frame_sprites():
    import json
    names = set()

    def walk(node):
        for c in node.get("components", []):
            sprite = c.get("fields", {}).get("sprite")
            if isinstance(sprite, str) and sprite.startswith("scene/cp2/frame_"):
                names.add(sprite[len("scene/cp2/"):])
        for child in node.get("children", []):
            walk(child)

    with open(FRAME_TEMPLATE, encoding="utf-8") as f:
        walk(json.load(f))
    return sorted(names)


def frame_picture(name):
    """A plate in a colour of its own with the picture's name (a panel: its card and letter)."""
    key = name[len("frame_"):]
    if key == "bg":
        return background((46, 40, 52, 255), (24, 20, 28, 255), "FRAME")
    if key == "border":
        cv = Canvas(96, 96, (112, 78, 40, 255))
        cv.rect(4, 4, 92, 92, (140, 100, 54, 255))
        return cv
    if key.startswith("panel_"):
        card, panel = int(key[6:8]), key[8:].upper()
        cv = Canvas(86, 42, (70 + card * 8, 90, 150 - card * 5, 255) if panel == "A" else (150 - card * 5, 110, 70 + card * 8, 255))
        centred_label(cv, "%d %s" % (card, panel), 16, 2, (255, 255, 255, 200))
        return cv
    if key.startswith("layer_"):
        cv = Canvas(86, 42, (255, 255, 255, 70) if key == "layer_in" else (20, 20, 20, 90))
        centred_label(cv, key[6:].upper(), 16, 2, (255, 255, 255, 230))
        return cv
    label = {"title": "PICTURE FRAME"}.get(key, key.upper())
    hue = sum(ord(c) * (i + 1) for i, c in enumerate(key))
    colour = (60 + hue % 150, 60 + (hue // 7) % 150, 60 + (hue // 49) % 150, 255)
    width = max(28, text_width(label, 1) + 6)
    cv = Canvas(width, 28, colour)
    cv.rect(1, 1, width - 1, 27, (255, 255, 255, 40))
    centred_label(cv, label, 11, 1, (255, 255, 255, 255))
    return cv


PICTURES["sprites/scene/cp2/gallery.png"] = lambda: background((64, 58, 70, 255), (34, 30, 38, 255), "GALLERY", floor((48, 42, 40, 255), 120))
for sprite in frame_sprites():
    PICTURES["sprites/scene/cp2/%s.png" % sprite] = (lambda sprite=sprite: frame_picture(sprite))
for n in [30] + list(range(222, 247)):
    PICTURES["sprites/ui/tips_pic/cp2/%d.png" % n] = (lambda n=n: hint_picture((90 + (n * 37) % 120, 80, 110, 255), str(n)))
for clip, make in (
        ("BGM-Chapter3", lambda: tone([A4, C5, E5, D5, C5, A4], 3.0, 0.22, 1.5)),
        ("Ji_ang", lambda: tone([D4, D4, A4, D4], 2.0, 0.25, 1.2)),
        ("Sea", lambda: noise_burst(1.5, 0.08)),
        ("Put_chair", lambda: noise_burst(0.3, 0.25)), ("Jingju", lambda: tone([E5, G5, E5], 0.5)),
        ("Prison", lambda: tone([C4, C4], 0.4)), ("Friction", lambda: noise_burst(0.4, 0.2)),
        ("Rock", lambda: noise_burst(0.5, 0.3)), ("Lady_cry", lambda: tone([A4, G4, E4], 0.8, 0.2)),
        ("Baby", lambda: tone([E5, D5], 0.4, 0.2)), ("Tree", lambda: noise_burst(0.6, 0.15)),
        ("Rice", lambda: noise_burst(0.25, 0.2)), ("Scene-Open_door", lambda: tone([D4, C4], 0.4)),
        ("Fall_water", lambda: noise_burst(0.5, 0.15)), ("Throw_paper", lambda: noise_burst(0.2, 0.2)),
        ("Suitcase", lambda: tone([G4, C4], 0.3)), ("Leaf_fall", lambda: noise_burst(0.4, 0.1)),
        ("Laugh2", lambda: tone([G5, E5, G5, E5], 0.6, 0.2)), ("Zhazhen", lambda: tone([C5, G4], 0.3)),
        ("Laugh", lambda: tone([E5, C5, E5, C5], 0.6, 0.2)), ("Fall", lambda: tone([G4, D4], 0.3)),
        ("Match", lambda: noise_burst(0.3, 0.3)), ("Fall2", lambda: tone([E4, C4, G4 / 2], 0.6))):
    SOUNDS["sound/cp2/%s.mp3" % clip] = make

# ---------------------------------------------------------------------------- room 306, the gear room
# Its backdrop and hint; the five-element stones (element e, normal and pressed: wood, fire, water,
# metal, earth), the bead rings' beads (0 plain, 1-4 numbered); the rings' and stones' sounds.
PICTURES["sprites/scene/cp2/gears.png"] = lambda: background((66, 60, 74, 255), (34, 30, 40, 255), "GEARS", floor((50, 44, 52, 255), 120))
PICTURES["sprites/ui/tips_pic/cp2/26.png"] = lambda: hint_picture((100, 90, 130, 255), "26")


def element_stone(name, colour, pressed):
    cv = Canvas(40, 40, (0, 0, 0, 0))
    cv.circle(19.5, 19.5, 19, (40, 30, 20, 255) if pressed else (230, 220, 200, 255))
    cv.circle(19.5, 19.5, 16, tuple(c // 2 for c in colour[:3]) + (255,) if pressed else colour)
    cv.label(name, (40 - text_width(name, 1)) // 2, 17, 1, (255, 255, 255, 255))
    return cv


def bead(number):
    cv = Canvas(32, 32, (0, 0, 0, 0))
    cv.circle(15.5, 15.5, 15, (90, 70, 40, 255))
    cv.circle(15.5, 15.5, 13, (200, 170, 110, 255) if number else (150, 140, 120, 255))
    if number:
        cv.label(str(number), 14, 13, 1, (60, 30, 10, 255))
    return cv


for e, (name, colour) in enumerate((("WOOD", (60, 140, 60, 255)), ("FIRE", (190, 60, 40, 255)), ("WATER", (50, 90, 170, 255)),
                                    ("METAL", (150, 150, 160, 255)), ("EARTH", (150, 110, 50, 255)))):
    PICTURES["sprites/scene/cp2/wuxing_%d.png" % e] = (lambda name=name, colour=colour: element_stone(name, colour, False))
    PICTURES["sprites/scene/cp2/wuxing_%d_down.png" % e] = (lambda name=name, colour=colour: element_stone(name, colour, True))
for n in range(5):
    PICTURES["sprites/scene/cp2/bead_%d.png" % n] = (lambda n=n: bead(n))
SOUNDS.update({
    "sound/cp2/Minigame-5-Gamelock1.mp3": lambda: tone([C4, G4], 0.4, 0.3),
    "sound/cp2/Minigame-5-Gamelock2.mp3": lambda: tone([G4, C5], 0.2, 0.3),
    "sound/cp2/Minigame-Rovolve_Bagua.mp3": lambda: tone([C5, E5, G5, C5 * 2], 1.0, 0.25, 1.5),
    "sound/cp2/Minigame-Wuxing_stone.mp3": lambda: noise_burst(0.25, 0.2),
    "sound/cp2/Open_coffin.mp3": lambda: tone([C4, D4, C4 / 2], 1.2, 0.25, 1.2),
})


# ---------------------------------------------------------------------------- room 311 (钟鼓楼)
# the season board, the bells and drums, the planchette and the cards: the room's backdrop, the
# hints the seasons finish, the card faces and number plates the cards load by number, the sounds
PICTURES["sprites/scene/cp2/tower.png"] = lambda: background((84, 62, 48, 255), (44, 32, 26, 255), "TOWER",
                                                             floor((60, 44, 34, 255), 122))
for n, c in ((114, (150, 180, 110, 255)), (117, (90, 150, 170, 255)), (123, (190, 130, 70, 255))):
    PICTURES["sprites/ui/tips_pic/cp2/%d.png" % n] = (lambda c=c, n=n: hint_picture(c, str(n)))


def card_face(number, suit, colour):
    """A card of the twenty-one deck: the back (suit 0) is a lattice; a face carries its suit letter."""
    cv = Canvas(48, 68, (250, 246, 236, 255))
    cv.rect(0, 0, 48, 2, colour)
    cv.rect(0, 66, 48, 68, colour)
    cv.rect(0, 0, 2, 68, colour)
    cv.rect(46, 0, 48, 68, colour)
    if suit == 0:
        cv.rect(4, 4, 44, 64, colour)
        for y in range(8, 62, 8):
            cv.rect(6, y, 42, y + 2, (250, 246, 236, 255))
    else:
        cv.label("SHCD"[suit - 1], 18, 28, 4, colour)
    cv.label(str(number), (48 - text_width(str(number), 1)) // 2, 61, 1, (90, 80, 70, 255))
    return cv


def number_plate(value, number):
    cv = Canvas(24, 32, (0, 0, 0, 0))
    cv.label(str(value), 6, 4, 4, (40, 30, 30, 255))
    cv.label(str(number), (24 - text_width(str(number), 1)) // 2, 26, 1, (120, 100, 90, 255))
    return cv


# the cards' pictures: 23310 the back, 23311-23314 the four suits, 23321-23326 the numbers 1-6
for suit, colour in enumerate(((120, 40, 40, 255), (40, 40, 40, 255), (190, 40, 40, 255), (40, 90, 60, 255),
                               (190, 120, 30, 255))):
    PICTURES["sprites/chapter1/screens/233/%d.png" % (23310 + suit)] = (lambda s=suit, c=colour: card_face(23310 + s, s, c))
for value in range(1, 7):
    PICTURES["sprites/chapter1/screens/233/%d.png" % (23320 + value)] = (lambda v=value: number_plate(v, 23320 + v))

SOUNDS.update({
    "sound/cp2/Minigame-Move_chess.mp3": lambda: tone([C5], 0.12, 0.3),
    "sound/cp2/Minigame-Change_season.mp3": lambda: tone([C5, E5, G5, C5 * 2], 0.8, 0.25),
    "sound/cp2/Bell.mp3": lambda: tone([A4 * 2, E5], 0.6, 0.3, 1.5),
    "sound/cp2/Drum.mp3": lambda: tone([C4 / 2, C4 / 2], 0.3, 0.45, 6.0),
    "sound/cp2/Blow_bell.mp3": lambda: tone([E5, G5, C5 * 2], 1.2, 0.3, 1.5),
    "sound/cp2/Minigame-Huasha.mp3": lambda: noise_burst(0.4, 0.12),
    "sound/cp2/Fujitable_shake.mp3": lambda: noise_burst(0.8, 0.2),
    "sound/cp2/Minigame-Playing_card.mp3": lambda: noise_burst(0.1, 0.2),
})

# room 314's puzzles: the maze's coin, the pegs, the drawing's brush, the drops and the stones (the maze's
# turn and the pegs' applause are room 303's and 312's)
SOUNDS.update({
    "sound/cp2/Minigame-Coin_move.mp3": lambda: tone([E5, G5], 0.3, 0.2),
    "sound/cp2/Minigame-Chess.mp3": lambda: tone([G4, C5], 0.15, 0.3),
    "sound/cp2/Minigame-coin.mp3": lambda: tone([E5, A4 * 2], 0.12, 0.25),
})
# ---------------------------------------------------------------------------- room 313 (后院)
# the back yard: the anvil's hammers, spots and sparks; the gems and the dominoes' faces (32621 + i the
# front of tile i, 32631 + i its back); the slingshot, its stone and the bird on its perches; the
# boat's gauge, the boat and the reeds it passes
PICTURES["sprites/scene/cp2/yard.png"] = lambda: background((96, 120, 96, 255), (52, 66, 50, 255), "YARD",
                                                           floor((80, 70, 52, 255), 116))
PICTURES["sprites/ui/tips_pic/cp2/33.png"] = lambda: hint_picture((90, 120, 80, 255), "33")


def yard_hammer(head_right):
    cv = Canvas(70, 14, (0, 0, 0, 0))
    cv.rect(0, 5, 70, 9, (120, 84, 50, 255))
    x0 = 52 if head_right else 0
    cv.rect(x0, 0, x0 + 18, 14, (80, 80, 88, 255))
    cv.rect(x0 + 2, 2, x0 + 16, 12, (120, 120, 130, 255))
    return cv


def yard_domino(i, back):
    """Tile i of the dominoes: the front shows its number of pips, the back a carved lattice."""
    cv = Canvas(40, 72, (60, 40, 20, 255))
    cv.rect(2, 2, 38, 70, (240, 232, 210, 255) if not back else (150, 60, 50, 255))
    if back:
        for y in range(8, 62, 10):
            cv.rect(6, y, 34, y + 3, (210, 170, 90, 255))
        cv.rect(18, 6, 22, 66, (210, 170, 90, 255))
    else:
        cv.rect(4, 35, 36, 37, (60, 40, 20, 255))
        pips = i + 1
        for k in range(pips):
            x, y = 10 + (k % 3) * 10, 8 + (k // 3) * 8 + (28 if k >= 6 else 0)
            cv.circle(x, y, 2.5, (170, 30, 30, 255))
    n = str(32631 + i if back else 32621 + i)
    cv.label(n, (40 - text_width(n, 1)) // 2, 64, 1, (40, 30, 20, 255))
    return cv


def yard_bird():
    """The pigeon, facing left at scale x 1."""
    cv = Canvas(64, 48, (0, 0, 0, 0))
    cv.circle(34, 26, 15, (150, 150, 170, 255))
    cv.circle(18, 18, 9, (150, 150, 170, 255))
    cv.rect(5, 17, 11, 20, (230, 170, 40, 255))
    cv.put(16, 16, (20, 20, 20, 255))
    cv.rect(46, 20, 62, 30, (120, 120, 140, 255))
    cv.rect(28, 40, 30, 47, (230, 170, 40, 255))
    cv.rect(38, 40, 40, 47, (230, 170, 40, 255))
    return cv


def yard_slingshot():
    cv = Canvas(48, 64, (0, 0, 0, 0))
    cv.rect(21, 30, 27, 64, (120, 80, 40, 255))
    for y in range(0, 32):
        cv.rect(4 + y // 3, y, 10 + y // 3, y + 1, (120, 80, 40, 255))
        cv.rect(38 - y // 3, y, 44 - y // 3, y + 1, (120, 80, 40, 255))
    return cv


def yard_boat():
    cv = Canvas(48, 80, (0, 0, 0, 0))
    for y in range(80):
        half = int(20 * math.sin(math.pi * (y + 4) / 88))
        cv.rect(24 - half, y, 24 + half, y + 1, (140, 90, 50, 255))
    cv.rect(14, 30, 34, 50, (90, 60, 30, 255))
    cv.rect(0, 38, 48, 41, (200, 170, 110, 255))
    return cv


def yard_reed():
    cv = Canvas(32, 64, (0, 0, 0, 0))
    for x in (8, 16, 24):
        cv.rect(x - 1, 12, x + 1, 64, (70, 120, 50, 255))
        cv.rect(x - 2, 4, x + 2, 16, (130, 90, 50, 255))
    return cv


YARD = {
    "forge_anvil": lambda: labelled_plate(96, 72, (70, 70, 78, 255), (40, 40, 46, 255), "ANVIL", (200, 200, 210, 255)),
    "forge_spot": lambda: disc(32, (230, 150, 60, 255), rim=(120, 70, 30, 255)),
    "forge_spark": lambda: glow(48, (255, 140, 40, 240)),
    "forge_smoke": lambda: glow(48, (220, 220, 220, 160)),
    "forge_hammer_l": lambda: yard_hammer(True),
    "forge_hammer_r": lambda: yard_hammer(False),
    "gem_socket": lambda: disc(32, (40, 36, 44, 255), rim=(110, 100, 80, 255)),
    "gem_lit": lambda: disc(32, (255, 255, 255, 255), rim=(255, 240, 200, 255)),
    "gem_glow": lambda: glow(48, (255, 250, 220, 220)),
    "pai_slot": lambda: labelled_plate(40, 72, (70, 52, 34, 255), (50, 36, 22, 255), "", (0, 0, 0, 0)),
    "dg_bird": yard_bird,
    "dg_perch": lambda: labelled_plate(64, 12, (110, 76, 40, 255), (80, 54, 28, 255), "", (0, 0, 0, 0)),
    "dg_slingshot": yard_slingshot,
    "dg_band": lambda: labelled_plate(40, 8, (60, 40, 30, 255), (40, 26, 20, 255), "", (0, 0, 0, 0)),
    "dg_stone": lambda: disc(16, (150, 150, 150, 255), rim=(90, 90, 90, 255)),
    "boat_river": lambda: background((60, 110, 150, 255), (30, 70, 110, 255), "RIVER"),
    "boat_shore": lambda: labelled_plate(96, 24, (170, 150, 100, 255), (120, 100, 60, 255), "SHORE", (60, 40, 20, 255)),
    "boat_boat": yard_boat,
    "boat_reed": yard_reed,
    "boat_gauge": lambda: labelled_plate(16, 96, (30, 30, 40, 255), (200, 200, 210, 255), "", (0, 0, 0, 0)),
}
for name, make in YARD.items():
    PICTURES["sprites/scene/cp2/%s.png" % name] = make
for i in range(10):
    for back in (False, True):
        PICTURES["sprites/chapter1/screens/326/%d.png" % ((32631 if back else 32621) + i)] = (
            lambda i=i, b=back: yard_domino(i, b))

SOUNDS.update({
    "sound/cp2/Forge_iron.mp3": lambda: tone([A4 * 2, E5], 0.2, 0.35, 6.0),
    "sound/cp2/Minigame-Gemstone.mp3": lambda: tone([C5 * 2, G5], 0.25, 0.25),
    "sound/cp2/Card2.mp3": lambda: noise_burst(0.3, 0.18),
    "sound/cp2/Pigeon_fly.mp3": lambda: noise_burst(0.7, 0.12),
    "sound/cp2/Minigame-Dangong.mp3": lambda: tone([G4, C4], 0.15, 0.35),
    "sound/cp2/Minigame-Crow.mp3": lambda: tone([E4, C4, E4], 0.4, 0.35),
    "sound/cp2/Row_boat.mp3": lambda: noise_burst(1.2, 0.1),
})



# ---------------------------------------------------------------------------- room 309 (偏厅)
# the quarter-piece lock, the curio shelf, the tea snacks, the stump and the shrine picture swap: the
# room's backdrop and hint, the lock's quarter pictures (loaded by number), the pieces' pictures and
# their highlights, the puzzles' sounds
PICTURES["sprites/scene/cp2/sidehall.png"] = lambda: background((96, 74, 58, 255), (50, 38, 30, 255), "SIDE HALL",
                                                                floor((70, 52, 40, 255), 120))
PICTURES["sprites/ui/tips_pic/cp2/29.png"] = lambda: hint_picture((120, 96, 70, 255), "29")


def lock_quarter(value):
    """Quarter piece `value` of the round lock face, drawn as the top-right quarter of its slot: the
    picture covers the slot's rect, which reaches a fifth of a radius past the lock's centre lines."""
    size, corner, radius = 72, 12, 60
    colours = ((190, 70, 60, 255), (70, 150, 80, 255), (70, 100, 180, 255), (200, 170, 60, 255))
    cv = Canvas(size, size, (0, 0, 0, 0))
    cx, cy = corner, size - corner  # the lock's centre, y down
    for y in range(size):
        for x in range(size):
            dx, dy = x - cx, cy - y
            if dx >= 0 and dy >= 0 and dx * dx + dy * dy <= radius * radius:
                rim = dx * dx + dy * dy >= (radius - 4) ** 2 or dx < 2 or dy < 2
                cv.put(x, y, (40, 30, 20, 255) if rim else colours[value])
    cv.label(str(value + 1), cx + 20, cy - 40, 5, (255, 255, 255, 255))
    cv.label(str(50254 + value), cx + 10, cy - 10, 1, (255, 255, 255, 220))
    return cv


for v in range(4):
    PICTURES["sprites/chapter1/screens/502/%d.png" % (50254 + v)] = (lambda v=v: lock_quarter(v))


def piece_plate(w, h, colour, text, round_=False):
    """A labelled piece: a plate (or a disc) in its colour with its name."""
    cv = Canvas(w, h, (0, 0, 0, 0))
    if round_:
        cv.circle((w - 1) / 2, (h - 1) / 2, min(w, h) / 2 - 0.5, colour)
    else:
        cv.rect(0, 0, w, h, colour)
        cv.rect(1, 1, w - 1, h - 1, tuple(min(255, c + 30) for c in colour[:3]) + (colour[3],))
    centred_label(cv, text, (h - 5) // 2, 1, (255, 255, 255, 255))
    return cv


def glow_plate(w, h, colour):
    """A highlight: a bright frame of the piece's size."""
    cv = Canvas(w, h, (0, 0, 0, 0))
    cv.rect(0, 0, w, h, colour)
    cv.rect(3, 3, w - 3, h - 3, (0, 0, 0, 0))
    return cv


ROOM309 = {}
# the curio shelf: curios 0, 1, 2, 4 and 5, each its own size, and their highlights
for k, (w, h, colour) in {0: (36, 52, (70, 130, 170, 255)), 1: (48, 30, (170, 90, 60, 255)), 2: (30, 44, (120, 160, 90, 255)),
                          4: (44, 44, (150, 110, 170, 255)), 5: (40, 36, (190, 160, 70, 255))}.items():
    ROOM309["bgj_curio%d" % k] = (lambda w=w, h=h, c=colour, k=k: piece_plate(w, h, c, "C%d" % k, round_=k in (1, 4)))
    ROOM309["bgj_light%d" % k] = (lambda w=w, h=h: glow_plate(w + 6, h + 6, (255, 230, 120, 230)))
# the tea snacks: five snacks and their highlights, each of its own shape
for k, (w, h, colour) in enumerate(((30, 30, (200, 170, 110, 255)), (36, 24, (230, 200, 80, 255)), (28, 28, (210, 150, 90, 255)),
                                    (34, 26, (120, 170, 100, 255)), (26, 32, (170, 70, 80, 255)))):
    ROOM309["cd_snack%d" % k] = (lambda w=w, h=h, c=colour, k=k: piece_plate(w, h, c, "S%d" % k, round_=k % 2 == 0))
    ROOM309["cd_light%d" % k] = (lambda w=w, h=h: glow_plate(w + 6, h + 6, (255, 240, 160, 230)))
# the stump's gems, kinds 1 to 4, and their highlights
for k, colour in ((1, (200, 50, 60, 255)), (2, (60, 170, 90, 255)), (3, (60, 100, 210, 255)), (4, (220, 190, 60, 255))):
    ROOM309["st_gem%d" % k] = (lambda c=colour, k=k: piece_plate(24, 24, c, "G%d" % k, round_=True))
    ROOM309["st_light%d" % k] = (lambda k=k: glow_plate(30, 30, (255, 255, 200, 230)))
# the shrine's five picture pieces
for k, colour in enumerate(((150, 90, 60, 255), (120, 110, 70, 255), (160, 130, 60, 255), (110, 80, 90, 255), (90, 100, 110, 255))):
    ROOM309["fk_piece%d" % k] = (lambda c=colour, k=k: piece_plate(32, 44, c, "P%d" % (k + 1)))
for name, make in ROOM309.items():
    PICTURES["sprites/scene/cp2/%s.png" % name] = make

SOUNDS.update({
    "sound/cp2/Minigame-Put_plate.mp3": lambda: tone([G4, C5], 0.15, 0.3),
    "sound/cp2/Lock_on.mp3": lambda: tone([C5 * 2, G5], 0.12, 0.3),
    "sound/cp2/Minigame-Fokan_change.mp3": lambda: noise_burst(0.25, 0.2),
})
# ---------------------------------------------------------------------------- room 302, the iron door
# The column dial's pointers and its picture, the seal's plate, rings (transparent inside, so a press
# there reaches the ring under), marks and outcome pictures, the iron door's dial, marks and digits;
# the backdrop, the hint and the clips of the column and the seal (the beads' light is the storeroom's).
def seal_ring(outer, inner, colour, notch):
    """A ring with a transparent centre (presses there reach the ring under it) and a notch on top."""
    cv = Canvas(96, 96, (0, 0, 0, 0))
    c = 47.5
    for y in range(96):
        for x in range(96):
            d = math.hypot(x - c, y - c)
            if inner <= d <= outer:
                cv.put(x, y, colour)
    cv.rect(45, 1, 51, int(c - inner) + 1, notch)
    return cv


def dial_pointer():
    """A pointer turning about its foot: a bar with a tip, the pivot disc at the bottom."""
    cv = Canvas(16, 80, (0, 0, 0, 0))
    cv.rect(5, 10, 11, 76, (200, 170, 110, 255))
    for y in range(10):
        cv.rect(8 - y // 2 - 1, y, 8 + y // 2 + 1, y + 1, (230, 90, 60, 255))
    cv.circle(7.5, 73, 6, (120, 90, 50, 255))
    return cv


def seal_eye():
    """A red eye: the seal's marks keep their red when every picture is set to white."""
    cv = Canvas(16, 16, (0, 0, 0, 0))
    cv.circle(7.5, 7.5, 7, (200, 30, 30, 255))
    cv.circle(7.5, 7.5, 3, (255, 200, 60, 255))
    return cv


def door_dial():
    """The iron door's dial: a disc with an indicator pointing up."""
    cv = Canvas(64, 64, (0, 0, 0, 0))
    cv.circle(31.5, 31.5, 31, (90, 90, 96, 255))
    cv.circle(31.5, 31.5, 24, (120, 120, 128, 255))
    cv.rect(29, 2, 35, 32, (230, 200, 80, 255))
    return cv


def iron_plaque(text, colour, w=64, h=24):
    cv = Canvas(w, h, colour)
    cv.rect(1, 1, w - 1, h - 1, tuple(min(255, v + 40) for v in colour[:3]) + (255,))
    centred_label(cv, text, (h - 10) // 2, 2, (40, 30, 20, 255))
    return cv


def door_digit(text, colour):
    cv = Canvas(24, 16, (0, 0, 0, 0))
    cv.label(text, (24 - text_width(text, 2)) // 2, 3, 2, colour)
    return cv


def door_mark():
    cv = Canvas(8, 24, (0, 0, 0, 0))
    cv.rect(2, 0, 6, 24, (220, 220, 200, 255))
    return cv


PICTURES["sprites/scene/cp2/irondoor.png"] = lambda: background((56, 52, 60, 255), (30, 28, 34, 255), "IRON DOOR", floor((44, 40, 46, 255), 120))
PICTURES["sprites/ui/tips_pic/cp2/22.png"] = lambda: hint_picture((90, 86, 100, 255), "22")
PICTURES["sprites/scene/cp2/huaibiao_pointer.png"] = dial_pointer
PICTURES["sprites/scene/cp2/huaibiao_ren.png"] = lambda: iron_plaque("REN", (200, 180, 140, 255), 48, 64)
PICTURES["sprites/scene/cp2/seal_plate.png"] = lambda: background((60, 40, 38, 255), (30, 22, 20, 255), "SEAL")
for k, (outer, inner) in enumerate(((47.5, 35), (47.5, 30), (47.5, 20))):
    PICTURES["sprites/scene/cp2/seal_ring%d.png" % k] = (
        lambda outer=outer, inner=inner: seal_ring(outer, inner, (170, 150, 120, 255), (240, 230, 200, 255)))
PICTURES["sprites/scene/cp2/seal_eye.png"] = lambda: seal_eye()
PICTURES["sprites/scene/cp2/seal_old.png"] = lambda: iron_plaque("OLD SEAL", (200, 60, 50, 255), 64, 24)
PICTURES["sprites/scene/cp2/seal_win.png"] = lambda: iron_plaque("WIN", (220, 80, 60, 255))
PICTURES["sprites/scene/cp2/seal_nored.png"] = lambda: iron_plaque("NO RED", (150, 150, 150, 255))
PICTURES["sprites/scene/cp2/seal_xian.png"] = lambda: iron_plaque("XIAN", (240, 220, 120, 255), 96, 12)
PICTURES["sprites/scene/cp2/vault_dial.png"] = door_dial
PICTURES["sprites/scene/cp2/vault_mark.png"] = door_mark
for n in range(14):
    PICTURES["sprites/scene/cp2/vault_digit%d.png" % n] = (lambda n=n: door_digit(str(n), (255, 220, 90, 255)))
SOUNDS["sound/cp2/Gong.mp3"] = lambda: tone([C4 / 2, C4 / 2 * 1.5], 1.2, 0.4, 2.0)
SOUNDS["sound/cp2/Minigame-Seal_puzzle.mp3"] = lambda: noise_burst(1.0, 0.12)

# ---------------------------------------------------------------------------- room 307, the mourning hall
# Its backdrop, its hint and the six hints the film codes finish; its puzzles' sounds: the armillary
# dial, the coin lock, the film panel, the knock lock, the coffin
PICTURES["sprites/scene/cp2/hall.png"] = lambda: background((58, 50, 46, 255), (28, 24, 22, 255), "HALL", floor((44, 36, 32, 255), 120))
for n in (27, 294, 295, 296, 307, 308, 309):
    PICTURES["sprites/ui/tips_pic/cp2/%d.png" % n] = (lambda n=n: hint_picture((120 + (n * 29) % 100, 90, 80, 255), str(n)))
SOUNDS.update({
    "sound/cp2/Minigame-Huntianyi.mp3": lambda: tone([A4, E5], 0.25, 0.25),
    "sound/cp2/Revovle_coin2.mp3": lambda: tone([E5, G5, E5], 0.3, 0.2),
    "sound/cp2/Minigame-Suopian.mp3": lambda: noise_burst(0.2, 0.3),
    "sound/cp2/Minigame-filmout.mp3": lambda: tone([G4, C5, E5], 0.6, 0.2),
    "sound/cp2/Use_things.mp3": lambda: tone([C5, G4], 0.2, 0.25),
})


# ---------------------------------------------------------------------------- room 314, the water drops
# The drops' backdrop, the five element stones (golden, green, brown, blue, red, in drop-id order, each
# with its letter), their light, the five drops, the leaf and the water it holds; the catch's clip.
def water_drop(colour, letter):
    """A drop: a round belly under a pointed top, its letter on it."""
    cv = Canvas(24, 32, (0, 0, 0, 0))
    cv.circle(11.5, 20.5, 11, colour)
    for y in range(12):
        half = y * 11 // 12
        cv.rect(12 - half, y, 12 + half, y + 1, colour)
    cv.label(letter, (24 - text_width(letter, 1)) // 2, 18, 1, (255, 255, 255, 255))
    return cv


def leaf_picture(water):
    cv = Canvas(60, 20, (0, 0, 0, 0))
    for y in range(20):
        half = int(29 * math.sin(math.pi * (y + 0.5) / 20))
        cv.rect(30 - half, y, 30 + half, y + 1, (80, 160, 190, 220) if water else (70, 140, 60, 255))
    if not water:
        cv.rect(2, 9, 58, 11, (40, 90, 30, 255))
    return cv


SW_ELEMENTS = (("JIN", (220, 180, 60, 255)), ("MU", (70, 160, 70, 255)), ("TU", (150, 110, 60, 255)),
               ("SHUI", (60, 110, 200, 255)), ("HUO", (200, 60, 40, 255)))
PICTURES["sprites/scene/cp2/sw_bg.png"] = lambda: background((40, 56, 66, 255), (20, 28, 34, 255), "DROPS", floor((34, 46, 40, 255), 150))
for i, (name, colour) in enumerate(SW_ELEMENTS):
    PICTURES["sprites/scene/cp2/sw_stone_%d.png" % i] = (lambda name=name, colour=colour: element_stone(name, colour, False))
    PICTURES["sprites/scene/cp2/sw_drop_%d.png" % i] = (lambda name=name, colour=colour: water_drop(colour, name[0]))
PICTURES["sprites/scene/cp2/sw_glow.png"] = lambda: glow(48, (255, 230, 140, 200))
PICTURES["sprites/scene/cp2/sw_leaf.png"] = lambda: leaf_picture(False)
PICTURES["sprites/scene/cp2/sw_leaf_water.png"] = lambda: leaf_picture(True)
SOUNDS["sound/cp2/Minigame-Drip.mp3"] = lambda: tone([G5 * 2, E5], 0.15, 0.3)


def mp3(samples):
    pcm = struct.pack("<%dh" % len(samples), *samples)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.mp3")
        subprocess.run(["lame", "--quiet", "-r", "-s", "16", "--bitwidth", "16", "--signed", "--little-endian",
                        "-m", "m", "-b", "16", "--noreplaygain", "-t", "-", out], input=pcm, check=True, stderr=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report files that would change")
    args = parser.parse_args()
    wanted = {path: (lambda make=make: make().png()) for path, make in PICTURES.items()}
    wanted.update({path: (lambda make=make: mp3(make())) for path, make in SOUNDS.items()})
    changed = []
    for path in sorted(wanted):
        data = wanted[path]()
        full = os.path.join(ROOT, path)
        old = open(full, "rb").read() if os.path.exists(full) else None
        if old == data:
            continue
        changed.append(path)
        if not args.check:
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)
    for path in changed:
        print(("would change " if args.check else "wrote ") + path)
    return 1 if args.check and changed else 0


if __name__ == "__main__":
    sys.exit(main())

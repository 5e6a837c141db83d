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


def circle_wedge(ring, colour, text, outline=False):
    x0, x1, half = CIRCLE_BOX[ring]
    r_in, r_out = (CIRCLE_R1, CIRCLE_R2) if ring == "inner" else (CIRCLE_R2, CIRCLE_R3)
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
    ring = "inner" if piece <= 6 else "outer"
    PICTURES["sprites/puzzles/circle/face%d.png" % piece] = (lambda p=piece, r=ring: circle_wedge(r, circle_colour(p), str(p)))
    PICTURES["sprites/puzzles/circle/back%d.png" % piece] = (lambda p=piece, r=ring: circle_wedge(r, (70, 70, 80, 255), "B"))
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
# room 304's puzzles: the tangram's snap and applause, the circular picture's flip, the colour wheels' turn
SOUNDS.update({
    "sound/cp2/Minigame-change_color.mp3": lambda: tone([A4, E5], 0.15, 0.25),
    "sound/cp2/Card1.mp3": lambda: noise_burst(0.25, 0.2),
    "sound/cp2/Minigame-Click_Bagua.mp3": lambda: tone([D5, G5], 0.2, 0.3),
    "sound/cp2/Applause.mp3": lambda: noise_burst(1.2, 0.2),
})
# one murmur per dubbed dialogue line, pitched by its speaker
for line, pitch in ((50001, A4), (50002, A4), (50003, A4), (50004, A4), (50005, A4), (50006, D4), (50007, A4),
                    (50008, A4), (50009, A4)):
    SOUNDS["sound/cp0/%d.mp3" % line] = (lambda p=pitch: tone([p, p * 1.12, p], 0.5, 0.2))
for line, pitch in ((50101, D4), (50102, A4), (50103, D4), (50104, A4), (50105, A4), (50106, A4), (50107, D4)):
    SOUNDS["sound/cp1/%d.mp3" % line] = (lambda p=pitch: tone([p, p * 1.12, p], 0.5, 0.2))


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

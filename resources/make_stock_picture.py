#!/usr/bin/env python3
"""Draws the built-in stock picture, the picture a new ornament starts with.

Run from this folder: python3 make_stock_picture.py  (writes stock_picture.png, 800 x 600).
Only the standard library is used; the picture is our own simple artwork: a winter-blue
gradient with three baubles and a scatter of snow dots.
"""
import math
import random
import struct
import zlib

W, H = 800, 600


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def main():
    top, bottom = (24, 52, 110), (150, 196, 232)
    pixels = [[lerp(top, bottom, y / (H - 1)) for _ in range(W)] for y in range(H)]

    baubles = [(230, 330, 120, (200, 40, 50)), (520, 250, 150, (230, 180, 40)),
               (640, 460, 90, (40, 150, 80))]
    for cx, cy, r, colour in baubles:
        # the hanging thread and the cap
        for y in range(0, cy - r):
            for x in range(cx - 1, cx + 2):
                pixels[y][x] = (235, 235, 235)
        for y in range(cy - r - 14, cy - r + 4):
            for x in range(cx - 16, cx + 17):
                pixels[y][x] = (190, 190, 200)
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = math.hypot(x - cx, y - cy)
                if d > r:
                    continue
                # light from the upper left
                light = max(0.0, 1.0 - math.hypot(x - (cx - r * 0.4), y - (cy - r * 0.4)) / (1.6 * r))
                shade = 0.55 + 0.45 * light
                c = tuple(min(255, int(v * shade + 120 * light ** 4)) for v in colour)
                # a band round the middle
                if abs(y - cy) < r * 0.08:
                    c = lerp(c, (250, 245, 220), 0.6)
                pixels[y][x] = c

    rng = random.Random(7)
    for _ in range(260):
        x, y, s = rng.randrange(W), rng.randrange(H), rng.choice((1, 1, 2, 3))
        for yy in range(max(0, y - s), min(H, y + s + 1)):
            for xx in range(max(0, x - s), min(W, x + s + 1)):
                if (xx - x) ** 2 + (yy - y) ** 2 <= s * s:
                    pixels[yy][xx] = (250, 250, 255)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open("stock_picture.png", "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()

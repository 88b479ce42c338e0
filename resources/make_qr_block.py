#!/usr/bin/env python3
"""Draws the QR block picture that every ornament sheet carries.

Run from this folder: python3 make_qr_block.py  (writes qr_block.png, 305 x 299).
Only the standard library is used. The picture is our own artwork in the look of a QR
symbol (three finder squares and a fixed scatter of modules on white); it encodes nothing.
"""
import random
import struct
import zlib

W, H = 305, 299
MODULES = 29          # modules a side
CELL = 9              # pixels a module
LEFT = (W - MODULES * CELL) // 2
TOP = (H - MODULES * CELL) // 2


def finder(grid, mx, my):
    for y in range(7):
        for x in range(7):
            ring = max(abs(x - 3), abs(y - 3))
            grid[my + y][mx + x] = ring != 2
    for y in range(-1, 8):
        for x in range(-1, 8):
            if 0 <= my + y < MODULES and 0 <= mx + x < MODULES and not (0 <= x < 7 and 0 <= y < 7):
                grid[my + y][mx + x] = False


def main():
    rng = random.Random(2031)
    grid = [[rng.random() < 0.48 for _ in range(MODULES)] for _ in range(MODULES)]
    for mx, my in ((0, 0), (MODULES - 7, 0), (0, MODULES - 7)):
        finder(grid, mx, my)
    for i in range(8, MODULES - 8):  # timing lines
        grid[6][i] = grid[i][6] = i % 2 == 0

    rows = []
    for y in range(H):
        row = bytearray([0])
        for x in range(W):
            mx, my = (x - LEFT) // CELL, (y - TOP) // CELL
            dark = 0 <= mx < MODULES and 0 <= my < MODULES and x >= LEFT and y >= TOP and grid[my][mx]
            row += bytes((20, 20, 20)) if dark else bytes((255, 255, 255))
        rows.append(bytes(row))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open("qr_block.png", "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Seeds for the fuzzers from the test fixtures: whole archives for the archive fuzzer, the
members of each document joined with "@@@@" for the members fuzzer, the pictures for the
picture fuzzer, and a few small pictures' sizes and pixels for the PNG round trip.

Usage: python3 make_seeds.py OUTPUT_FOLDER
"""
import os
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "..", "tests", "fixtures", "document")
PICTURES = os.path.join(HERE, "..", "..", "..", "tests", "fixtures", "imaging")
MEMBERS = ["OrnamentVersion.txt", "OrnamentInfo.dat", "TextureInfo.dat", "SliceInfo.dat",
           "Thumbs2Slice.txt", "MoreValues.txt", "VertexBuffer.dat", "OrnTitle.txt", "Settings.inf"]


def main(out):
    archive_dir, members_dir = os.path.join(out, "archive"), os.path.join(out, "members")
    os.makedirs(archive_dir, exist_ok=True)
    os.makedirs(members_dir, exist_ok=True)
    for name in sorted(os.listdir(FIXTURES)):
        if not name.endswith(".orn"):
            continue
        data = open(os.path.join(FIXTURES, name), "rb").read()
        if len(data) < 20000:
            open(os.path.join(archive_dir, name), "wb").write(data)
        try:
            z = zipfile.ZipFile(os.path.join(FIXTURES, name))
            names = z.namelist()
        except (zipfile.BadZipFile, OSError, UnicodeDecodeError):
            continue
        parts = [z.read(m) if m in names else b"" for m in MEMBERS]
        while parts and not parts[-1]:
            parts.pop()
        open(os.path.join(members_dir, name + ".seed"), "wb").write(b"@@@@".join(parts))

    pictures_dir, png_dir = os.path.join(out, "pictures"), os.path.join(out, "png")
    os.makedirs(pictures_dir, exist_ok=True)
    os.makedirs(png_dir, exist_ok=True)
    for name in sorted(os.listdir(PICTURES)):
        if name.endswith((".png", ".jpg", ".bmp")):
            data = open(os.path.join(PICTURES, name), "rb").read()
            open(os.path.join(pictures_dir, name), "wb").write(data)
    # Width and height less one, little-endian, then pixels: a flat picture, a gradient, noise.
    seeds = {
        "flat": struct.pack("<HH", 99, 49) + bytes((200, 30, 30)),
        "gradient": struct.pack("<HH", 255, 63) + bytes(range(256)) * 3,
        "noise": struct.pack("<HH", 799, 699) + os.urandom(4096),
    }
    for name, data in seeds.items():
        open(os.path.join(png_dir, name), "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1])

#!/usr/bin/env python3
"""Seeds for the fuzzers from the test fixtures: whole archives for the archive fuzzer, the
members of each document joined with "@@@@" for the members fuzzer, the pictures for the
picture fuzzer (and two PNGs with a band table), a few small pictures' sizes and pixels for the PNG round trip,
and settings of the band fuzzer.

Usage: python3 make_seeds.py OUTPUT_FOLDER
"""
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "..", "tests", "fixtures", "document")
PICTURES = os.path.join(HERE, "..", "..", "..", "tests", "fixtures", "imaging")
MEMBERS = ["OrnamentVersion.txt", "OrnamentInfo.dat", "TextureInfo.dat", "SliceInfo.dat",
           "Thumbs2Slice.txt", "MoreValues.txt", "VertexBuffer.dat", "OrnTitle.txt", "Settings.inf"]


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def banded_png(width, height, band_rows, channels):
    """A PNG of a gradient whose image data starts afresh every band_rows rows (a full flush;
    each band's first row filtered with Sub, the others with Up), with the band table."""
    rows = [bytes((x * 5 + y * (c + 1) * 3) & 255 for x in range(width) for c in range(channels))
            for y in range(height)]
    deflate = zlib.compressobj(6)
    stream, table = b"", b"\0"
    for y, row in enumerate(rows):
        if y % band_rows == 0:
            if y:
                stream += deflate.flush(zlib.Z_FULL_FLUSH)
            table += struct.pack(">II", len(stream) + (2 if y == 0 else 0), y)
            line = bytes((row[i] - (row[i - channels] if i >= channels else 0)) & 255
                         for i in range(len(row)))
            stream += deflate.compress(b"\1" + line)
        else:
            line = bytes((row[i] - rows[y - 1][i]) & 255 for i in range(len(row)))
            stream += deflate.compress(b"\2" + line)
    stream += deflate.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"rsPT", table) +
            chunk(b"IDAT", stream) + chunk(b"IEND", b""))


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
    # PNGs with a band table, as the kit's writer makes them: RGB and RGBA.
    open(os.path.join(pictures_dir, "banded_rgb.png"), "wb").write(banded_png(64, 48, 16, 3))
    open(os.path.join(pictures_dir, "banded_rgba.png"), "wb").write(banded_png(40, 30, 7, 4))
    # Width and height less one, little-endian, then pixels: a flat picture, a gradient, noise.
    seeds = {
        "flat": struct.pack("<HH", 99, 49) + bytes((200, 30, 30)),
        "gradient": struct.pack("<HH", 255, 63) + bytes(range(256)) * 3,
        "noise": struct.pack("<HH", 799, 699) + os.urandom(4096),
    }
    for name, data in seeds.items():
        open(os.path.join(png_dir, name), "wb").write(data)
    # The band fuzzer's settings (png_bands_fuzz.cpp): width and height less one, the writer
    # (low two bits: 0 the program's row writer, 2 zlib RGB, 3 zlib RGBA; then the flush, the
    # level and whether the checksum is mended), band rows less one, the picture's style; then
    # edits of four bytes (kind, place, place, value).
    bands_dir = os.path.join(out, "bands")
    os.makedirs(bands_dir, exist_ok=True)
    bands = {
        "writer_noise": bytes((15, 99, 0x00, 6, 0x00)),
        "writer_mixed": bytes((39, 159, 0x80, 11, 0x03)),
        "zlib_full": bytes((23, 90, 0x02, 9, 0x06)),
        "zlib_stored_rgba": bytes((7, 60, 0x83, 4, 0x0a)),
        "zlib_sync": bytes((31, 70, 0x26, 12, 0x02)),
        "writer_flipped": bytes((15, 99, 0x80, 6, 0x00, 0, 0, 200, 1)),
        "writer_moved_band": bytes((15, 99, 0x00, 6, 0x00, 2, 2, 0, 1)),
    }
    for name, data in bands.items():
        open(os.path.join(bands_dir, name), "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1])

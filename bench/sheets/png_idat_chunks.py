#!/usr/bin/env python3
"""Rewrites a PNG's image data as IDAT chunks of the given size (0: one chunk), as writers
other than ImageMagick leave them; the pixels and every other chunk stay as they were.

    png_idat_chunks.py FILE SIZE
"""
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    path, size = sys.argv[1], int(sys.argv[2])
    data = open(path, "rb").read()
    parts = list(chunks(data))
    stream = b"".join(body for kind, body in parts if kind == b"IDAT")
    step = size if size > 0 else max(1, len(stream))
    out = [data[:8]]
    written = False
    for kind, body in parts:
        if kind != b"IDAT":
            out.append(chunk(kind, body))
        elif not written:
            out += [chunk(b"IDAT", stream[i:i + step]) for i in range(0, len(stream), step)]
            written = True
    open(path, "wb").write(b"".join(out))


if __name__ == "__main__":
    main()

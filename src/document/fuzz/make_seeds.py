#!/usr/bin/env python3
"""Seeds for the document fuzzers from the test fixtures: whole archives for the archive fuzzer,
and the members of each document joined with "@@@@" for the members fuzzer.

Usage: python3 make_seeds.py OUTPUT_FOLDER
"""
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "..", "tests", "fixtures", "document")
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


if __name__ == "__main__":
    main(sys.argv[1])

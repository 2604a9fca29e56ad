#!/usr/bin/env python3
"""Packs PNG pictures into a Windows icon file (.ico), each kept as PNG, as Windows Vista and later read them.

usage: tools/make_ico.py OUT.ico PICTURE.png...
"""
import struct
import sys


def main():
    out, pictures = sys.argv[1], [open(p, "rb").read() for p in sys.argv[2:]]
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, data = b"", b""
    for png in pictures:
        if png[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit("not a PNG picture")
        width, height = struct.unpack(">II", png[16:24])
        # 0 stands for 256 and more; the PNG's own header gives the size.
        entries += struct.pack("<BBBBHHII", width if width < 256 else 0, height if height < 256 else 0, 0, 0, 1, 32,
                               len(png), offset + len(data))
        data += png
    with open(out, "wb") as f:
        f.write(header + entries + data)


if __name__ == "__main__":
    main()

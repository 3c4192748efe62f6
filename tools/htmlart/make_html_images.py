#!/usr/bin/python3
"""Draws the two pictures of the HTML status pages (no external picture is used).

log2_02.png: the suite's logo, a battery with a lightning bolt (160 x 48).
pointg.gif:  the green bar element that the pages stretch to a percentage (8 x 8).
Run: /usr/bin/python3 tools/htmlart/make_html_images.py data/html
"""
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def logo(x, y):
    background = (0, 0, 0, 0)
    body = (40, 60, 80, 255)
    green = (0, 200, 80, 255)
    bolt = (255, 210, 0, 255)
    # battery outline 8..112 x 8..40, terminal 112..118 x 18..30
    inside = 10 <= x <= 109 and 10 <= y <= 37
    outline = 8 <= x <= 111 and 8 <= y <= 39 and not inside
    terminal = 112 <= x <= 117 and 18 <= y <= 29
    if outline or terminal:
        return body
    if inside:
        # lightning bolt: two slanted strokes across the charge
        u = x - 60
        if (-8 <= u - (y - 24) // 2 <= -2 and y <= 24) or (2 <= u - (y - 24) // 2 <= 8 and y >= 23) or (abs(y - 23) <= 1 and -6 <= u <= 6):
            return bolt
        return green if x <= 95 else (230, 240, 235, 255)
    # three bars to the right: the suite watching the load
    for i, h in enumerate((14, 22, 30)):
        left = 126 + i * 11
        if left <= x <= left + 7 and 40 - h <= y <= 39:
            return body
    return background


def gif(path, width, height, colour):
    """One-colour GIF. The LZW stream restarts with a clear code after every two
    pixels, so every code stays 3 bits wide and no table is needed."""
    header = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0)
    palette = bytes(colour) + b"\x00\x00\x00"
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    clear, end = 4, 5
    codes = []
    for i in range(width * height):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(0)
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 3
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = b""
    for k in range(0, len(out), 255):
        part = bytes(out[k:k + 255])
        blocks += bytes([len(part)]) + part
    with open(path, "wb") as f:
        f.write(header + palette + image + b"\x02" + blocks + b"\x00\x3b")


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    png(out + "/log2_02.png", 160, 48, logo)
    gif(out + "/pointg.gif", 8, 8, (0, 200, 80))

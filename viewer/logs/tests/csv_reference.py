#!/usr/bin/python3
"""Reference CSV export of a daemon log, written apart from the viewer's code.

usage: csv_reference.py event|data LOG OUT HEADER...
"""
import sys


def pieces(data):
    """Lines of at most 255 characters; an unfinished last line is dropped."""
    out = []
    pos = 0
    while pos < len(data):
        end = data.find(b"\n", pos, pos + 255)
        if end >= 0:
            out.append(data[pos:end])
            pos = end + 1
        elif len(data) - pos >= 255:
            out.append(data[pos:pos + 255])
            pos += 255
        else:
            break
    return out


def field(line, start, count=None):
    if start >= len(line):
        return b""
    return line[start:] if count is None else line[start:start + count]


def event_fields(line):
    nocode = any(b > 0x39 and b < 0x80 for b in line[37:40])
    if nocode:
        code, text = b"", field(line, 37)
    else:
        code, text = field(line, 37, 2), field(line, 40)
    return [field(line, 0, 10), field(line, 11, 8), field(line, 20, 16), code, text]


def data_fields(line):
    values = []
    rest = line[36:] if len(line) > 36 else b""
    pos = 0

    def token():
        nonlocal pos
        while pos < len(rest) and rest[pos] == 0x20:
            pos += 1
        start = pos
        while pos < len(rest) and rest[pos] != 0x20:
            pos += 1
        t = rest[start:pos][:5]
        if pos < len(rest):
            pos += 1
        return t

    for _ in range(9):
        values.append(token())
    if pos < len(rest) and rest[pos] == 0x20:
        for _ in range(6):
            values.append(token())
    else:
        values += [b""] * 6
    return [field(line, 0, 10), field(line, 11, 8)] + values


def quoted(f):
    if any(c in f for c in (b";", b'"', b"\r", b"\n")):
        return b'"' + f.replace(b'"', b'""') + b'"'
    return f


def record(fields):
    return b"".join(quoted(f) + b";" for f in fields) + b"\n"


def main():
    kind, log, out = sys.argv[1], sys.argv[2], sys.argv[3]
    header = [h.encode() for h in sys.argv[4:]]
    with open(log, "rb") as f:
        data = f.read()
    split = event_fields if kind == "event" else data_fields
    with open(out, "wb") as f:
        f.write(record(header))
        for line in pieces(data):
            f.write(record(split(line)))


main()

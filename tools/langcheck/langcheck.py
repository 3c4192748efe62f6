#!/usr/bin/python3
"""Compares every translated language file with the English one.

Usage: langcheck.py DATA_DIR [--pending SECTION ...]

Each data/langnew_NN.ini (NN 01..99) must hold the English file's sections,
the same text numbers in the same order, the same printf conversions in the
same order, the same $NAME variables, valid UTF-8, texts of at most 200 bytes on lines the loader reads
whole. A section named with --pending may be absent (a translation still to
come) but, when present, is checked like any other.
Exit status 0 when every file passes, 1 otherwise; one line per fault.

When DATA_DIR holds caption_rooms.tsv (the room each caption's widget gives
its text, and the advance of each character in the widget's font, written by
the desktop programs' caption checks), every caption text of every file is
measured against its room; a text that will not fit is named on a "room:"
line (it does not fail the check: the programs' caption tests decide). To
write the file again after a form or font change:
  rm data/caption_rooms.tsv; KV_CAPTION_ROOMS=$PWD/data/caption_rooms.tsv \
    ctest --test-dir build -R 'viewer_captions|wizard_captions|talquist_captions_Every'
"""
import os
import re
import sys

TEXT_BYTES = 200      # the loader keeps 200 bytes of a text
LINE_BYTES = 298      # the loader reads at most 298 bytes of a line
NAME_BYTES = 30       # the language menu shows the first line's 30 bytes
TEXT_LINE = re.compile(rb'^String(\d{3,4})="(.*)"$')  # String000 .. String1099
VARIABLE = re.compile(r'\$[A-Z][A-Z0-9_]*')  # names the program fills in, e.g. $SENSORNAME
CONVERSION = re.compile(r'%[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*)?)?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcspn%]')


def read_file(path, faults):
    """-> (first line, {section: [(number, text)]}) or None when unreadable."""
    try:
        with open(path, 'rb') as f:
            raw = f.read()
    except OSError as e:
        faults.append(f'{path}: cannot read: {e.strerror}')
        return None
    try:
        raw.decode('utf-8')
    except UnicodeDecodeError as e:
        line = raw[:e.start].count(b'\n') + 1
        faults.append(f'{path}:{line}: not valid UTF-8')
        return None
    lines = raw.split(b'\n')
    if lines and lines[-1] == b'':
        lines.pop()
    first = lines[0].rstrip(b'\r') if lines else b''
    sections = {}
    current = None
    for i, line in enumerate(lines, 1):
        line = line[:-1] if line.endswith(b'\r') else line
        where = f'{path}:{i}'
        if b'\r' in line:
            faults.append(f'{where}: carriage return inside a line')
        if line.startswith(b'[') and line.endswith(b']'):
            current = line.decode('utf-8')
            if current in sections:
                faults.append(f'{where}: section {current} twice')
            sections[current] = []
            continue
        if current is None:
            continue
        if len(line) + 1 > LINE_BYTES:
            faults.append(f'{where}: line of {len(line)} bytes, the loader reads {LINE_BYTES - 1}')
        m = TEXT_LINE.match(line)
        if m is None:
            faults.append(f'{where}: not a StringNNN="text" line')
            continue
        text = m.group(2)
        if len(text) > TEXT_BYTES:
            faults.append(f'{where}: text of {len(text)} bytes, at most {TEXT_BYTES}')
        sections[current].append((int(m.group(1)), text.decode('utf-8')))
    return first, sections


def conversions(text):
    return CONVERSION.findall(text)


def compare(path, english, pending, faults):
    got = read_file(path, faults)
    if got is None:
        return
    first, sections = got
    if not first or first.startswith(b'[') or len(first) > NAME_BYTES:
        faults.append(f'{path}:1: the first line must name the language in at most {NAME_BYTES} bytes')
    for name in sections:
        if name not in english:
            faults.append(f'{path}: section {name} is not in the English file')
    for name, en_texts in english.items():
        if name not in sections:
            if name[1:-1] not in pending:
                faults.append(f'{path}: section {name} missing')
            continue
        texts = sections[name]
        if [n for n, _ in texts] != [n for n, _ in en_texts]:
            faults.append(f'{path}: section {name} does not hold texts '
                          f'{en_texts[0][0]:03d} to {en_texts[-1][0]:03d} in order like the English file')
            continue
        for (n, en), (_, tr) in zip(en_texts, texts):
            where = f'{path}: {name} String{n:03d}'
            if (en == '') != (tr == ''):
                faults.append(f'{where}: ' + ('translated an empty text' if en == '' else 'text missing'))
            if conversions(en) != conversions(tr):
                faults.append(f'{where}: conversions {conversions(tr)} differ from English {conversions(en)}')
            if sorted(VARIABLE.findall(en)) != sorted(VARIABLE.findall(tr)):
                faults.append(f'{where}: names {VARIABLE.findall(tr)} differ from English {VARIABLE.findall(en)}')
            if '%' in CONVERSION.sub('', tr):
                faults.append(f'{where}: stray % in the text')


ROOMS_FILE = 'caption_rooms.tsv'


def read_rooms(data):
    """-> ({(section, number): [room]}, {font: {char or 'wide': px}}) from the rooms file, or None."""
    path = os.path.join(data, ROOMS_FILE)
    if not os.path.exists(path):
        return None
    rooms, advances = {}, {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            cells = line.rstrip('\n').split('\t')
            if cells[0] == 'room' and len(cells) == 9:
                _, section, number, widget, width, height, wrap, elided, font = cells
                room = {'widget': widget, 'width': int(width), 'wrap': wrap == '1', 'elided': elided == '1', 'font': font}
                rooms.setdefault(('[' + section + ']', int(number)), []).append(room)
            elif cells[0] == 'advance' and len(cells) == 4:
                _, font, char, px = cells
                advances.setdefault(font, {})[char if char == 'wide' else chr(int(char, 16))] = int(px)
    return rooms, advances


def text_width(text, advances):
    """Pixels of text in a font: the sum of its characters' advances (kerning left out)."""
    widest = max(advances.values(), default=0)
    return sum(advances.get(c, advances.get('wide', widest) if ord(c) >= 0x1100 else widest) for c in text)


def check_rooms(path, sections, rooms, advances, notes):
    """A "room:" line for each caption text of the file wider than its widget."""
    for name, texts in sections.items():
        for n, text in texts:
            for room in rooms.get((name, n), []):
                font = advances.get(room['font'], {})
                words = text.split() if room['wrap'] else [text]
                need = max((text_width(w, font) for w in words), default=0)
                if need > room['width']:
                    how = 'drawn elided' if room['elided'] else 'will not fit'
                    notes.append(f'room: {path}: {name} String{n:03d}: about {need} px wide, '
                                 f'{room["widget"]} has {room["width"]} px ({how})')


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    data = argv[1]
    pending = set()
    rest = argv[2:]
    if rest[:1] == ['--pending']:
        pending = set(rest[1:])
    elif rest:
        print(__doc__, file=sys.stderr)
        return 2
    faults = []
    got = read_file(os.path.join(data, 'langnew_00.ini'), faults)
    if got is None:
        print('\n'.join(faults))
        return 1
    english = got[1]
    files = sorted(f for f in os.listdir(data) if re.fullmatch(r'langnew_\d\d\.ini', f) and f != 'langnew_00.ini')
    for f in files:
        compare(os.path.join(data, f), english, pending, faults)
    notes = []
    room_data = read_rooms(data)
    if room_data is not None:
        for f in ['langnew_00.ini'] + files:
            got = read_file(os.path.join(data, f), [])
            if got is not None:
                check_rooms(os.path.join(data, f), got[1], room_data[0], room_data[1], notes)
    for note in notes:
        print(note)
    for fault in faults:
        print(fault)
    print(f'{len(files)} language files checked against English, {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

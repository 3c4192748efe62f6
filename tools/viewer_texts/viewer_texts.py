#!/usr/bin/python3
"""Writes the viewer's status and alarm texts into every language file.

Usage: viewer_texts.py DATA_DIR

Each text number that the viewer shows for a bit, a code or a state takes
its words from one row of TABLE below:
  ('kor', n)          the daemon's own text n of the same language (the
                      event text of the same condition, as the event log
                      writes it; several bits that raise one event read
                      alike, and the alarm list shows them as one entry);
  ('same', n)         the viewer's own text n of the same language;
  ('phrase', key)     a phrase of PHRASES;
  (part, class)       nothing names the condition: the part and the class
                      of its colour, then the text number ("Cabinet
                      warning 576"), built from TERMS.
Texts not in TABLE are left as they are. The part and class words are also
written to terms.tsv beside this script, which the viewer's text test reads.
"""
import os
import re
import sys

LANGUAGES = ['en', 'it', 'de', 'fr', 'es', 'ca', 'zh', 'ko', 'ru', 'pt', 'br', 'pl']
PARTS = ['ups', 'system', 'cabinet', 'module', 'rectinv', 'switch']
CLASSES = ['alarm', 'warning', 'information']

# Per language: part words, class words, and how they join. The rectifier
# and inverter block is abbreviated where its words would not leave the
# number visible in a 206-pixel alarm list cell.
TERMS = {
    'en': ({'ups': 'UPS', 'system': 'System', 'cabinet': 'Cabinet', 'module': 'Module',
            'rectinv': 'Rect./inv.', 'switch': 'Switch'},
           {'alarm': 'alarm', 'warning': 'warning', 'information': 'information'}, '{p} {c}'),
    'it': ({'ups': 'UPS', 'system': 'di sistema', 'cabinet': 'armadio', 'module': 'modulo',
            'rectinv': 'raddr./inv.', 'switch': 'commutatore'},
           {'alarm': 'Allarme', 'warning': 'Avviso', 'information': 'Informazione'}, '{c} {p}'),
    'de': ({'ups': 'USV-', 'system': 'System', 'cabinet': 'Schrank', 'module': 'Modul',
            'rectinv': 'GR/WR-', 'switch': 'Umschalter'},
           {'alarm': 'Alarm', 'warning': 'Warnung', 'information': 'Information'}, 'compound'),
    'fr': ({'ups': 'onduleur', 'system': 'système', 'cabinet': 'armoire', 'module': 'module',
            'rectinv': 'redr./ond.', 'switch': 'commutateur'},
           {'alarm': 'Alarme', 'warning': 'Avertissement', 'information': 'Information'}, '{c} {p}'),
    'es': ({'ups': 'del SAI', 'system': 'del sistema', 'cabinet': 'del armario', 'module': 'del módulo',
            'rectinv': 'del rect./inv.', 'switch': 'del conmutador'},
           {'alarm': 'Alarma', 'warning': 'Aviso', 'information': 'Información'}, '{c} {p}'),
    'ca': ({'ups': 'del SAI', 'system': 'del sistema', 'cabinet': "de l'armari", 'module': 'del mòdul',
            'rectinv': 'del rect./inv.', 'switch': 'del commutador'},
           {'alarm': 'Alarma', 'warning': 'Avís', 'information': 'Informació'}, '{c} {p}'),
    'zh': ({'ups': 'UPS ', 'system': '系统', 'cabinet': '机柜', 'module': '模块',
            'rectinv': '整流器/逆变器', 'switch': '转换开关'},
           {'alarm': '报警', 'warning': '警告', 'information': '信息'}, '{p}{c}'),
    'ko': ({'ups': 'UPS', 'system': '시스템', 'cabinet': '캐비닛', 'module': '모듈',
            'rectinv': '정류기/인버터', 'switch': '전환 스위치'},
           {'alarm': '알람', 'warning': '경고', 'information': '정보'}, '{p} {c}'),
    'ru': ({'ups': 'ИБП', 'system': 'системы', 'cabinet': 'шкафа', 'module': 'модуля',
            'rectinv': 'выпр./инв.', 'switch': 'переключателя'},
           {'alarm': 'Тревога', 'warning': 'Предупреждение', 'information': 'Информация'}, '{c} {p}'),
    'pt': ({'ups': 'da UPS', 'system': 'do sistema', 'cabinet': 'do armário', 'module': 'do módulo',
            'rectinv': 'do ret./inv.', 'switch': 'do comutador'},
           {'alarm': 'Alarme', 'warning': 'Aviso', 'information': 'Informação'}, '{c} {p}'),
    'br': ({'ups': 'do nobreak', 'system': 'do sistema', 'cabinet': 'do armário', 'module': 'do módulo',
            'rectinv': 'do ret./inv.', 'switch': 'do comutador'},
           {'alarm': 'Alarme', 'warning': 'Aviso', 'information': 'Informação'}, '{c} {p}'),
    'pl': ({'ups': 'UPS', 'system': 'systemu', 'cabinet': 'szafy', 'module': 'modułu',
            'rectinv': 'prost./fal.', 'switch': 'przełącznika'},
           {'alarm': 'Alarm', 'warning': 'Ostrzeżenie', 'information': 'Informacja'}, '{c} {p}'),
}

# Conditions that the daemon names only by their opposite.
PHRASES = {
    'output_on': {
        'en': 'UPS output on', 'it': 'Uscita UPS accesa', 'de': 'USV-Ausgang ein',
        'fr': 'Sortie onduleur active', 'es': 'Salida del SAI encendida', 'ca': 'Sortida del SAI encesa',
        'zh': 'UPS 输出开启', 'ko': 'UPS 출력 켜짐', 'ru': 'Выход ИБП включён', 'pt': 'Saída da UPS ligada',
        'br': 'Saída do nobreak ligada', 'pl': 'Wyjście UPS włączone',
    },
}


def phrase(lang, part, cls):
    parts, classes, join = TERMS[lang]
    p, c = parts[part], classes[cls]
    if join == 'compound':  # German: "Systemalarm", "USV-Alarm"
        return p + c if p.endswith('-') else p + c.lower()
    return join.format(p=p, c=c)


A, W, I = 'alarm', 'warning', 'information'
TABLE = {}


def put(numbers, row):
    for n in numbers:
        TABLE[n] = row


# Single UPS, PLOXA: the status bits of byte 398 (123-126, 128, 129 name
# themselves already), the 96 status bits in two namings and their variant
# texts, the 24 alarm bits and their variant texts.
put([122, 127], ('ups', W))
for n in range(96):
    if n == 25:
        row = ('kor', 86)       # status word: output off
    elif 26 <= n <= 31:
        row = ('kor', 36)       # status word: overload
    else:
        row = ('ups', W)
    put([11 + n, 207 + n], row)
put([107, 108, 120, 121, 132], ('ups', W))
put([168, 170, 175, 182, 203, 205, 177, 178, 179, 187, 190, 191, 192, 193, 194, 197, 198, 200, 204, 206],
    ('ups', W))
for n in range(24):
    if n in (0, 12, 13, 14):
        row = ('kor', 30)       # load on bypass
    elif n == 16:
        row = ('kor', 34)               # overtemperature
    elif n in (18, 19):
        row = ('kor', 86)       # output off
    elif n in (20, 23):
        row = ('ups', A)                # raise the status word's warning bit, but listed in red
    else:
        row = ('ups', A)
    put([133 + n], row)
put([157, 159, 160, 162, 164, 166, 167, 172], ('ups', A))

# Single UPS, VARKO: the five status characters and the RC bits.
TABLE.update({
    351: ('kor', 19), 352: ('kor', 17), 353: ('kor', 32), 354: ('phrase', 'output_on'),
    355: ('ups', I), 356: ('ups', I), 357: ('kor', 92), 358: ('kor', 88), 359: ('kor', 38),
    360: ('ups', I), 361: ('ups', I), 362: ('kor', 40), 364: ('ups', I), 365: ('kor', 42),
    366: ('ups', W), 367: ('ups', W), 368: ('kor', 34), 369: ('kor', 21),
})  # 370 is also the caption of the alarm band: "Alarm" as it is
put(range(384, 400), ('rectinv', I))
put(range(400, 448), ('rectinv', W))
put([n for n in range(448, 544) if n != 539], ('rectinv', A))  # 539: the link's status text

# Status line of a single UPS (582 and 586 are also modular-system states 2 and 6).
TABLE.update({582: ('kor', 86), 586: ('kor', 17), 588: ('kor', 92), 741: ('kor', 32), 742: ('kor', 36)})

# Modular system: bits of the system bytes and cabinet records, classed by
# the colour rules they take part in; the status lines' alarm texts; states.
JQW_BITS = [W, W, A, W, A, I, W, W,   # 218.0-7
            W, W, A, A, W, A, W, W,   # 219.0-7
            I, A, I, I, I, I, W, I,   # 220.0-7
            A, A, W, None, W, None, W, W]  # 221.0-7 (221.3 and 221.5 not shown)
for n, cls in enumerate(JQW_BITS):
    if cls:
        TABLE[311 + n] = ('system', cls)
JQW_HIGH = [W, W, ('kor', 195), W, ('kor', 195), ('kor', 195), ('kor', 191), ('kor', 193),
            I, I, I, I, ('kor', 185), I, I, I]  # 222.0-223.7
for n, cls in enumerate(JQW_HIGH):
    TABLE[600 + n] = ('system', cls) if isinstance(cls, str) else cls
TABLE.update({344: ('cabinet', W), 346: ('kor', 189), 347: ('cabinet', A), 348: ('cabinet', A),
              349: ('cabinet', I), 350: ('cabinet', A)})
TABLE.update({
    545: ('kor', 195), 546: ('system', W), 548: ('system', W), 549: ('system', W), 550: ('system', A),
    552: ('system', W), 553: ('system', A), 554: ('system', A), 555: ('system', A), 556: ('kor', 195),
    557: ('kor', 195), 558: ('kor', 191), 559: ('kor', 203), 560: ('kor', 201), 561: ('system', A),
    562: ('kor', 193), 563: ('system', W), 564: ('system', W), 565: ('system', I), 566: ('system', I),
    567: ('system', I), 568: ('system', W), 569: ('system', W), 570: ('system', W), 571: ('system', W),
    572: ('system', W), 573: ('system', W), 574: ('system', W), 575: ('kor', 185), 576: ('cabinet', W),
    577: ('cabinet', W), 578: ('cabinet', A), 579: ('cabinet', A),
})
put([581, 583, 587] + list(range(589, 600)), ('system', I))
put([861, 862, 863, 864] + list(range(871, 1096)), ('system', I))  # 865-870 are the data log's

# Transfer switch: status characters 416-427 (event texts of the daemon where
# its events test the bit) and its status line.
TABLE.update({
    631: ('same', 680), 632: ('same', 679), 633: ('kor', 183), 634: ('kor', 169), 635: ('switch', I),
    636: ('switch', I), 637: ('kor', 165), 638: ('kor', 163), 639: ('kor', 171),
    640: ('kor', 171), 641: ('kor', 179), 643: ('switch', I), 644: ('switch', I), 645: ('kor', 177),
    646: ('switch', W), 647: ('switch', I), 648: ('kor', 175), 649: ('kor', 173), 650: ('kor', 171),
    651: ('kor', 163), 653: ('kor', 163), 654: ('kor', 163), 655: ('switch', A),
    656: ('kor', 167), 657: ('kor', 163), 658: ('kor', 163), 659: ('kor', 165),
    661: ('kor', 165), 662: ('kor', 165), 663: ('switch', A), 664: ('kor', 167),
    665: ('kor', 165), 666: ('kor', 165), 667: ('kor', 181), 668: ('kor', 181),
    669: ('kor', 181), 670: ('kor', 181), 671: ('switch', A), 672: ('switch', A),
    673: ('switch', I), 674: ('kor', 171),
    681: ('same', 633), 683: ('kor', 163), 685: ('kor', 175), 686: ('kor', 169),
    687: ('kor', 181), 688: ('kor', 181), 689: ('kor', 167), 690: ('kor', 167),
    692: ('kor', 165), 693: ('kor', 163), 694: ('kor', 165), 695: ('system', W),
    696: ('system', W), 697: ('kor', 181), 698: ('kor', 181),
})

# Multi-module device: input and system bits, status line.
TABLE.update({
    817: ('kor', 207), 818: ('kor', 207), 819: ('kor', 207), 820: ('kor', 205),
    821: ('kor', 205), 823: ('kor', 201), 824: ('kor', 203), 825: ('kor', 203),
    835: ('kor', 225),
})
# An output module in fault: one text per module, as the daemon logs it.
for m in range(8):
    TABLE[826 + m] = ('kor', 209 + 2 * m)

LINE = re.compile(r'^String(\d{3,4})="(.*)"$')


def sections(lines):
    """-> {section: {number: index of its line}}"""
    out, current = {}, None
    for i, line in enumerate(lines):
        if line.startswith('['):
            current = line.strip()
            out[current] = {}
        elif current:
            m = LINE.match(line)
            if m:
                out[current][int(m.group(1))] = i
    return out


def text_of(lines, index):
    return LINE.match(lines[index]).group(2)


def rewrite(path, lang):
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    where = sections(lines)
    kor, mer = where['[KORVanix]'], where['[MERIlon]']
    new = {}
    for n, row in TABLE.items():
        if row[0] == 'kor':
            words = text_of(lines, kor[row[1]])
            if not words:
                raise SystemExit(f'{path}: daemon text {row[1]} is empty')
            text = words
        elif row[0] == 'same':
            text = text_of(lines, mer[row[1]])
        elif row[0] == 'phrase':
            text = PHRASES[row[1]][lang]
        else:
            text = f'{phrase(lang, row[0], row[1])} {n}'
        new[n] = text
    for n, text in new.items():
        lines[mer[n]] = 'String%03d="%s"' % (n, text)
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


def write_terms(path):
    with open(path, 'w', encoding='utf-8') as f:
        f.write('# language\tpart\tclass\twords before the text number (written by viewer_texts.py)\n')
        for i, lang in enumerate(LANGUAGES):
            for cls in CLASSES:  # part "-": the class word alone
                f.write(f'{i:02d}\t-\t{cls}\t{TERMS[lang][1][cls]}\n')
            for part in PARTS:
                for cls in CLASSES:
                    f.write(f'{i:02d}\t{part}\t{cls}\t{phrase(lang, part, cls)}\n')


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    for i, lang in enumerate(LANGUAGES):
        rewrite(os.path.join(sys.argv[1], f'langnew_{i:02d}.ini'), lang)
    write_terms(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'terms.tsv'))


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Turns a program's form tables into a Designer .ui file (compiled by uic).

    formgen.py MAIN.tbl [OUT.ui] [--qrc OUT.qrc] [--host OUT.h] [--check]

MAIN.tbl is the form's first table; its `include` rows pull in the other
tables (one per page) at the place where their widgets are created. The table
language is described in formkit/README.md; formkit/tables.cpp reads the same
language for the conformance test.

--qrc   also writes the resource collection of every picture the tables list
        (paths relative to the .qrc's folder: ":/images/x.png" is images/x.png).
--host  also writes a recording host: a QMainWindow with every slot that the
        tables connect, each of which records its own signature (for tests).
--check compares instead of writing and fails when a file is out of date.
"""

import os
import re
import sys
import xml.sax.saxutils as su


class TableError(Exception):
    pass


# ---------------------------------------------------------------- tokenizer

def tokenize(line, where):
    """Splits a row into tokens: blanks separate, double quotes group, and
    inside quotes \\n, \\" and \\\\ are escapes. A quoted part may sit inside a
    token (key="a b")."""
    tokens, cur, in_tok, i = [], [], False, 0
    while i < len(line):
        c = line[i]
        if c == '"':
            in_tok = True
            i += 1
            while True:
                if i >= len(line):
                    raise TableError(f"{where}: unterminated quote")
                c = line[i]
                if c == '\\' and i + 1 < len(line):
                    n = line[i + 1]
                    cur.append({'n': '\n', '"': '"', '\\': '\\'}.get(n, '\\' + n))
                    i += 2
                    continue
                if c == '"':
                    i += 1
                    break
                cur.append(c)
                i += 1
            continue
        if c in ' \t':
            if in_tok:
                tokens.append(''.join(cur))
                cur, in_tok = [], False
            i += 1
            continue
        cur.append(c)
        in_tok = True
        i += 1
    if in_tok:
        tokens.append(''.join(cur))
    return tokens


def read_rows(path, seen=None):
    """All rows of a table with its includes expanded in place. A row is
    (where, tokens)."""
    path = os.path.normpath(path)
    if path in (seen or []):
        raise TableError(f"{path}: includes itself")
    seen = (seen or []) + [path]     # the tables that include this one
    rows = []
    block = None                 # an open repeat block: (where, settings, rows)
    with open(path, encoding='utf-8') as f:
        pending, start = '', 0
        for number, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not pending:
                start = number
            if line.endswith('\\'):
                pending += line[:-1] + ' '
                continue
            line = pending + line
            pending = ''
            stripped = line.strip()
            if not stripped or stripped.startswith('#'):
                continue
            where = f"{path}:{start}"
            tokens = tokenize(stripped, where)
            if block is not None:
                if tokens[0] == 'end':
                    rows += expand_repeat(block)
                    block = None
                elif tokens[0] == 'repeat':
                    raise TableError(f"{where}: 'repeat' inside a repeat block")
                elif tokens[0] == 'include':
                    block[2].extend(read_rows(os.path.join(os.path.dirname(path), tokens[1]), seen))
                else:
                    block[2].append((where, tokens))
                continue
            if tokens[0] == 'repeat':
                block = (where, tokens[1:], [])
                continue
            if tokens[0] == 'end':
                raise TableError(f"{where}: 'end' without 'repeat'")
            if tokens[0] == 'include':
                if len(tokens) != 2:
                    raise TableError(f"{where}: include takes one file")
                rows += read_rows(os.path.join(os.path.dirname(path), tokens[1]), seen)
            else:
                rows.append((where, tokens))
    if block is not None:
        raise TableError(f"{block[0]}: repeat without 'end'")
    return rows


def expand_repeat(block):
    """The rows of a repeat block once per value: `repeat N=1,2,3 Y=10,20,30`
    sets the variables side by side; a token's {N}, {Y+41} or {Y-2} takes the
    round's value (plus or minus a whole number)."""
    where, settings, body = block
    names, lists = [], []
    for s in settings:
        if '=' not in s:
            raise TableError(f"{where}: '{s}' is not NAME=v1,v2,...")
        name, values = s.split('=', 1)
        names.append(name)
        lists.append(values.split(','))
    if not lists or any(len(v) != len(lists[0]) for v in lists):
        raise TableError(f"{where}: the repeat lists need one common length")

    def value(m, env, at):
        name, sign, number = m.group(1), m.group(2), m.group(3)
        if name not in env:
            raise TableError(f"{at}: '{{{name}}}' is no variable of the repeat")
        if not sign:
            return env[name]
        try:
            base = int(env[name])
        except ValueError:
            raise TableError(f"{at}: '{env[name]}' is not a number")
        return str(base + int(number) if sign == '+' else base - int(number))

    out = []
    for i in range(len(lists[0])):
        env = {n: lists[k][i] for k, n in enumerate(names)}
        for at, tokens in body:
            out.append((at, [re.sub(r'\{(\w+)(?:([+-])(\d+))?\}', lambda m: value(m, env, at), t)
                             for t in tokens]))
    return out


# ---------------------------------------------------------------- values

# Default value type of the property keys the tables use without a prefix.
KEY_TYPES = {
    'text': 'tr', 'toolTip': 'tr', 'title': 'tr', 'statusTip': 'tr', 'whatsThis': 'tr',
    'placeholderText': 'tr', 'windowTitle': 'tr',
    'styleSheet': 'str', 'objectName': 'str', 'inputMask': 'str',
    'wordWrap': 'bool', 'checkable': 'bool', 'checked': 'bool', 'autoFillBackground': 'bool',
    'alternatingRowColors': 'bool', 'enabled': 'bool', 'flat': 'bool', 'scaledContents': 'bool',
    'autoExclusive': 'bool', 'readOnly': 'bool', 'isWrapping': 'bool', 'textVisible': 'bool',
    'frame': 'bool', 'visible': 'bool',
    'spacing': 'int', 'currentIndex': 'int', 'value': 'int', 'minimum': 'int', 'maximum': 'int',
    'lineWidth': 'int', 'midLineWidth': 'int', 'maxLength': 'int', 'rowCount': 'int', 'columnCount': 'int',
    'indent': 'int', 'margin': 'int',
    'alignment': 'set', 'textInteractionFlags': 'set',
    'echoMode': 'enum', 'viewMode': 'enum', 'frameShape': 'enum', 'frameShadow': 'enum',
    'layoutDirection': 'enum', 'orientation': 'enum', 'focusPolicy': 'enum', 'textFormat': 'enum',
    'horizontalScrollBarPolicy': 'enum', 'verticalScrollBarPolicy': 'enum', 'selectionMode': 'enum',
    'selectionBehavior': 'enum', 'editTriggers': 'enum', 'buttonSymbols': 'enum',
    'posLabel': 'point', 'xLabel': 'int',
    'geometry': 'rect', 'minimumSize': 'size', 'maximumSize': 'size', 'iconSize': 'size',
    'shadow': 'color', 'color': 'color', 'colorText': 'color', 'backgroundcolor': 'color',
    'pixmap': 'pixmap', 'backgroundGroup': 'pixmap', 'font': 'font', 'cursor': 'cursor',
    'icon': 'icon', 'palette': 'palette', 'sizePolicy': 'sizepolicy',
}

# Shorthand keys of the tables -> property names.
SHORT = {'geo': 'geometry', 'min': 'minimumSize', 'max': 'maximumSize', 'sheet': 'styleSheet',
         'fill': 'autoFillBackground', 'policy': 'sizePolicy'}

# Where enum values without a scope get their class.
ENUM_SCOPE = {
    'echoMode': 'QLineEdit', 'viewMode': 'QListView', 'frameShape': 'QFrame', 'frameShadow': 'QFrame',
    'layoutDirection': 'Qt', 'orientation': 'Qt', 'focusPolicy': 'Qt', 'textFormat': 'Qt',
    'horizontalScrollBarPolicy': 'Qt', 'verticalScrollBarPolicy': 'Qt',
    'selectionMode': 'QAbstractItemView', 'selectionBehavior': 'QAbstractItemView',
    'editTriggers': 'QAbstractItemView', 'buttonSymbols': 'QAbstractSpinBox',
    'alignment': 'Qt', 'textInteractionFlags': 'Qt',
}

ICON_SLOTS = ('normaloff', 'normalon', 'disabledoff', 'disabledon', 'activeoff', 'activeon',
              'selectedoff', 'selectedon')


def esc(text):
    return su.escape(text)


def ints(value, count, where, sep=','):
    parts = value.split(sep)
    if len(parts) != count:
        raise TableError(f"{where}: '{value}' needs {count} numbers")
    try:
        return [int(p) for p in parts]
    except ValueError:
        raise TableError(f"{where}: '{value}' is not numbers")


def parse_font(value, where):
    """'Ubuntu,14,bold', '12', ',11,bold', 'Ubuntu', 'DejaVu Sans,12,normal'."""
    font = {}
    for part in value.split(','):
        part = part.strip()
        if not part:
            continue
        if part.isdigit():
            font['pointsize'] = int(part)
        elif part == 'bold':
            font['weight'], font['bold'] = 75, True
        elif part == 'normal':
            font['weight'], font['bold'] = 50, False
        elif part == 'italic':
            font['italic'] = True
        elif part == 'kerning':
            font['kerning'] = True
        else:
            if 'family' in font:
                raise TableError(f"{where}: font '{value}' has two families")
            font['family'] = part
    return font


def split_typed(key, value, where):
    m = re.match(r'^(int|double|bool|str|tr|enum|set|color|point|size|rect|pixmap|font|cursor):(.*)$',
                 value, re.S)
    if m:
        return m.group(1), m.group(2)
    if key not in KEY_TYPES:
        raise TableError(f"{where}: property '{key}' has no known type; write type:value")
    return KEY_TYPES[key], value


# ---------------------------------------------------------------- the model

class Node:
    def __init__(self, kind, name, cls, where):
        self.kind, self.name, self.cls, self.where = kind, name, cls, where
        self.props = []          # (name, stdset, xml) in table order
        self.attrs = []          # page attributes (label, icon)
        self.children = []       # widgets created on this widget (not through a layout)
        self.layout = None
        self.zorder = []
        self.items = []          # layout items: Node (widget or spacer)
        self.owner = None
        self.stretch = None
        self.pictures = []       # picture paths this row uses


class Form:
    def __init__(self):
        self.form_class = None
        self.root = None
        self.nodes = {}
        self.order = []
        self.palettes = {}
        self.pictures = {}       # path -> (w, h, where)
        self.customs = {}        # class -> (extends, header, container)
        self.connections = []    # (sender, signal, receiver, slot)
        self.buttongroups = []   # button group names in order of first use

    def node(self, name, where):
        if name not in self.nodes:
            raise TableError(f"{where}: '{name}' is not defined above")
        return self.nodes[name]

    def add(self, node):
        if node.name in self.nodes:
            raise TableError(f"{node.where}: '{node.name}' defined twice")
        self.nodes[node.name] = node
        self.order.append(node)


def kv_pairs(tokens, where):
    pairs = []
    for t in tokens:
        if '=' not in t:
            raise TableError(f"{where}: '{t}' is not key=value")
        k, v = t.split('=', 1)
        pairs.append((k, v))
    return pairs


def color_xml(value, where):
    parts = ints(value, len(value.split(',')), where)
    if len(parts) not in (3, 4):
        raise TableError(f"{where}: colour '{value}' needs r,g,b[,a]")
    a = parts[3] if len(parts) == 4 else 255
    return (f'<color alpha="{a}"><red>{parts[0]}</red><green>{parts[1]}</green>'
            f'<blue>{parts[2]}</blue></color>')


def palette_xml(form, name, where):
    if name not in form.palettes:
        raise TableError(f"{where}: palette '{name}' is not defined")
    groups = {'active': [], 'inactive': [], 'disabled': []}
    for group, role, value in form.palettes[name]:
        groups[group].append(
            f'<colorrole role="{role}"><brush brushstyle="SolidPattern">{color_xml(value, where)}'
            f'</brush></colorrole>')
    return ('<palette>' + ''.join(f'<{g}>' + ''.join(groups[g]) + f'</{g}>'
                                 for g in ('active', 'inactive', 'disabled')) + '</palette>')


def value_xml(form, node, key, typ, value, where):
    if typ == 'int':
        return f'<number>{int(value)}</number>'
    if typ == 'double':
        return f'<double>{float(value)}</double>'
    if typ == 'bool':
        if value not in ('true', 'false'):
            raise TableError(f"{where}: '{value}' is not true/false")
        return f'<bool>{value}</bool>'
    if typ == 'str':
        return f'<string notr="true">{esc(value)}</string>'
    if typ == 'tr':
        return f'<string>{esc(value)}</string>'
    if typ in ('enum', 'set'):
        scope = ENUM_SCOPE.get(key)
        parts = []
        for v in value.split('|'):
            parts.append(v if '::' in v or not scope else f'{scope}::{v}')
        return f'<{typ}>{"|".join(parts)}</{typ}>'
    if typ == 'color':
        return color_xml(value, where)
    if typ == 'point':
        x, y = ints(value, 2, where)
        return f'<point><x>{x}</x><y>{y}</y></point>'
    if typ == 'size':
        w, h = ints(value, 2, where, 'x')
        return f'<size><width>{w}</width><height>{h}</height></size>'
    if typ == 'rect':
        x, y, w, h = ints(value, 4, where)
        return f'<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>'
    if typ == 'pixmap':
        node.pictures.append(value)
        return f'<pixmap>{esc(value)}</pixmap>'
    if typ == 'font':
        f = parse_font(value, where)
        body = ''
        if 'family' in f:
            body += f'<family>{esc(f["family"])}</family>'
        if 'pointsize' in f:
            body += f'<pointsize>{f["pointsize"]}</pointsize>'
        if 'weight' in f:
            body += f'<weight>{f["weight"]}</weight>'
        if 'italic' in f:
            body += '<italic>true</italic>'
        if 'bold' in f:
            body += f'<bold>{"true" if f["bold"] else "false"}</bold>'
        if 'kerning' in f:
            body += '<kerning>true</kerning>'
        return f'<font>{body}</font>'
    if typ == 'cursor':
        shape = {'hand': 'PointingHandCursor'}.get(value, value)
        return f'<cursorShape>{shape}</cursorShape>'
    if typ == 'palette':
        return palette_xml(form, value, where)
    if typ == 'sizepolicy':
        parts = value.split(',')
        h, v = parts[0].split('/')
        hs, vs = (ints(','.join(parts[1:]), 2, where) if len(parts) > 1 else (0, 0))
        return (f'<sizepolicy hsizetype="{h}" vsizetype="{v}"><horstretch>{hs}</horstretch>'
                f'<verstretch>{vs}</verstretch></sizepolicy>')
    raise TableError(f"{where}: type '{typ}' unknown")


def apply_props(form, node, pairs, where):
    icon = {}
    for key, value in pairs:
        if key.startswith('shown.'):
            continue             # what the widget makes of itself: for the conformance check only
        if key.startswith('attr.'):
            # A uic attribute, e.g. a table's header settings
            # (attr.horizontalHeaderStretchLastSection=bool:true).
            # attr.@NAME: set by name (uic stdset="0").
            name = key[5:].lstrip('@')
            typ, raw = split_typed(name, value, where)
            node.attrs.append((name, value_xml(form, node, name, typ, raw, where), key[5:].startswith('@')))
            continue
        if key == 'frame':
            shape, shadow = value.split('/')
            node.props.append(('frameShape', True, f'<enum>QFrame::{shape}</enum>'))
            node.props.append(('frameShadow', True, f'<enum>QFrame::{shadow}</enum>'))
            continue
        if key == 'fixed':
            xml = value_xml(form, node, 'minimumSize', 'size', value, where)
            node.props.append(('minimumSize', True, xml))
            node.props.append(('maximumSize', True, xml))
            continue
        if key == 'buttonGroup':
            # uic creates the group (parent: the window) right before it adds
            # its first button, and adds each button right after creating it.
            if value not in form.buttongroups:
                form.buttongroups.append(value)
            node.attrs.append(('buttonGroup', f'<string notr="true">{esc(value)}</string>'))
            continue
        if key == 'icon' or key.startswith('icon.'):
            slot = 'normaloff' if key == 'icon' else key[5:]
            if slot == 'hover':
                slot = 'activeoff'
            if slot not in ICON_SLOTS:
                raise TableError(f"{where}: icon slot '{slot}' unknown")
            icon[slot] = value
            node.pictures.append(value)
            continue
        byname = key.startswith('@')
        name = SHORT.get(key[1:] if byname else key, key[1:] if byname else key)
        typ, raw = split_typed(name, value, where)
        xml = value_xml(form, node, name, typ, raw, where)
        if name == 'styleSheet':
            node.pictures += re.findall(r'url\((:/[^)]*)\)', raw)
        node.props.append((name, not byname, xml))
    if icon:
        body = ''.join(f'<{s}>{esc(icon[s])}</{s}>' for s in ICON_SLOTS if s in icon)
        node.props.append(('icon', True, f'<iconset>{body}</iconset>'))


def apply_settings(form, node, pairs, where):
    """Properties, and the item attributes of a tool-box page (a later
    setting of an attribute replaces the earlier one)."""
    apply_props(form, node, [p for p in pairs if not p[0].startswith('item.')], where)
    for key, value in pairs:
        if key == 'item.label':
            typ, raw = ('str', value[4:]) if value.startswith('str:') else ('tr', value)
            attr = ('label', value_xml(form, node, 'label', typ, raw, where))
        elif key == 'item.icon':
            node.pictures.append(value)
            attr = ('icon', f'<iconset><normaloff>{esc(value)}</normaloff></iconset>')
        elif key.startswith('item.'):
            raise TableError(f"{where}: page attribute '{key}' unknown")
        else:
            continue
        node.attrs = [a for a in node.attrs if a[0] != attr[0]] + [attr]


def build(rows):
    form = Form()
    for where, t in rows:
        kind = t[0]
        if kind == 'form':
            form.form_class = t[1]
        elif kind == 'palette':
            entries = []
            for key, value in kv_pairs(t[2:], where):
                group, _, role = key.rpartition('.')
                groups = {'': ('active', 'inactive'), 'active': ('active',), 'inactive': ('inactive',),
                          'disabled': ('disabled',)}.get(group)
                if groups is None:
                    raise TableError(f"{where}: palette group '{group}' unknown")
                for g in groups:
                    entries.append((g, role, value))
            form.palettes[t[1]] = entries
        elif kind == 'picture':
            w, h = ints(t[2], 2, where, 'x')
            if t[1] in form.pictures:
                raise TableError(f"{where}: picture '{t[1]}' listed twice")
            form.pictures[t[1]] = (w, h, where)
        elif kind == 'customwidget':
            form.customs[t[1]] = (t[2], t[3], len(t) > 4 and t[4] == 'container')
        elif kind == 'window':
            node = Node('widget', t[1], t[2], where)
            apply_props(form, node, kv_pairs(t[3:], where), where)
            form.root = node
            form.add(node)
        elif kind in ('widget', 'page'):
            node = Node(kind, t[1], t[2], where)
            parent = form.node(t[3], where)
            apply_settings(form, node, kv_pairs(t[4:], where), where)
            if parent.kind == 'layout':
                node.owner = parent.owner
                parent.items.append(node)
            else:
                node.owner = parent
                parent.children.append(node)
            form.add(node)
        elif kind == 'layout':
            node = Node('layout', t[1], t[2], where)
            owner = form.node(t[3], where)
            node.owner = owner
            for key, value in kv_pairs(t[4:], where):
                if key == 'spacing':
                    node.props.append(('spacing', True, f'<number>{int(value)}</number>'))
                elif key == 'margins':
                    l, tp, r, b = ints(value, 4, where)
                    for n, v in (('leftMargin', l), ('topMargin', tp), ('rightMargin', r), ('bottomMargin', b)):
                        node.props.append((n, True, f'<number>{v}</number>'))
                elif key == 'stretch':
                    node.stretch = value
                else:
                    raise TableError(f"{where}: layout setting '{key}' unknown")
            if owner.layout:
                raise TableError(f"{where}: '{owner.name}' has a layout already")
            owner.layout = node
            form.add(node)
        elif kind == 'spacer':
            node = Node('spacer', t[1], 'spacer', where)
            layout = form.node(t[2], where)
            w, h = ints(t[3], 2, where, 'x')
            hp, vp = t[4].split('/')
            vertical = layout.cls == 'QVBoxLayout'
            node.props = [('orientation', True, f'<enum>Qt::{"Vertical" if vertical else "Horizontal"}</enum>'),
                          ('sizeType', True, f'<enum>QSizePolicy::{vp if vertical else hp}</enum>'),
                          ('sizeHint', False, f'<size><width>{w}</width><height>{h}</height></size>')]
            layout.items.append(node)
            form.add(node)
        elif kind == 'set':
            # More settings for a widget defined above (e.g. the texts of a
            # page, kept in a table of their own).
            node = form.node(t[1], where)
            apply_settings(form, node, kv_pairs(t[2:], where), where)
        elif kind == 'raise':
            parent = form.node(t[1], where)
            for n in t[2:]:
                form.node(n, where)
            parent.zorder += t[2:]
        elif kind == 'connect':
            if len(t) != 5:
                raise TableError(f"{where}: connect SENDER SIGNAL RECEIVER SLOT")
            form.connections.append(tuple(t[1:5]) + (where,))
        else:
            raise TableError(f"{where}: row kind '{kind}' unknown")
    if not form.root or not form.form_class:
        raise TableError("the tables need a form row and a window row")
    for sender, _, receiver, _, where in form.connections:
        form.node(sender, where)
        form.node(receiver, where)
    for node in form.order:
        for p in node.pictures:
            if p not in form.pictures:
                raise TableError(f"{node.where}: picture '{p}' has no picture row")
    return form


# ---------------------------------------------------------------- writers

def write_props(out, node, ind):
    for name, std, xml in node.props:
        stdattr = '' if std else ' stdset="0"'
        out.append(f'{ind}<property name="{name}"{stdattr}>{xml}</property>')


def write_widget(out, node, ind):
    out.append(f'{ind}<widget class="{node.cls}" name="{node.name}">')
    write_props(out, node, ind + ' ')
    for name, xml, *byname in node.attrs:
        stdset = ' stdset="0"' if byname and byname[0] else ''
        out.append(f'{ind} <attribute name="{name}"{stdset}>{xml}</attribute>')
    if node.layout:
        write_layout(out, node.layout, ind + ' ')
    for child in node.children:
        write_widget(out, child, ind + ' ')
    for z in node.zorder:
        out.append(f'{ind} <zorder>{z}</zorder>')
    out.append(f'{ind}</widget>')


def write_layout(out, layout, ind):
    stretch = f' stretch="{layout.stretch}"' if layout.stretch else ''
    out.append(f'{ind}<layout class="{layout.cls}" name="{layout.name}"{stretch}>')
    write_props(out, layout, ind + ' ')
    for item in layout.items:
        out.append(f'{ind} <item>')
        if item.kind == 'spacer':
            out.append(f'{ind}  <spacer name="{item.name}">')
            write_props(out, item, ind + '   ')
            out.append(f'{ind}  </spacer>')
        else:
            write_widget(out, item, ind + '  ')
        out.append(f'{ind} </item>')
    out.append(f'{ind}</layout>')


def ui_text(form):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Generated by formkit/formgen.py from the form tables; do not edit. -->',
           '<ui version="4.0">', f' <class>{form.form_class}</class>']
    write_widget(out, form.root, ' ')
    out.append(' <layoutdefault spacing="6" margin="11"/>')
    if form.customs:
        out.append(' <customwidgets>')
        for cls, (ext, header, container) in form.customs.items():
            out.append(f'  <customwidget><class>{cls}</class><extends>{ext}</extends>'
                       f'<header>{header}</header>' + ('<container>1</container>' if container else '') +
                       '</customwidget>')
        out.append(' </customwidgets>')
    out.append(' <resources/>')
    out.append(' <connections>')
    for sender, signal, receiver, slot, _ in form.connections:
        out.append(f'  <connection><sender>{sender}</sender><signal>{signal}</signal>'
                   f'<receiver>{receiver}</receiver><slot>{slot}</slot></connection>')
    out.append(' </connections>')
    if form.buttongroups:
        out.append(' <buttongroups>')
        for name in form.buttongroups:
            out.append(f'  <buttongroup name="{name}"/>')
        out.append(' </buttongroups>')
    out.append('</ui>')
    return '\n'.join(out) + '\n'


def qrc_text(form):
    out = ['<!-- Generated by formkit/formgen.py from the picture rows; do not edit. -->',
           '<RCC>', ' <qresource prefix="/">']
    for path in sorted(form.pictures):
        out.append(f'  <file>{esc(path[2:])}</file>')
    out += [' </qresource>', '</RCC>']
    return '\n'.join(out) + '\n'


def host_text(form):
    slots = []
    for _, _, receiver, slot, _ in form.connections:
        if receiver == form.root.name and slot not in slots:
            slots.append(slot)
    out = ['// Generated by formkit/formgen.py: a main window with every slot the form',
           '// connects; each slot records its own signature.',
           '#pragma once', '#include <QMainWindow>', '#include <QStringList>',
           'class QListWidgetItem;', 'class QTreeWidgetItem;', '',
           'class FormRecordingHost : public QMainWindow {', '  Q_OBJECT', ' public:',
           '  QStringList calls;', '', ' public slots:']
    for s in slots:
        m = re.match(r'^(\w+)\((.*)\)$', s)
        params = [p.strip() for p in m.group(2).split(',') if p.strip()]
        decl = ', '.join(f'{p}' for p in params)
        out.append(f'  void {m.group(1)}({decl}) {{ calls << QStringLiteral("{s}"); }}')
    out.append('};')
    return '\n'.join(out) + '\n'


def main(argv):
    args, opts, check = [], {}, False
    i = 1
    while i < len(argv):
        a = argv[i]
        if a in ('--qrc', '--host'):
            opts[a] = argv[i + 1]
            i += 2
            continue
        if a == '--check':
            check = True
        else:
            args.append(a)
        i += 1
    if len(args) not in (1, 2) or (len(args) == 1 and not opts):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        form = build(read_rows(args[0]))
    except (TableError, OSError, ValueError) as e:
        print(f"formgen: {e}", file=sys.stderr)
        return 1
    outputs = [(args[1], ui_text(form))] if len(args) == 2 else []
    if '--qrc' in opts:
        outputs.append((opts['--qrc'], qrc_text(form)))
    if '--host' in opts:
        outputs.append((opts['--host'], host_text(form)))
    stale = 0
    for path, text in outputs:
        old = None
        if os.path.exists(path):
            with open(path, encoding='utf-8') as f:
                old = f.read()
        if old == text:
            continue
        if check:
            print(f"formgen: {path} is out of date; run formkit/formgen.py", file=sys.stderr)
            stale += 1
        else:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

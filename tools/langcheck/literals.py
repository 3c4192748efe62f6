#!/usr/bin/python3
"""Finds user-visible texts written into the programs' code instead of taken
from the language files.

Usage: literals.py SOURCE_DIR

Scans the C++ sources of daemon/, mail/, gsm/, viewer/, configurator/, wizard/ and console/
(tests, test helpers and picture tools left out). A string literal is a
user-visible text when it stands in a call that shows, prints or logs text
(the event log, a message panel, a widget's caption, a dialog, the console's
screen, standard output, standard error), or in a statement that composes the text such a call
shows (snprintf, CopyText, = or += into the variable passed to it, earlier in
the same function). Such a literal may hold no words: conversions, numbers,
punctuation and blanks only, or one of the ALLOWED texts below (protocol and
product words, and the messages that say the language file itself could not be
read). Exit status 0 when nothing is found, 1 otherwise; one line per finding.
"""
import os
import re
import sys

FOLDERS = ('daemon', 'mail', 'gsm', 'viewer', 'configurator', 'wizard', 'console')
SKIPPED_PARTS = {'tests', 'testing', 'pictures', 'fuzz'}

# Calls whose arguments a person reads.
SINKS = (
    'WriteEventLog', 'EventLogWrite', 'ReportProgramFailure', 'BuildNotice', 'printf', 'puts', 'Out',
    'showMessage', 'setText', 'setToolTip', 'setTitle', 'setWindowTitle', 'setPlaceholderText',
    'addItem', 'addItems', 'insertItem', 'setItemText', 'setTabText', 'setHeaderLabels',
    'setHorizontalHeaderLabels', 'getOpenFileName', 'getSaveFileName', 'getExistingDirectory',
    'MakeDeviceEntry', 'tr',
    # standard error, which the journal shows the administrator
    'ReportPathError', 'ReportPathProblem', 'ReportProgramFileError', 'ReportText',
)
# Calls and operators that compose a text into their first argument or left side.
COMPOSERS = ('snprintf', 'CopyText', 'strcat', 'strncat', 'sprintf')

# Texts that stay as they are in every language.
ALLOWED = {
    # read before any language file is (or when none can be)
    '\\n\\rProgram directory too long !', '\\n\\rProgram directory path too long !',
    '\\n\\rCannot load initialization file !', '\\n\\rLow memory for strings !',
    '\\n\\rCannot load language strings file !', 'Cannot load language strings file !',
    'Low memory for strings !', 'Cannot load initialization file !',
    'The program directory path is too long !',
    '\\n\\r %s - This parameter not supported !',
    'Close',  # the one button of a start that found no language texts
    'UPS monitoring',  # the title of such a start
    # design texts of a form, replaced before the window shows
    'Form', 'TextLabel', 'itemListCustom', 'itemListCustom_ipAddress',
    # protocol and product words, the version, units of fixed column headings
    'USB', 'COM%d', 'SNMP', 'TCP/IP', '1 - Falcom', '0 - Siemens', 'ATS/STS', 'KZD', 'N', 'N+1', 'N+2', 'N+3',
    'Version 6.1.2', 'Vin(V)', 'Vin%d(V)', 'Vin1(V)',
}
# Device type identifiers ("VARKO3") and paths ("/home", ":/images/...").
ALLOWED_FORMS = re.compile(r'^(?:(?:VARKO|PLOXA)\w*|:?/[^ ]*)$')
# Command-line tools whose output is for scripts and developers.
SKIPPED_FILES = {'merilon_poll.cpp'}

WORD = re.compile(r'[A-Za-z]{2,}')
CONVERSION = re.compile(r'%[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*)?)?(?:hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGcspn%]|%\d')
ESCAPE = re.compile(r'\\(?:[nrt0"\\]|x[0-9a-fA-F]+)')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CALL = re.compile(r'\b(' + '|'.join(SINKS) + r')\s*\(')
IDENT = re.compile(r'^[&*]?\s*([A-Za-z_][\w]*(?:(?:\.|->)[A-Za-z_]\w*)*)\s*(?:\.c_str\(\)|\.data\(\))?\s*$')


def strip_comments(text):
    """The text with comments blanked out (strings and line numbers kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def arguments(text, open_at):
    """(argument texts, end) of the call whose '(' is at open_at."""
    depth, i, start, args = 0, open_at, open_at + 1, []
    while i < len(text):
        c = text[i]
        if c == '"':
            m = LITERAL.match(text, i)
            i = m.end() if m else i + 1
            continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                args.append(text[start:i])
                return args, i
        elif c == ',' and depth == 1:
            args.append(text[start:i])
            start = i + 1
        i += 1
    return args, i


def wordy(literal):
    if literal in ALLOWED or ALLOWED_FORMS.match(literal):
        return False
    bare = ESCAPE.sub(' ', CONVERSION.sub(' ', literal))
    return WORD.search(bare) is not None


def function_start(text, at):
    """Offset of the line that opens the function holding offset at."""
    m = None
    for m in re.finditer(r'^[^\s#}][^\n]*\{\s*$', text[:at], re.M):
        pass
    return m.start() if m else 0


def composing_statements(text, start, end, name):
    """Statements between start and end that compose the text of name."""
    esc = re.escape(name)
    pattern = re.compile(r'(?:\b(?:' + '|'.join(COMPOSERS) + r')\s*\(\s*' + esc + r'\s*,'
                         r'|(?<![\w.>])' + esc + r'\s*(?:\+?=)(?!=))')
    for m in pattern.finditer(text, start, end):
        stop = text.find(';', m.end())
        yield m.start(), text[m.start():stop if stop >= 0 else end]


def scan_file(path, rel):
    with open(path, encoding='utf-8', errors='replace') as f:
        text = strip_comments(f.read())
    found = []

    def report(offset, literal):
        line = text.count('\n', 0, offset) + 1
        found.append(f'{rel}:{line}: "{literal}" is shown to the user but is not a language text')

    for call in CALL.finditer(text):
        if call.group(1) == 'tr' and text[call.start() - 2:call.start()] in ('::', '->'):
            continue
        args, end = arguments(text, call.end() - 1)
        for arg in args:
            for lit in LITERAL.finditer(arg):
                if wordy(lit.group(1)):
                    report(call.start(), lit.group(1))
            m = IDENT.match(arg.strip())
            if m is None or call.group(1) == 'tr':
                continue
            begin = function_start(text, call.start())
            for at, statement in composing_statements(text, begin, call.start(), m.group(1)):
                for lit in LITERAL.finditer(statement):
                    if wordy(lit.group(1)):
                        report(at, lit.group(1))
    return sorted(set(found), key=lambda s: (s.split(':')[0], int(s.split(':')[1])))


def scan(root):
    findings = []
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_PARTS)
            for name in sorted(files):
                if (name.endswith('.cpp') or name.endswith('.h')) and name not in SKIPPED_FILES:
                    path = os.path.join(base, name)
                    findings += scan_file(path, os.path.relpath(path, root))
    return findings


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    findings = scan(argv[1])
    for f in findings:
        print(f)
    print(f'{len(findings)} user-visible texts outside the language files')
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

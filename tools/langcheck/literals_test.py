#!/usr/bin/python3
"""The literal check on small source trees: what it must find and what it must let pass."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import literals  # noqa: E402


def run(files):
    with tempfile.TemporaryDirectory() as d:
        for name, content in files.items():
            path = os.path.join(d, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(content)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = literals.main(['literals', d])
        return rc, out.getvalue()


class Literals(unittest.TestCase):
    def test_texts_a_person_reads_are_found(self):
        cases = [
            ('event log', 'void F() { WriteEventLog("Disk full", 99, 0); }', 'Disk full'),
            ('composed first', 'void F() {\n  char text[80];\n  snprintf(text, sizeof text, "Port %s lost", p);\n'
                               '  WriteEventLog(text, 99, 0);\n}', 'Port %s lost'),
            ('string built', 'void F() {\n  std::string line = "Cannot use " + dir;\n  WriteEventLog(line.c_str(), 99, 0);\n}',
             'Cannot use '),
            ('widget caption', 'void W::F() { ui->label->setText(QStringLiteral("Hello there")); }', 'Hello there'),
            ('dialog', 'void W::F() { QFileDialog::getOpenFileName(this, tr("Open file"), d, f); }', 'Open file'),
            ('across lines', 'void W::F() {\n  showMessage(QString("Not found in %1")\n      .arg(d), a, b);\n}',
             'Not found in %1'),
            ('console', 'void F() { Out("\\n\\rPress a key"); }', '\\n\\rPress a key'),
            ('path on standard error', 'void F() { ReportPathError("Cannot open the port", p, errno); }',
             'Cannot open the port'),
            ('problem on standard error', 'void F() { ReportPathProblem("Cannot use", p, "not a port name"); }',
             'not a port name'),
            ('program file', 'void F() { ReportProgramFileError("Cannot open", "x.ini", e); }', 'Cannot open'),
            ('line on standard error', 'void F() {\n  char line[80];\n  snprintf(line, sizeof line, "Folder %s gone", d);\n'
                                       '  ReportText(line);\n}', 'Folder %s gone'),
        ]
        for what, source, text in cases:
            with self.subTest(what):
                rc, out = run({'daemon/a.cpp': source})
                self.assertEqual(rc, 1, out)
                self.assertIn(f'"{text}"', out)
                self.assertIn('daemon/a.cpp:', out)

    def test_language_texts_and_protocol_words_pass(self):
        source = '\n'.join([
            'void F() {',
            '  // WriteEventLog("a comment is no text", 99, 0);',
            '  WriteEventLog(LangText(56), 99, 0);',
            '  char text[80];',
            '  LangFormat(text, sizeof text, 49, port, "x");',
            '  snprintf(number, sizeof number, "%02u [%d]", n, m);',
            '  WriteEventLog(text, 99, 0);',
            '  combo->addItem(QStringLiteral("USB"));',
            '  dialog(this, T(715), QDir::homePath() + "/eventlog.csv");',
            '  DebugMessage("\\n\\rSMTP - wait for the greeting");',
            '}',
        ])
        for folder in ('daemon', 'viewer', 'configurator', 'wizard', 'console'):
            with self.subTest(folder):
                rc, out = run({f'{folder}/b.cpp': source, f'{folder}/tests/t.cpp': 'void T() { WriteEventLog("in a test", 0, 0); }'})
                self.assertEqual(rc, 0, out)


if __name__ == '__main__':
    unittest.main()

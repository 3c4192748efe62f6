#!/usr/bin/python3
"""The language-file check on small files, one fault each."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import langcheck  # noqa: E402

ENGLISH = ('English\nVersion: 1.0\n[KORVanix]\nString000=""\nString001="Port %s opened at %u baud"\n'
           'String002="100%% done, %02u:%02u left"\n[MERIlon]\nString000="Viewer"\n'
           'String001="Alarm at sensor(s):$SENSORNAME"\n')
GOOD = ('Deutsch\nVersion: 1.0\n[KORVanix]\nString000=""\nString001="Port %s mit %u Baud offen"\n'
        'String002="100%% fertig, %02u:%02u übrig"\n[MERIlon]\nString000="Anzeige"\n'
        'String001="Alarm an Sensor(en):$SENSORNAME"\n')


def run(files, pending=()):
    with tempfile.TemporaryDirectory() as d:
        for name, content in files.items():
            with open(os.path.join(d, name), 'wb') as f:
                f.write(content if isinstance(content, bytes) else content.encode('utf-8'))
        args = ['langcheck', d] + (['--pending', *pending] if pending else [])
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = langcheck.main(args)
        return rc, out.getvalue()


class LangCheck(unittest.TestCase):
    def test_good_file_and_crlf_pass(self):
        for good in (GOOD, GOOD.replace('\n', '\r\n')):
            rc, out = run({'langnew_00.ini': ENGLISH, 'langnew_01.ini': good})
            self.assertEqual(rc, 0, out)

    def test_faults_are_reported(self):
        cases = [
            ('placeholder kind', GOOD.replace('%s mit %u', '%d mit %u'), 'String001: conversions'),
            ('placeholder order', GOOD.replace('%s mit %u', '%u mit %s'), 'String001: conversions'),
            ('placeholder lost', GOOD.replace('%02u:%02u', '%02u'), 'String002: conversions'),
            ('width changed', GOOD.replace('%02u:%02u', '%2u:%02u'), 'String002: conversions'),
            ('percent not doubled', GOOD.replace('100%%', '100%'), 'String002'),
            ('variable renamed', GOOD.replace('$SENSORNAME', '$SENSORNAMEN'), 'String001: names'),
            ('text missing', GOOD.replace('"Anzeige"', '""'), 'String000: text missing'),
            ('empty text filled', GOOD.replace('String000=""', 'String000="x"'), 'translated an empty text'),
            ('number gap', GOOD.replace('String001=', 'String003='), 'in order'),
            ('number lost', GOOD.replace('String002="100%% fertig, %02u:%02u übrig"\n', ''), 'in order'),
            ('section missing', GOOD.split('[MERIlon]')[0], 'section [MERIlon] missing'),
            ('foreign section', GOOD + '[Other]\nString000="x"\n', 'not in the English file'),
            ('too long', GOOD.replace('Anzeige', 'ä' * 101), '202 bytes'),
            ('not UTF-8', GOOD.encode('utf-8').replace('ü'.encode('utf-8'), b'\xfc'), 'not valid UTF-8'),
            ('line break in text', GOOD.replace('Anzeige', 'An\rzeige'), 'carriage return'),
            ('broken line', GOOD.replace('String000="Anzeige"', 'String000="Anzeige'), 'StringNNN'),
            ('no language name', '[KORVanix]' + GOOD.split('[KORVanix]')[1], 'first line'),
        ]
        for what, bad, expected in cases:
            with self.subTest(what):
                rc, out = run({'langnew_00.ini': ENGLISH, 'langnew_01.ini': GOOD, 'langnew_07.ini': bad})
                self.assertEqual(rc, 1, out)
                self.assertIn('langnew_07.ini', out)
                self.assertIn(expected, out)
                self.assertNotIn('langnew_01.ini', out.replace('langnew_07.ini', ''))

    def test_pending_section_may_be_absent_but_not_wrong(self):
        without = GOOD.split('[MERIlon]')[0]
        self.assertEqual(run({'langnew_00.ini': ENGLISH, 'langnew_01.ini': without}, ['MERIlon'])[0], 0)
        rc, out = run({'langnew_00.ini': ENGLISH, 'langnew_01.ini': GOOD.replace('Anzeige', '')}, ['MERIlon'])
        self.assertEqual(rc, 1, out)
        self.assertIn('[KORVanix]', run({'langnew_00.ini': ENGLISH, 'langnew_01.ini': without.split('[KORVanix]')[0]
                                         + '[MERIlon]\nString000="A"\n'}, ['MERIlon'])[1])


    def test_text_wider_than_its_room_is_named(self):
        rooms = ('room\tMERIlon\t0\tlabelTitle\t40\t20\t0\t0\tUbuntu,12,normal\n'
                 'room\tMERIlon\t1\tlabelAlarm\t30\t20\t0\t1\tUbuntu,12,normal\n'
                 'advance\tUbuntu,12,normal\twide\t12\n'
                 + ''.join(f'advance\tUbuntu,12,normal\t{ord(c):x}\t6\n' for c in set('ViewerAnzigelst')))
        wide = GOOD.replace('"Anzeige"', '"Anzeigeleiste"')  # 13 x 6 px in a room of 40
        rc, out = run({'langnew_00.ini': ENGLISH, 'langnew_01.ini': wide, 'caption_rooms.tsv': rooms})
        self.assertEqual(rc, 0, out)
        self.assertIn('[MERIlon] String000: about 78 px wide, labelTitle has 40 px (will not fit)', out)
        self.assertNotIn('langnew_00.ini: [MERIlon] String000', out)  # "Viewer": 36 px
        self.assertIn('String001: about', out)
        self.assertIn('(drawn elided)', out)


if __name__ == '__main__':
    unittest.main()

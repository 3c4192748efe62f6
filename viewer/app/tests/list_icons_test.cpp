// The state picture of a local row, as one table over device types and
// status words; what a row label shows of a name; every picture the viewer
// names is in its resources.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <cstring>
#include <vector>

#include "item_list_custom.h"
#include "list_icons.h"
#include "viewer_texts.h"
#include "window_fixture.h"

namespace {

// Fills SMDevice records by hand with a device type, a status word and single bytes of Data, then
// compares the resource path from ChooseListIcon with the one written beside each case. The
// records are local and reach the chooser through a table of 16 slot pointers, so neither a daemon
// nor shared memory takes part. The label tests hand raw names straight to RowShown and FieldText.
// The last test reads the source tree as text and loads each picture path it finds there.
struct Bits {
  int byte;
  uint8_t value;
};

struct IconCase {
  const char *what;
  uint8_t type;
  uint16_t statusWord;
  std::vector<Bits> data;
  // Handed to ChooseListIcon as its third argument; the rows with true expect pictures whose names
  // begin with group_parallel.
  bool member;
  std::string expected;  // "" = the row keeps its picture
};

constexpr uint8_t kJqwHealthy220 = 0x40;  // byte 220 bit 6 set: no fault
// Byte 218 bit 3 and byte 221 bits 2, 4, 6 set: no warning.
const std::vector<Bits> kJqwQuiet = {{220, kJqwHealthy220}, {218, 0x08}, {221, 0x54}};

// Takes base by value, so the shared kJqwQuiet stays as it is. The additions go last and are
// written last: with {225, 6} the bytes 220, 218, 221 and then 225 are set.
std::vector<Bits> With(std::vector<Bits> base, std::vector<Bits> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Rows with several conditions fix which one wins: 0x8004 has bits 15 and 2 set and must read as
// lost, not as on battery; for the KZD, a module at '5' outweighs another at '3'.
TEST(ListIcons, OneTableOverDeviceTypesAndStatusWords) {
  const IconCase cases[] = {
      {"PLOXA fine", 14, 0x0000, {}, false, "ups single_ok"},
      {"PLOXA on battery", 14, 0x0004, {}, false, "ups single_acfail"},
      {"PLOXA lost", 14, 0x8004, {}, false, "ups single_commlost"},
      {"PLOXA fault bit 8", 14, 0x0100, {}, false, "ups single_fault"},
      {"PLOXA warning", 14, 0x0002, {}, false, "ups single_warning"},
      {"PLOXA bit 12 without bit 5", 14, 0x1000, {}, false, "ups single_bypass"},
      {"PLOXA bit 12 with bit 5", 14, 0x1020, {}, false, "ups single_ok"},
      {"VARKO type 1, bit 12", 21, 0x1000, {{659, '1'}}, false, "ups single_ok"},
      {"VARKO type 3, bit 12", 21, 0x1000, {{659, '3'}}, false, "ups single_bypass"},
      {"VARKO bit 3", 21, 0x0008, {{659, '1'}}, true, "group_parallel_bypass"},
      {"group member on battery", 21, 0x0004, {}, true, "group_parallel_acfail"},
      {"STS lost", 30, 0x8000, {}, false, "sts_commlost"},
      {"STS on source 1, no bypass", 30, 0, {{416, 0x02}}, false, "sts_ok"},
      {"STS on source 1, bypass", 30, 0, {{416, 0x02}, {418, 0x08}}, false, "sts_bypass"},
      {"STS source 2 without switch", 30, 0, {{416, 0x01}}, false, "sts_bypass"},
      {"STS fault byte 426", 30, 0, {{416, 0x02}, {426, 0x08}}, false, "sts_fault"},
      {"STS neither source", 30, 0, {}, false, ""},
      {"STS type 6, both c and d with 416 bit 3", 30, 0, {{659, '6'}, {416, 0x08}}, false, "sts_fault"},
      {"KZD one module warns", 31, 0,
       {{420, '1'}, {421, '1'}, {422, '3'}, {423, '1'}, {424, '1'}, {425, '1'}, {426, '1'}, {427, '1'}}, false,
       "sts_warning"},
      {"KZD a module faulty", 31, 0, {{420, '1'}, {421, '5'}, {422, '3'}}, false, "sts_fault"},
      {"KZD fine", 31, 0, {{420, '1'}}, false, "sts_ok"},
      {"KZD lost", 31, 0x8000, {}, false, "sts_commlost"},
      {"JQW fine", 24, 0, kJqwQuiet, false, "jqw system_ok"},
      {"JQW on battery", 24, 0, With(kJqwQuiet, {{225, 6}}), false, "jqw system_acfail"},
      {"JQW on bypass", 24, 0, With(kJqwQuiet, {{225, 11}}), false, "jqw system_bypass"},
      {"JQW byte 220 bit 6 clear", 24, 0, {{218, 0x08}, {221, 0x54}}, false, "jqw system_fault"},
      {"JQW warning by a clear bit", 24, 0, {{220, kJqwHealthy220}, {221, 0x54}}, false, "jqw system_warning"},
      {"unknown type", 255, 0x8000, {}, false, ""},
  };
  for (const IconCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Zeroed afresh for each row, so a byte the row does not list is 0. For type 24 that matters:
    // without byte 220 the row expects a fault.
    SMDevice slot{};
    slot.DeviceType = c.type;
    slot.StatusWord = c.statusWord;
    slot.CS = 0;
    // The offset counts from the start of Data, not of SMDevice, and must lie inside Data.
    for (const Bits &b : c.data) reinterpret_cast<uint8_t *>(&slot.Data)[b.byte] = b.value;
    const SMDevice *slotTable[16] = {};
    slotTable[0] = &slot;
    // Keys count from 1, so key 1 means slot 0, the one filled above; 0 marks an unused place.
    const uint16_t cabinets[4] = {1, 0, 0, 0};
    const std::string path = ChooseListIcon(slotTable, 0, c.member, c.type == 24 ? cabinets : nullptr);
    // An empty expectation is compared as it stands; wrapped in folder and suffix it would never
    // equal the empty path.
    EXPECT_EQ(path, c.expected.empty() ? "" : ":/images/merilon/" + c.expected + ".png");
  }
}

// A modular system communicates when one of its cabinets does; keys of
// modular.ini that name no slot (0, 17, 255) are no cabinets at all.
TEST(ListIcons, ModularSystemCountsOnlyCabinetsThatNameASlot) {
  SMDevice first{}, second{}, lost{};
  first.DeviceType = second.DeviceType = lost.DeviceType = 24;
  // Both communication marks say silent while the fault and warning bits are quiet, so the cases
  // below differ by communication alone.
  for (SMDevice *d : {&first, &second, &lost}) {
    d->CS = 254;
    reinterpret_cast<uint8_t *>(&d->Data)[0] = 254;
    reinterpret_cast<uint8_t *>(&d->Data)[220] = kJqwHealthy220;
    reinterpret_cast<uint8_t *>(&d->Data)[218] = 0x08;
    reinterpret_cast<uint8_t *>(&d->Data)[221] = 0x54;
  }
  // CS stays 254 here, so this byte alone has to make the cabinet count as communicating.
  reinterpret_cast<uint8_t *>(&second.Data)[0] = 0;  // data of this cabinet are current
  const SMDevice *slotTable[16] = {&first, &second};
  // The talking cabinet also sits in the last slot, so {1, 0, 0, 16} must pass over the zeros and
  // reach it through key 16.
  slotTable[15] = &second;
  const struct {
    uint16_t keys[4];
    const char *expected;
  } cases[] = {
      {{1, 0, 0, 0}, "commlost"},     {{1, 2, 0, 0}, "ok"},          {{1, 17, 255, 0}, "commlost"},
      {{1, 0, 0, 16}, "ok"},          {{0, 0, 0, 0}, "commlost"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<uint16_t>(c.keys, c.keys + 4)));
    EXPECT_EQ(ChooseListIcon(slotTable, 0, false, c.keys), std::string(":/images/merilon/jqw system_") + c.expected + ".png");
  }
  EXPECT_EQ(CabinetSlot(0), -1);
  EXPECT_EQ(CabinetSlot(1), 0);
  EXPECT_EQ(CabinetSlot(16), 15);
  EXPECT_EQ(CabinetSlot(17), -1);
  EXPECT_EQ(CabinetSlot(255), -1);
}

// The last name holds 10 characters, of which 3 may remain. QString compares past a NUL, so a tail
// that was merely invisible would still fail.
TEST(RowLabels, NamesShowWholeAndEndAtAnEmbeddedNul) {
  const struct {
    QString name, shown;
  } cases[] = {
      {QString::fromUtf8("Serverraum Süd"), QString::fromUtf8("Serverraum Süd")},
      {QString::fromUtf8("ИБП-1"), QString::fromUtf8("ИБП-1")},
      {QString::fromUtf8("机房UPS"), QString::fromUtf8("机房UPS")},
      {QString("UPS") + QChar(0) + "hidden", "UPS"},
  };
  for (const auto &c : cases) EXPECT_EQ(RowShown(c.name), c.shown) << c.name.toStdString();
  // A field cut inside a character, or bytes that are not UTF-8, show the
  // replacement character where they break.
  const char cut[4] = {'U', 'P', 'S', '\xE6'};
  // The array has no closing NUL, so the size has to bound the reading. 0xE6 opens a three-byte
  // character whose other bytes are missing, which gives one replacement character.
  EXPECT_EQ(FieldText(cut, sizeof cut), QString("UPS") + QChar(0xFFFD));
  EXPECT_EQ(FieldText("Caf\xC3\xA9 UPS", 16), QString::fromUtf8("Café UPS"));
}

// Every resource picture named in the viewer's code and form loads: a name
// without a file gives a null picture, which an icon shows as empty and
// silently.
TEST(Pictures, EveryPictureTheViewerNamesLoads) {
  // QPixmap needs a running GUI application.
  EnsureApplication();
  // Excluding % and brackets leaves out names with placeholders, which are no files themselves.
  // Spaces are allowed, as in "ups single_ok.png".
  const QRegularExpression name(QStringLiteral(R"(:/images/[^"<>\n{}%()]+?\.(?:png|jpg))"));
  QSet<QString> names;
  for (const char *dir : {"viewer/app", "viewer/pages", "viewer/form"}) {
    // Without the Subdirectories flag only the folder itself is listed, so the tests below
    // viewer/app add no names.
    QDirIterator files(QStringLiteral(KV_SOURCE_DIR "/") + dir,
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files);
    while (files.hasNext()) {
      QFile f(files.next());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
      const QString text = QString::fromUtf8(f.readAll());
      for (auto m = name.globalMatch(text); m.hasNext();) names.insert(m.next().captured(0));
    }
  }
  // Guards the final loop, which would pass without checking anything if the folders or the
  // pattern matched nothing.
  EXPECT_GT(names.size(), 100);
  EXPECT_TRUE(names.contains(QStringLiteral(":/images/merilon/ico-sistema-armadi-0.png")));
  for (const QString &n : names) EXPECT_FALSE(QPixmap(n).isNull()) << n.toStdString();
}

}  // namespace

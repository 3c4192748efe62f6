// The library as the programs meet it: its soname, the run path of a program
// built beside it, its exported and hidden symbols, and its embedded pictures
// (present at their sizes, in their colours, and equal to the drawing tool's
// output).

#include "metroStyle.h"
#include "widget_test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <map>

namespace {

// The dynamic-section strings of an ELF file (tag -> text), e.g. DT_SONAME.
std::multimap<long, QByteArray> DynamicStrings(const QString &path) {
  // A multimap, because a file may hold several DT_NEEDED entries. A file that cannot be opened or
  // is not 64-bit ELF gives an empty map, which the callers see as missing strings.
  std::multimap<long, QByteArray> out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  const QByteArray data = file.readAll();
  // The header is copied only once the file is known to be long enough to hold it.
  if (data.size() < int(sizeof(Elf64_Ehdr))) return out;
  Elf64_Ehdr eh;
  // Copying into a local struct avoids reading through a pointer that may not be aligned for it;
  // the section headers and dynamic entries are read the same way.
  memcpy(&eh, data.constData(), sizeof eh);
  if (memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return out;
  // Copies section header i into sh and returns true only if both the header and the section's
  // contents end within the file. Callers must not use sh after a false result.
  auto section = [&](int i, Elf64_Shdr *sh) {
    const quint64 off = eh.e_shoff + quint64(i) * eh.e_shentsize;
    // A negative index makes off meaningless, but the first test rejects it before off is looked
    // at.
    if (i < 0 || i >= eh.e_shnum || off + sizeof(Elf64_Shdr) > quint64(data.size())) return false;
    memcpy(sh, data.constData() + off, sizeof(Elf64_Shdr));
    return sh->sh_offset + sh->sh_size <= quint64(data.size());
  };
  for (int i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr dyn, str;
    if (!section(i, &dyn) || dyn.sh_type != SHT_DYNAMIC) continue;
    // In a dynamic section sh_link is the index of the string table that its entries point into.
    if (!section(int(dyn.sh_link), &str)) continue;
    // The bound covers a whole entry, so a trailing fragment is not read: with 16-byte entries and
    // a size of 40, offsets 0 and 16 are read and 32 is not.
    for (quint64 o = 0; o + sizeof(Elf64_Dyn) <= dyn.sh_size; o += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d;
      memcpy(&d, data.constData() + dyn.sh_offset + o, sizeof d);
      // DT_NULL ends the array; the section may continue with unused entries after it.
      if (d.d_tag == DT_NULL) break;
      // For these four tags the value is an offset into the string table. Other tags may hold
      // addresses or sizes, which must not be looked up as text.
      if (d.d_tag != DT_SONAME && d.d_tag != DT_RUNPATH && d.d_tag != DT_RPATH && d.d_tag != DT_NEEDED) continue;
      if (d.d_un.d_val >= str.sh_size) continue;
      const char *s = data.constData() + str.sh_offset + d.d_un.d_val;
      // The length is limited to what remains of the table, so a string without a closing zero
      // byte cannot run past its end.
      out.emplace(long(d.d_tag), QByteArray(s, int(qstrnlen(s, uint(str.sh_size - d.d_un.d_val)))));
    }
  }
  return out;
}

// A missing tag gives an empty array instead of dereferencing end(), so a comparison with the
// expected name simply fails.
QByteArray First(const std::multimap<long, QByteArray> &m, long tag) {
  auto it = m.find(tag);
  return it == m.end() ? QByteArray() : it->second;
}

// Callback for dl_iterate_phdr, which calls it once per loaded object. The name may be a full
// path, hence the search for a part of it.
int LoadedAs(struct dl_phdr_info *info, size_t, void *data) {
  auto *found = static_cast<QByteArray *>(data);
  const QByteArray name(info->dlpi_name);
  if (name.contains("libvelwidgets")) *found = name;
  // Zero lets the walk continue; another value would stop it.
  return 0;
}

// Pixels with some opacity (alpha above 200).
int Opaque(const QImage &image) {
  // The comparison adds 1 or 0 per pixel. The threshold leaves out the faint antialiased rim, so
  // the counts can be compared as areas.
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 200;
  return n;
}

// An image without pixels also counts as transparent; picturesAtTheirSizes is the test that
// establishes that a picture loads.
bool FullyTransparent(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

// One common format with plain, not premultiplied, channels lets all tests read pixels alike. A
// missing picture stays a null image.
QImage Picture(const QString &name) { return QImage(":/Images/" + name).convertToFormat(QImage::Format_ARGB32); }

// Parts of the LED file names, so spelling, case and hyphens must match the resources. Seven words
// with three classes make 21 pictures.
const char *const kStateWords[] = {"Stand-by", "Precharge", "Calibration", "WaitVbatReady",
                                   "ON",       "BatteryWorking", "OnBypass"};

}  // namespace

class LibraryTest : public QObject {
  Q_OBJECT

 private slots:
  void soname() {
    // Using the library (its colour table) also keeps the linker from
    // dropping it from this test program.
    QCOMPARE(MetroStyle::COLORTAB[1], QColor(0, 174, 240));
    const auto lib = DynamicStrings(VELWIDGETS_LIBRARY_FILE);
    // The soname is the name the linker records in programs that use the library, and the one the
    // loader later searches for.
    QCOMPARE(First(lib, DT_SONAME), QByteArray("libvelwidgets.so.1"));
    QByteArray loaded;
    // Checks the copy really mapped into this process, not just the file on disk. If nothing
    // matches, loaded stays empty and the next check fails.
    dl_iterate_phdr(LoadedAs, &loaded);
    QVERIFY2(loaded.endsWith("/lib/libvelwidgets.so.1"), loaded.constData());
  }

  void programsFindTheLibraryBesideThem() {
    const auto program = DynamicStrings(VELWIDGETS_PROGRAM_FILE);
    // The loader replaces $ORIGIN with the directory of the program, so the pair can be moved
    // together.
    QCOMPARE(First(program, DT_RUNPATH), QByteArray("$ORIGIN/lib"));
    // The older tag must be absent because it is searched before LD_LIBRARY_PATH, whereas
    // DT_RUNPATH comes after it and can be overridden.
    QVERIFY(program.find(DT_RPATH) == program.end());
    // Repeats the loader's expansion by hand to see that the library is present where the run path
    // leads.
    const QString dir = QFileInfo(VELWIDGETS_PROGRAM_FILE).absolutePath();
    QVERIFY(QFileInfo::exists(dir + "/lib/libvelwidgets.so.1"));
  }

  // The classes are exported; the library's internals are not.
  void exportedAndHiddenSymbols() {
    // dlsym needs the mangled C++ names, here for MetroStyle::COLORTAB and
    // AeroGroupbox::staticMetaObject.
    QVERIFY(dlsym(RTLD_DEFAULT, "_ZN10MetroStyle8COLORTABE") != nullptr);
    QVERIFY(dlsym(RTLD_DEFAULT, "_ZN12AeroGroupbox16staticMetaObjectE") != nullptr);
    // Names velwidgets::ErrorLine with three const char pointers and variable arguments. The
    // string must follow any change of that signature, since a null answer says only that this
    // exact name is not found.
    QVERIFY(dlsym(RTLD_DEFAULT, "_ZN10velwidgets9ErrorLineEPKcS1_S1_z") == nullptr);
  }

  // One row per embedded picture: 6 batteries, 21 state LEDs, 3 other LEDs, the band, the drawer
  // tab, 5 large switches, 4 tracks and 2 buttons, 43 in all.
  void picturesAtTheirSizes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const char *n : {"batt_none", "batt_ok", "batt_warning", "batt_onBypass", "batt_COMMLOST", "batt_fault"})
      QTest::newRow(n) << QString(n) + ".png" << QSize(72, 72);
    for (const char *cls : {"OK", "WARNING", "FAULT"})
      for (const char *word : kStateWords) {
        // Both parts are filled in together, for example OK and Stand-by give
        // stato-LED-OK-Stand-by.png.
        const QString name = QString("stato-LED-%1-%2.png").arg(cls, word);
        QTest::newRow(qPrintable(name)) << name << QSize(21, 21);
      }
    for (const char *n : {"stato-LED-COMMLOST", "stato-LED-LOCK", "stato-LED-none"})
      QTest::newRow(n) << QString(n) + ".png" << QSize(21, 21);
    QTest::newRow("fasciasuperiore") << "fasciasuperiore.png" << QSize(800, 42);
    QTest::newRow("linguetta-navdrawer") << "linguetta-navdrawer.png" << QSize(50, 52);
    for (const char *n : {"SlideSwitch-OFF", "SlideSwitch-ON", "SlideSwitch-DISABLED", "SlideSwitch-LOCKED-ON",
                          "SlideSwitch-LOCKED-OFF"})
      QTest::newRow(n) << QString(n) + ".png" << QSize(190, 60);
    for (const char *n : {"slide_unchecked", "slide_checked", "slide_checked_disabled", "slide_unchecked_disabled"})
      QTest::newRow(n) << QString(n) + ".png" << QSize(78, 27);
    QTest::newRow("slide_button") << "slide_button.png" << QSize(27, 27);
    QTest::newRow("button_slide_disabled") << "button_slide_disabled.png" << QSize(28, 28);
  }
  void picturesAtTheirSizes() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image = Picture(name);
    // Fails with the picture's name before the size check, which would report only an invalid
    // size.
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
  }

  void exactlyTheNamedPictures() {
    // Equals the number of rows above, so an extra picture is noticed too. Adding one means
    // changing this count, the one in picturesComeFromTheTool and the rows.
    QCOMPARE(QDir(":/Images").entryList(QDir::Files).size(), 43);
  }

  // Most points are centres: (36, 36) of 72 by 72, (10, 10) of 21 by 21, (39, 13) of 78 by 27. The
  // others pick out a shape, such as a corner that a disc leaves empty and a square fills.
  void pictureColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    const QColor lightBlue(0, 174, 240), orange(247, 148, 50), darkBlue(0, 56, 117), grey(167, 167, 167),
        red(238, 28, 37), clear(0, 0, 0, 0);
    QTest::newRow("batt_ok") << "batt_ok.png" << QPoint(36, 36) << lightBlue;
    QTest::newRow("batt_warning") << "batt_warning.png" << QPoint(36, 36) << orange;
    QTest::newRow("batt_onBypass") << "batt_onBypass.png" << QPoint(36, 36) << darkBlue;
    QTest::newRow("batt_COMMLOST") << "batt_COMMLOST.png" << QPoint(36, 36) << grey;
    QTest::newRow("batt_fault") << "batt_fault.png" << QPoint(36, 36) << red;
    QTest::newRow("batt margin") << "batt_ok.png" << QPoint(0, 0) << clear;
    QTest::newRow("LED OK ON") << "stato-LED-OK-ON.png" << QPoint(10, 10) << lightBlue;
    QTest::newRow("LED OK BatteryWorking") << "stato-LED-OK-BatteryWorking.png" << QPoint(10, 10) << orange;
    QTest::newRow("LED OK OnBypass") << "stato-LED-OK-OnBypass.png" << QPoint(10, 10) << darkBlue;
    QTest::newRow("LED OK disc corner") << "stato-LED-OK-ON.png" << QPoint(0, 0) << clear;
    QTest::newRow("LED WARNING ON") << "stato-LED-WARNING-ON.png" << QPoint(10, 12) << orange;
    QTest::newRow("LED WARNING triangle corner") << "stato-LED-WARNING-ON.png" << QPoint(1, 1) << clear;
    QTest::newRow("LED FAULT OnBypass") << "stato-LED-FAULT-OnBypass.png" << QPoint(10, 10) << red;
    QTest::newRow("LED FAULT square corner") << "stato-LED-FAULT-ON.png" << QPoint(4, 4) << red;
    // The two points tell a ring from a disc: row 3 crosses the ring, the centre must be open.
    QTest::newRow("LED COMMLOST ring") << "stato-LED-COMMLOST.png" << QPoint(10, 3) << grey;
    QTest::newRow("LED COMMLOST hole") << "stato-LED-COMMLOST.png" << QPoint(10, 10) << clear;
    QTest::newRow("LED LOCK cross") << "stato-LED-LOCK.png" << QPoint(10, 10) << red;
    QTest::newRow("LED LOCK between arms") << "stato-LED-LOCK.png" << QPoint(10, 2) << clear;
    QTest::newRow("band left") << "fasciasuperiore.png" << QPoint(20, 20) << red;
    QTest::newRow("band right") << "fasciasuperiore.png" << QPoint(780, 20) << darkBlue;
    QTest::newRow("track off") << "slide_unchecked.png" << QPoint(39, 13) << QColor(0xd8, 0xd8, 0xd8);
    QTest::newRow("track on") << "slide_checked.png" << QPoint(39, 13) << QColor(0x88, 0xd0, 0xf0);
    QTest::newRow("track on disabled") << "slide_checked_disabled.png" << QPoint(39, 13) << QColor(0xc0, 0xe8, 0xf8);
    QTest::newRow("track off disabled") << "slide_unchecked_disabled.png" << QPoint(39, 13)
                                        << QColor(0xe8, 0xe8, 0xe8);
    // The same column as the other track rows, but at the topmost row, where the border is drawn.
    QTest::newRow("track border") << "slide_unchecked.png" << QPoint(39, 0) << QColor(0xb8, 0xb8, 0xb8);
    QTest::newRow("big switch on") << "SlideSwitch-ON.png" << QPoint(170, 30) << lightBlue;
  }
  void pictureColours() {
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    const QColor actual = Picture(name).pixelColor(at);
    // For a clear pixel only the alpha is compared, because its colour channels are not visible.
    if (colour.alpha() == 0)
      QCOMPARE(actual.alpha(), 0);
    else
      COMPARE_COLOUR(actual, colour);
  }

  void transparentPictures() {
    QVERIFY(FullyTransparent(Picture("batt_none.png")));
    QVERIFY(FullyTransparent(Picture("stato-LED-none.png")));
  }

  // The start-up LEDs are slices that grow from stand-by to calibration.
  void startUpSlicesGrow() {
    // Compares areas by counting opaque pixels, separately for each class.
    for (const char *cls : {"OK", "WARNING", "FAULT"}) {
      auto area = [cls](const char *word) { return Opaque(Picture(QString("stato-LED-%1-%2.png").arg(cls, word))); };
      // The full OK disc is the yardstick for all three classes, whatever their own full shape.
      const int disc = Opaque(Picture("stato-LED-OK-ON.png"));
      const int standBy = area("Stand-by"), precharge = area("Precharge"), wait = area("WaitVbatReady"),
                calibration = area("Calibration");
      // The growing order puts WaitVbatReady before Calibration, unlike the order in kStateWords.
      QVERIFY2(standBy < precharge && precharge < wait && wait < calibration, cls);
      QVERIFY(standBy < disc / 5);
      // Whole-number arithmetic, multiplied first to keep precision. With a disc of 300 pixels,
      // stand-by must stay below 60 and calibration between 211 and 269.
      QVERIFY(calibration > disc * 7 / 10 && calibration < disc * 9 / 10);
    }
  }

  // The committed pictures are what the drawing tool draws.
  void picturesComeFromTheTool() {
    // The directory and the drawings in it are removed when this object goes out of scope.
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess tool;
    tool.start(VELWIDGETS_DRAW_TOOL, {out.path()});
    // False if the tool did not start or needs more than 30 seconds, so the exit code is read only
    // after a completed run.
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    const QStringList committed = QDir(VELWIDGETS_IMAGES_DIR).entryList({"*.png"}, QDir::Files);
    QCOMPARE(committed.size(), 43);
    // entryList sorts by name, so the lists match only if both directories hold the same file
    // names; one missing or extra drawing is enough to fail.
    QCOMPARE(QDir(out.path()).entryList({"*.png"}, QDir::Files), committed);
    for (const QString &name : committed) {
      const QImage drawn = QImage(out.filePath(name)).convertToFormat(QImage::Format_ARGB32);
      const QImage kept = QImage(QDir(VELWIDGETS_IMAGES_DIR).filePath(name)).convertToFormat(QImage::Format_ARGB32);
      // Must come before the loops, which use the kept picture's size to index both images.
      QCOMPARE(drawn.size(), kept.size());
      int worst = 0;
      for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
          const QRgb a = drawn.pixel(x, y), b = kept.pixel(x, y);
          // Keeps the largest difference found in a single channel, alpha included. Pixels (10,
          // 20, 30, 255) and (12, 20, 25, 255) differ by 5, from blue. A maximum, unlike an
          // average, does not hide a small area that is wrong.
          worst = qMax(worst, qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                                   qMax(qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b)))));
        }
      // A little room for antialiasing differences between Qt versions.
      QVERIFY2(worst <= 8, qPrintable(QString("%1 differs by %2").arg(name).arg(worst)));
    }
  }
};

QTEST_MAIN(LibraryTest)
#include "library_test.moc"

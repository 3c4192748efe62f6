// MetroBattTemplate: the battery pictures are loaded by the first instance of
// the process and shared by all later ones, the picture drawn for each state,
// the size before and after loading, and the error line of a picture that
// was never loaded.

#include "metrobatttemplate.h"
#include "widget_test_support.h"

#include <QPainter>
#include <QPixmap>

namespace {

QImage PaintedBase(MetroBattTemplate &battery) {
  QImage image(72, 72, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  battery.paintBase(&painter);
  painter.end();
  return image;
}

}  // namespace

class MetroBattTemplateTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first: nothing is loaded before the first instance.
  void nothingLoadedBeforeTheFirstInstance() {
    QVERIFY(!MetroBattTemplate::initialized);
    for (QPixmap *p : MetroBattTemplate::background) QVERIFY(p == nullptr);
    QCOMPARE(MetroBattTemplate::getBackGroundSize(), QSize(22, 22));
  }

  void loadedOncePerProcess() {
    QWidget owner;
    QPixmap *first[7];
    qint64 keys[7];
    {
      MetroBattTemplate battery(&owner);
      QVERIFY(MetroBattTemplate::initialized);
      for (int i = 0; i < 7; ++i) {
        first[i] = MetroBattTemplate::background[i];
        QVERIFY(first[i] && !first[i]->isNull());
        keys[i] = first[i]->cacheKey();
      }
    }
    // The pictures outlive the instance; later instances find them loaded.
    MetroBattTemplate second(&owner), third(&owner);
    for (int i = 0; i < 7; ++i) {
      QVERIFY(MetroBattTemplate::background[i] == first[i]);
      QCOMPARE(MetroBattTemplate::background[i]->cacheKey(), keys[i]);
    }
    QCOMPARE(MetroBattTemplate::getBackGroundSize(), QSize(72, 72));
    // Warning (5) is a picture of its own, loaded from the on-battery file.
    QVERIFY(first[5] != first[2]);
    QCOMPARE(first[5]->toImage(), first[2]->toImage());
  }

  void pictureForEachState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("centre");
    QTest::newRow("no state: comm lost") << 0x01 << QColor(167, 167, 167);
    QTest::newRow("comm lost") << 0x28 << QColor(167, 167, 167);
    QTest::newRow("on") << 0x29 << QColor(0, 174, 240);
    QTest::newRow("on battery") << 0x31 << QColor(247, 148, 50);
    QTest::newRow("on bypass") << 0x39 << QColor(0, 56, 117);
    QTest::newRow("warning") << 0x2A << QColor(247, 148, 50);
    QTest::newRow("fault") << 0x2C << QColor(238, 28, 37);
    QTest::newRow("locked") << 0x05 << QColor(238, 28, 37);
    QTest::newRow("unforeseen: none") << 0x06 << QColor(0, 0, 0, 0);
  }
  void pictureForEachState() {
    QFETCH(int, state);
    QFETCH(QColor, centre);
    QWidget owner;
    MetroBattTemplate battery(&owner);
    battery.setState(elemDesc_t::fromByte(quint8(state)));
    StderrCapture quiet;  // the unforeseen state writes its getColorIdx line
    const QImage image = PaintedBase(battery);
    COMPARE_COLOUR(image.pixelColor(36, 36), centre);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);  // the thin margin
  }

  void pictureNeverLoaded() {
    QWidget owner;
    MetroBattTemplate battery(&owner);
    battery.setState(elemDesc_t::make(noneAlarm, elemOnBypass));
    QPixmap *kept = MetroBattTemplate::background[3];
    MetroBattTemplate::background[3] = nullptr;
    StderrCapture capture;
    const QImage image = PaintedBase(battery);
    const QString err = capture.take();
    MetroBattTemplate::background[3] = kept;
    QVERIFY2(err.endsWith('\n') &&
                 IsErrorLine(err.chopped(1), "metrobatttemplate.cpp", "paintBase", "pixmap non inizializzata"),
             qPrintable(err));
    QCOMPARE(image.pixelColor(36, 36).alpha(), 0);
  }
};

QTEST_MAIN(MetroBattTemplateTest)
#include "metrobatttemplate_test.moc"

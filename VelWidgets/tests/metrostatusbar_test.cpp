// MetroStatusbar: the band takes its picture's size at each resize event, a
// new picture shows at its own size, a null picture makes it empty, and an
// idle band is not repainted.

#include "metrostatusbar.h"
#include "widget_test_support.h"

#include <QPainter>

namespace {

const QColor kStage(10, 200, 10);

QPixmap Halves(QSize size) {
  QPixmap pm(size);
  pm.fill(QColor(200, 0, 200));
  QPainter p(&pm);
  p.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(250, 250, 0));
  return pm;
}

}  // namespace

class MetroStatusbarTest : public QObject {
  Q_OBJECT

 private slots:
  void takesThePictureSize() {
    Stage stage(kStage, QSize(900, 100));
    MetroStatusbar band(&stage);
    band.setGeometry(0, 0, 300, 20);
    QCOMPARE(band.getBackground().size(), QSize(800, 42));
    QVERIFY(ShowStage(stage));
    QCOMPARE(band.size(), QSize(800, 42));
    const QImage shot = Render(stage);
    COMPARE_COLOUR(shot.pixelColor(20, 20), QColor(238, 28, 37));
    COMPARE_COLOUR(shot.pixelColor(780, 20), QColor(0, 56, 117));
    band.setGeometry(0, 0, 900, 90);
    QCOMPARE(band.size(), QSize(800, 42));
    QVERIFY(band.qt_metacast("MetroStyle") == static_cast<MetroStyle *>(&band));
  }

  // A new picture shows at its own size once the band had a resize event,
  // drawn at that size and not stretched from the old layer.
  void newPicture() {
    Stage stage(kStage, QSize(900, 100));
    MetroStatusbar band(&stage);
    QVERIFY(ShowStage(stage));
    Render(stage);
    QVERIFY(band.setProperty("background", Halves(QSize(100, 20))));
    QCOMPARE(band.size(), QSize(800, 42));  // not resized by the write
    Render(stage);                          // its layer built at the old size
    band.resize(1, 1);
    QCOMPARE(band.size(), QSize(100, 20));
    const QImage shot = Render(stage);
    QVERIFY(band.Image && band.Image->size() == QSize(100, 20));
    COMPARE_COLOUR(shot.pixelColor(49, 10), QColor(250, 250, 0));
    COMPARE_COLOUR(shot.pixelColor(50, 10), QColor(200, 0, 200));
    COMPARE_COLOUR(shot.pixelColor(150, 10), kStage);
  }

  void nullPictureEmptiesTheBand() {
    Stage stage(kStage);
    MetroStatusbar band(&stage);
    band.setObjectName("bar");
    QVERIFY(ShowStage(stage));
    band.setBackground(QPixmap());
    band.resize(10, 10);
    QCOMPARE(band.size(), QSize(0, 0));
    StderrCapture capture;
    Render(stage);  // an empty widget is not painted: no line
    QCOMPARE(capture.take(), QString());
    StderrCapture direct;
    band.createImages();
    const QString err = direct.take();
    QVERIFY2(err.endsWith('\n') &&
                 IsErrorLine(err.chopped(1), "metrostatusbar.cpp", "paintImage", "Nel controllo bar Image e' NULL"),
             qPrintable(err));
  }

  void idleBandIsNotRepainted() {
    Stage stage(kStage, QSize(900, 100));
    Counted<MetroStatusbar> band(&stage);
    QVERIFY(ShowStage(stage));
    QCOMPARE(IdlePaints(band, 300), 0);
    band.setBackground(Halves(QSize(800, 42)));
    QTRY_VERIFY(band.paints >= 1);
    QTest::qWait(200);
    QVERIFY2(band.paints <= 2, qPrintable(QString::number(band.paints)));
  }
};

QTEST_MAIN(MetroStatusbarTest)
#include "metrostatusbar_test.moc"

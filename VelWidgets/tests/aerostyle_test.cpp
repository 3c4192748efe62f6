// AeroStyle: defaults, setters that post one update request only on a change,
// the Aero body drawn by paintBase, and the disabled colours.

#include "aeroStyle.h"
#include "widget_test_support.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Stands in for the owner widget: counts the update requests it receives.
class Owner : public QObject {
 public:
  // Setters post their request, so this moves only when sendPostedEvents delivers it. Tests set it
  // back to zero between phases to count one phase at a time.
  int updateRequests = 0;
  bool event(QEvent *e) override {
    if (e->type() == QEvent::UpdateRequest) ++updateRequests;
    // The base class still handles the event, so counting changes nothing else about the object.
    return QObject::event(e);
  }
};

// Gives paintBase a clear canvas and returns the result, so a pixel's alpha tells directly whether
// and how strongly the body covered it. The whole image is the target rectangle.
QImage Body(AeroStyle &style, QSize size, QColor body, QColor band, QColor pen) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels. Without this fill the checks for empty corners and half
  // opacity would read leftovers.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  style.paintBase(&painter, body, band, pen, image.rect());
  // The painter would otherwise still be active on the image while it is being returned.
  painter.end();
  return image;
}

}  // namespace

class AeroStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    // Declared before the style that receives its address, so it is destroyed after it.
    Owner owner;
    AeroStyle style(&owner);
    QCOMPARE(style.getColor(), QColor(160, 160, 164));
    QCOMPARE(style.getShadow(), QColor(Qt::black));
    QCOMPARE(style.getColorPen(), QColor(Qt::black));
    QCOMPARE(style.getWidthPen(), 2);
    QCOMPARE(style.getOpacity(), 1.0);
    QCOMPARE(style.getRoundness(), 25);
    // A fresh style already asks for its first drawing.
    QVERIFY(style.getNeedRepaint());
  }

  // The number is the only link between a row and the two switches below. A new setter needs a row
  // and a case in both; without the second case no request arrives and the row fails.
  void setterPostsOnlyOnChange_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("color") << 0;
    QTest::newRow("shadow") << 1;
    QTest::newRow("colorPen") << 2;
    QTest::newRow("widthPen") << 3;
    QTest::newRow("opacity") << 4;
    QTest::newRow("roundness") << 5;
  }
  // Three phases per setter: the current value is written and must stay silent, a different one
  // must be stored and announced, then that one is repeated and must be silent again.
  void setterPostsOnlyOnChange() {
    QFETCH(int, which);
    Owner owner;
    AeroStyle style(&owner);
    // Reads the getter at call time, so the same lambda repeats the default in the first phase and
    // the new value in the last.
    auto writeSame = [&] {
      switch (which) {
        case 0: style.setColor(style.getColor()); break;
        case 1: style.setShadow(style.getShadow()); break;
        case 2: style.setColorPen(style.getColorPen()); break;
        case 3: style.setWidthPen(style.getWidthPen()); break;
        case 4: style.setOpacity(style.getOpacity()); break;
        case 5: style.setRoundness(style.getRoundness()); break;
      }
    };
    writeSame();
    // Delivers the owner's queued events now, without an event loop. Skipping it would leave the
    // count at zero whatever the setter did.
    QCoreApplication::sendPostedEvents(&owner);
    QCOMPARE(owner.updateRequests, 0);

    // Each value must differ from its default, for example width 5 against 2, opacity 0.5 against
    // 1.0 and roundness 80 against 25, or no request would be due.
    switch (which) {
      case 0: style.setColor(QColor(1, 2, 3)); QCOMPARE(style.getColor(), QColor(1, 2, 3)); break;
      case 1: style.setShadow(QColor(4, 5, 6)); QCOMPARE(style.getShadow(), QColor(4, 5, 6)); break;
      case 2: style.setColorPen(QColor(7, 8, 9)); QCOMPARE(style.getColorPen(), QColor(7, 8, 9)); break;
      case 3: style.setWidthPen(5); QCOMPARE(style.getWidthPen(), 5); break;
      case 4: style.setOpacity(0.5); QCOMPARE(style.getOpacity(), 0.5); break;
      case 5: style.setRoundness(80); QCOMPARE(style.getRoundness(), 80); break;
    }
    QCoreApplication::sendPostedEvents(&owner);
    QVERIFY(owner.updateRequests >= 1);

    // Writing the new value again changes nothing.
    owner.updateRequests = 0;
    writeSame();
    QCoreApplication::sendPostedEvents(&owner);
    QCOMPARE(owner.updateRequests, 0);
  }

  // Each argument is an optional pointer: null leaves that colour alone, and a pointer to an equal
  // colour counts as no change. The first two calls share one delivery, so a single zero check
  // covers both.
  void setAeroProperty() {
    Owner owner;
    AeroStyle style(&owner);
    style.setAeroProperty(nullptr, nullptr);
    const QColor sameColour = style.getColor();
    const QColor sameShadow = style.getShadow();
    style.setAeroProperty(&sameColour, &sameShadow);
    QCoreApplication::sendPostedEvents(&owner);
    QCOMPARE(owner.updateRequests, 0);

    const QColor newColour(10, 20, 30);
    // With only the colour given, the shadow must keep its earlier value while the change is still
    // announced.
    style.setAeroProperty(&newColour, nullptr);
    QCOMPARE(style.getColor(), newColour);
    QCOMPARE(style.getShadow(), sameShadow);
    QCoreApplication::sendPostedEvents(&owner);
    QVERIFY(owner.updateRequests >= 1);

    owner.updateRequests = 0;
    const QColor c2(40, 50, 60), s2(70, 80, 90);
    style.setAeroProperty(&c2, &s2);
    QCOMPARE(style.getColor(), c2);
    QCOMPARE(style.getShadow(), s2);
    QCoreApplication::sendPostedEvents(&owner);
    QVERIFY(owner.updateRequests >= 1);
  }

  void repaintScheduleDropsLayer() {
    Owner owner;
    AeroStyle style(&owner);
    QImage *layer = new QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    // The address of the pointer is passed so that the call can reset the caller's variable. The
    // test does not delete the image itself.
    style.repaintSchedule(&layer);
    QVERIFY(layer == nullptr);
    QVERIFY(style.getNeedRepaint());
    style.repaintSchedule(&layer);  // an absent layer is fine
    QVERIFY(layer == nullptr);
  }

  // The gradient's middle band shows the band colour just below the gloss;
  // the gloss makes the upper half lighter than the mirrored lower half.
  void bodyBandAndGloss_data() {
    QTest::addColumn<int>("roundness");
    QTest::newRow("square corners") << 0;
    QTest::newRow("default") << 25;
    QTest::newRow("half circles") << 100;
  }
  // Samples the column x = 100, halfway across the 200 pixel width and far from the corners, so
  // the same expectations hold for all three roundness values.
  void bodyBandAndGloss() {
    QFETCH(int, roundness);
    Owner owner;
    AeroStyle style(&owner);
    style.setRoundness(roundness);
    const QColor body(0, 174, 240), band(0, 56, 117), pen(0, 0, 0);
    const QImage image = Body(style, QSize(200, 100), body, band, pen);
    // Row 55 lies just under the middle of the 100 pixel height, where the gloss no longer
    // lightens the band.
    COMPARE_COLOUR(image.pixelColor(100, 55), band);
    // Rows 25 and 75 are equally far from the middle row 50, so a gradient symmetrical about it
    // would give both the same lightness; the required gap of more than 10 comes from the gloss.
    const QColor upper = image.pixelColor(100, 25);
    const QColor lower = image.pixelColor(100, 75);
    QVERIFY2(upper.lightness() > lower.lightness() + 10,
             qPrintable(Describe(upper) + " not lighter than " + Describe(lower)));
    COMPARE_COLOUR(image.pixelColor(100, 0), pen);  // outer outline at the top edge
  }

  // Body and band share one colour because only the alpha matters here: 255 where the shape covers
  // a pixel, 0 where it does not.
  void roundnessShapesCorners() {
    Owner owner;
    AeroStyle style(&owner);
    const QColor body(200, 0, 0), pen(0, 0, 0);
    style.setRoundness(0);
    QImage square = Body(style, QSize(120, 60), body, body, pen);
    QCOMPARE(square.pixelColor(1, 1).alpha(), 255);
    QCOMPARE(square.pixelColor(118, 58).alpha(), 255);

    style.setRoundness(100);
    // At a height of 60 the half circles have a radius of 30 and centres at (30, 30) and (90, 30).
    // Pixel (3, 3) is about 37 away from the first centre, so it falls outside; (116, 56) is its
    // mirror image.
    QImage pill = Body(style, QSize(120, 60), body, body, pen);
    // Half circles at the short sides: the corners stay empty, the middle of
    // each short side is drawn.
    QCOMPARE(pill.pixelColor(3, 3).alpha(), 0);
    QCOMPARE(pill.pixelColor(116, 56).alpha(), 0);
    QCOMPARE(pill.pixelColor(1, 30).alpha(), 255);
    QCOMPARE(pill.pixelColor(118, 30).alpha(), 255);
  }

  void opacityAppliesToTheBody() {
    Owner owner;
    AeroStyle style(&owner);
    style.setOpacity(0.5);
    const QImage image = Body(style, QSize(200, 100), QColor(0, 174, 240), QColor(0, 56, 117), Qt::black);
    const int alpha = image.pixelColor(100, 55).alpha();
    // Half of 255 is about 127; the limits accept 111 to 144 to leave room for rounding and for
    // overlapping layers.
    QVERIFY2(alpha > 110 && alpha < 145, qPrintable(QString::number(alpha)));
  }

  // Each channel moves halfway to white: 0 becomes 127 or 128, the two roundings of 127.5, and 255
  // stays. Alpha takes no part, so 100 remains 100.
  void disabledColour_data() {
    QTest::addColumn<QColor>("stored");
    QTest::addColumn<QColor>("disabled");
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(127, 127, 127);
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(255, 255, 255);
    QTest::newRow("red") << QColor(255, 0, 0) << QColor(255, 128, 128);
    QTest::newRow("alpha kept") << QColor(0, 0, 0, 100) << QColor(127, 127, 127, 100);
  }
  void disabledColour() {
    QFETCH(QColor, stored);
    QFETCH(QColor, disabled);
    COMPARE_COLOUR(AeroStyle::disabledColor(stored), disabled);
  }
};

QTEST_MAIN(AeroStyleTest)
#include "aerostyle_test.moc"

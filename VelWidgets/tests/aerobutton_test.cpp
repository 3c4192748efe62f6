// AeroButton: properties written by name, the layer rebuilt after a change
// and kept after an equal value or a turn, where text and icon sit, the
// disabled look, opacity, the turn about the vertical centre line, and the
// error line of a layer that cannot be built.

#include "aerobutton.h"
#include "widget_test_support.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QColor kStage(10, 200, 10);
const QColor kInk(255, 0, 0);        // text colour the tests look for
const QColor kIconColour(255, 0, 255);
const QRgb kSentinel = qRgba(1, 2, 3, 255);

// Lets the tests look at the layer.
class Button : public AeroButton {
 public:
  using AeroButton::AeroButton;
  QImage *layer() const { return Image; }
};

QIcon SolidIcon(QSize size) { return QIcon(Solid(kIconColour, size)); }

// Columns of the image holding a pixel near `c`.
QPair<int, int> Columns(const QImage &image, const QColor &c, int tolerance) {
  return InkColumns(image, image.rect(), c, tolerance);
}

// First and last column where two images differ.
QPair<int, int> Changed(const QImage &a, const QImage &b) {
  int first = -1, last = -1;
  for (int x = 0; x < a.width(); ++x)
    for (int y = 0; y < a.height(); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

int Count(const QImage &image, const QColor &c, int tolerance) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += SameColour(image.pixelColor(x, y), c, tolerance);
  return n;
}

struct Shown {
  Stage stage{kStage};
  Button button{&stage};
  explicit Shown(QRect geometry = QRect(10, 10, 160, 50)) {
    button.setGeometry(geometry);
    button.setColorText(kInk);
    stage.show();
  }
  QImage shot() { return RenderAlone(button); }
};

}  // namespace

class AeroButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    Button b;
    QCOMPARE(b.getColorText(), QColor(Qt::white));
    QVERIFY(b.getBold());
    QCOMPARE(b.getRotate(), 0.0);
    QCOMPARE(b.getColor(), QColor(Qt::gray));
    QVERIFY(b.layer() == nullptr);
    QVERIFY(b.getNeedRepaint());
    QVERIFY(b.qt_metacast("AeroStyle") == static_cast<AeroStyle *>(&b));
  }

  // A change rebuilds the layer at the next paint; an equal value and a turn
  // keep it.
  void layerRebuilds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("color new") << "color" << QVariant(QColor(0, 174, 240)) << true;
    QTest::newRow("color same") << "color" << QVariant(QColor(Qt::gray)) << false;
    QTest::newRow("colorText new") << "colorText" << QVariant(QColor(Qt::yellow)) << true;
    QTest::newRow("colorText same") << "colorText" << QVariant(kInk) << false;
    QTest::newRow("bold new") << "bold" << QVariant(false) << true;
    QTest::newRow("bold same") << "bold" << QVariant(true) << false;
    QTest::newRow("widthPen new") << "widthPen" << QVariant(4) << true;
    QTest::newRow("rotate") << "rotate" << QVariant(180.0) << false;
    QTest::newRow("text") << "text" << QVariant("Other") << true;
  }
  void layerRebuilds() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, rebuilt);
    Shown s;
    s.button.setText("Start");
    s.shot();
    QVERIFY(s.button.layer() && !s.button.layer()->isNull());
    s.button.layer()->setPixel(0, 0, kSentinel);
    if (name == "text")
      s.button.setText(value.toString());
    else
      s.button.setProperty(name.toLatin1().constData(), value);
    s.shot();
    QVERIFY(s.button.layer());
    QCOMPARE(s.button.layer()->pixel(0, 0) != kSentinel, rebuilt);
  }

  // Only a text: one pixel left of the exact centre; only an icon: centred;
  // both: side by side with no gap, the pair centred.
  void textAndIconPlaces() {
    Shown s;
    const QImage bare = s.shot();
    s.button.setText("HHHH");
    QImage shot = s.shot();
    QFont bold = s.button.font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold, &shot);  // the layer is an image too
    const int tw = metrics.horizontalAdvance("HHHH");
    const QRect ink = metrics.tightBoundingRect("HHHH");
    const int x0 = (160 - tw) / 2 - 1;
    const auto drawn = Changed(bare, shot);
    QVERIFY2(qAbs(drawn.first - (x0 + ink.left())) <= 1 && qAbs(drawn.second - (x0 + ink.right())) <= 1,
             qPrintable(QString("%1..%2 for %3").arg(drawn.first).arg(drawn.second).arg(x0)));

    s.button.setText(QString());
    s.button.setIcon(SolidIcon(QSize(20, 20)));
    s.button.setIconSize(QSize(20, 20));
    shot = s.shot();
    QCOMPARE(Columns(shot, kIconColour, 2), qMakePair(70, 89));
    COMPARE_COLOUR(shot.pixelColor(80, 15), kIconColour);
    COMPARE_COLOUR(shot.pixelColor(80, 34), kIconColour);
    QVERIFY(!SameColour(shot.pixelColor(80, 35), kIconColour, 20));

    s.button.setText("HHHH");
    shot = s.shot();
    const int x = (160 - (tw + 20)) / 2;
    QCOMPARE(Columns(shot, kIconColour, 2), qMakePair(x, x + 19));
    const auto text = Columns(shot, kInk, 60);
    QVERIFY2(text.first >= x + 20 && text.first <= x + 23, qPrintable(QString::number(text.first)));
    QVERIFY(text.second < x + 20 + tw);
  }

  void normalWeightIsThinner() {
    Shown s;
    s.button.setText("HHHH");
    const int boldInk = Count(s.shot(), kInk, 60);
    s.button.setProperty("bold", false);
    const int normalInk = Count(s.shot(), kInk, 60);
    QVERIFY2(normalInk < boldInk, qPrintable(QString("%1 vs %2").arg(normalInk).arg(boldInk)));
  }

  // Lighter body and the icon's disabled picture; the text keeps its colour.
  void disabledLook() {
    Shown s;
    s.button.setShadow(QColor(0, 56, 117));
    s.button.setIcon(SolidIcon(QSize(20, 20)));
    s.button.setIconSize(QSize(20, 20));
    s.button.setText("HH");
    QImage shot = s.shot();
    COMPARE_COLOUR(shot.pixelColor(5, 27), QColor(0, 56, 117));  // the band below the gloss
    s.button.setEnabled(false);
    shot = s.shot();
    COMPARE_COLOUR(shot.pixelColor(5, 27), AeroStyle::disabledColor(QColor(0, 56, 117)));
    QCOMPARE(Count(shot, kIconColour, 2), 0);
    QVERIFY(Count(shot, kInk, 60) > 10);
    QCOMPARE(s.button.getShadow(), QColor(0, 56, 117));
  }

  // The body at a quarter of its alpha, text and icon at half.
  void opacityActsTwiceOnTheBody() {
    Shown s;
    s.button.setIcon(SolidIcon(QSize(20, 20)));
    s.button.setIconSize(QSize(20, 20));
    s.button.setOpacity(0.5);
    const QImage shot = s.shot();
    const int body = shot.pixelColor(5, 27).alpha();
    const int icon = shot.pixelColor(80, 25).alpha();
    QVERIFY2(body >= 58 && body <= 70, qPrintable(QString::number(body)));
    QVERIFY2(icon >= 122 && icon <= 132, qPrintable(QString::number(icon)));
  }

  // 180 degrees mirrors the button, 90 shows it edge-on; the layer stays.
  void turnAboutTheVerticalLine() {
    Shown s;
    s.button.setIcon(SolidIcon(QSize(20, 20)));
    s.button.setIconSize(QSize(20, 20));
    s.button.setText("HHHH");
    QImage shot = s.shot();
    const auto upright = Columns(shot, kIconColour, 2);
    QImage *layer = s.button.layer();

    s.button.setRotate(180.0);
    shot = s.shot();
    const auto mirrored = Columns(shot, kIconColour, 2);
    QVERIFY2(qAbs(mirrored.first - (159 - upright.second)) <= 1 && qAbs(mirrored.second - (159 - upright.first)) <= 1,
             qPrintable(QString("%1..%2").arg(mirrored.first).arg(mirrored.second)));

    s.button.setProperty("rotate", 90.0);
    Repaint(s.stage);
    const QImage edgeOn = s.stage.grab().toImage();
    COMPARE_COLOUR(edgeOn.pixelColor(10 + 40, 10 + 25), kStage);
    COMPARE_COLOUR(edgeOn.pixelColor(10 + 120, 10 + 25), kStage);
    QVERIFY(s.button.layer() == layer);
  }

  void errorLineForALayerThatCannotBeBuilt() {
    Button b;
    b.setObjectName("startButton");
    b.resize(0, 30);
    StderrCapture capture;
    b.createImages();
    const QString err = capture.take();
    const QRegularExpression line("^\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/aerobutton\\.cpp "
                                  "Err \\(paintImage\\): Nel controllo startButton Image e' NULL\n$");
    QVERIFY2(line.match(err).hasMatch(), qPrintable(err));
  }
};

QTEST_MAIN(AeroButtonTest)
#include "aerobutton_test.moc"

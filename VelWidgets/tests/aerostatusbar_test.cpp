// AeroStatusbar: every member starts defined (the bold flag included), the
// properties by name, a text colour or bold change rebuilds the body without
// changing it, the body follows a resize, the disabled look, children laid
// out as in a frame, and the error line of a body that cannot be built.

#include "aerostatusbar.h"
#include "widget_test_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QColor kStage(10, 200, 10);
const QColor kBand(0, 56, 117);
const QRgb kSentinel = qRgba(1, 2, 3, 255);

class Bar : public AeroStatusbar {
 public:
  using AeroStatusbar::AeroStatusbar;
  QImage *layer() const { return Image; }
};

struct Shown {
  Stage stage{kStage};
  Bar bar{&stage};
  Shown() {
    bar.setGeometry(0, 0, 300, 30);
    bar.setShadow(kBand);
    bar.setColorPen(QColor(255, 255, 255));
    stage.show();
    shot();
  }
  QImage shot() {
    QCoreApplication::processEvents();
    return stage.grab().toImage();
  }
};

}  // namespace

class AeroStatusbarTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    Bar bar;
    QVERIFY(bar.getBold());
    QVERIFY(!bar.getColorText().isValid());
    QVERIFY(bar.layer() == nullptr);
    QCOMPARE(bar.getRoundness(), 25);
    QVERIFY(bar.qt_metacast("AeroStyle") == static_cast<AeroStyle *>(&bar));
  }

  // A new text colour or bold flag rebuilds the layer, which looks the same;
  // an equal value keeps it.
  void textPropertiesRebuildWithoutVisibleChange_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("colorText new") << "colorText" << QVariant(QColor(Qt::yellow)) << true;
    QTest::newRow("bold new") << "bold" << QVariant(false) << true;
    QTest::newRow("bold same") << "bold" << QVariant(true) << false;
  }
  void textPropertiesRebuildWithoutVisibleChange() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, rebuilt);
    Shown s;
    const QImage before = s.shot();
    QVERIFY(s.bar.layer());
    s.bar.layer()->setPixel(150, 15, kSentinel);
    s.bar.setProperty(name.toLatin1().constData(), value);
    const QImage after = s.shot();
    QCOMPARE(s.bar.layer()->pixel(150, 15) != kSentinel, rebuilt);
    if (rebuilt) QCOMPARE(after, before);
  }

  void bodyFollowsResizeAndDisabling() {
    Shown s;
    COMPARE_COLOUR(s.shot().pixelColor(150, 16), kBand);
    COMPARE_COLOUR(s.shot().pixelColor(150, 29), QColor(255, 255, 255));  // outline at the bottom
    s.bar.resize(300, 60);
    QImage shot = s.shot();
    QCOMPARE(s.bar.layer()->size(), QSize(300, 60));
    COMPARE_COLOUR(shot.pixelColor(150, 59), QColor(255, 255, 255));
    COMPARE_COLOUR(shot.pixelColor(150, 32), kBand);
    s.bar.setEnabled(false);
    COMPARE_COLOUR(s.shot().pixelColor(150, 32), AeroStyle::disabledColor(kBand));
    QCOMPARE(s.bar.getShadow(), kBand);
  }

  // The frame lays out its children; the bar draws no text of its own.
  void childrenOnTheBody() {
    Shown s;
    auto *layout = new QHBoxLayout(&s.bar);
    layout->setContentsMargins(6, 2, 6, 2);
    auto *label = new QLabel("Ready", &s.bar);
    layout->addWidget(label);
    s.shot();
    QVERIFY(label->isVisible());
    QCOMPARE(label->geometry().left(), 6);
    QCOMPARE(label->width(), 300 - 12);
  }

  void errorLineForABodyThatCannotBeBuilt() {
    Bar bar;
    bar.setObjectName("status");
    bar.resize(100, 0);
    StderrCapture capture;
    bar.createImages();
    const QString err = capture.take();
    const QRegularExpression line("^\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/aerostatusbar\\.cpp "
                                  "Err \\(paintImage\\): Nel controllo status Image e' NULL\n$");
    QVERIFY2(line.match(err).hasMatch(), qPrintable(err));
  }
};

QTEST_MAIN(AeroStatusbarTest)
#include "aerostatusbar_test.moc"

// AeroGroupbox: properties written by name, layers rebuilt after a change and
// kept after an equal value, the two backgrounds, the title gap, the disabled
// look, the error line of a layer that cannot be built, and the press.

#include "aerogroupbox.h"
#include "widget_test_support.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QColor kStage(10, 200, 10);
const QRgb kSentinel = qRgba(255, 0, 255, 255);

// Marks the built layers so that a rebuild can be told from a reuse.
void MarkLayers(AeroGroupbox &box) {
  if (box.Image && !box.Image->isNull()) box.Image->setPixel(0, 0, kSentinel);
  if (box.ImageTitle && !box.ImageTitle->isNull()) box.ImageTitle->setPixel(0, 0, kSentinel);
}
bool Marked(const QImage *layer) { return layer && !layer->isNull() && layer->pixel(0, 0) == kSentinel; }


}  // namespace

class AeroGroupboxTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    AeroGroupbox box(nullptr);
    QCOMPARE(box.getBackgroudType(), AeroGroupbox::AeroStyleBG);
    QVERIFY(box.backgroundGroup.isNull());
    QCOMPARE(box.getColorTitle(), QColor(Qt::white));
    QVERIFY(box.getBold());
    QCOMPARE(box.getShadow(), QColor(Qt::black));
    QVERIFY(!box.getTitleSize().isValid());
    QVERIFY(box.Image == nullptr);
    QVERIFY(box.ImageTitle == nullptr);
    // Found as its style through the meta-object too.
    QVERIFY(box.qt_metacast("AeroStyle") == static_cast<AeroStyle *>(&box));
  }

  void backgroundPictureByName() {
    AeroGroupbox box(nullptr);
    QVERIFY(box.setProperty("backgroundGroup", Solid(Qt::red, 16)));
    QCOMPARE(box.backgroundGroup.size(), QSize(16, 16));
  }

  // Which layers a change rebuilds; an equal value rebuilds nothing.
  void layerRebuilds_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("title");
    QTest::newRow("backgroudType new") << 0 << true << false;
    QTest::newRow("backgroudType same") << 1 << false << false;
    QTest::newRow("colorTitle new") << 2 << true << true;
    QTest::newRow("colorTitle same") << 3 << false << false;
    QTest::newRow("bold new") << 4 << true << true;
    QTest::newRow("bold same") << 5 << false << false;
    QTest::newRow("shadow new") << 6 << true << true;
    QTest::newRow("shadow same") << 7 << false << false;
    QTest::newRow("picture, even an equal one") << 8 << true << false;
    QTest::newRow("title new") << 9 << true << true;
    QTest::newRow("title same") << 10 << false << false;
    QTest::newRow("roundness new") << 11 << true << true;
    QTest::newRow("roundness same") << 12 << false << false;
  }
  void layerRebuilds() {
    QFETCH(int, change);
    QFETCH(bool, image);
    QFETCH(bool, title);
    Stage stage(kStage);
    AeroGroupbox box(&stage);
    box.setGeometry(10, 10, 200, 100);
    box.setTitle("Title");
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    Repaint(stage);
    QVERIFY(box.Image && box.ImageTitle);
    MarkLayers(box);
    switch (change) {
      case 0: box.setProperty("backgroudType", 0); break;
      case 1: box.setProperty("backgroudType", 1); break;
      case 2: box.setProperty("colorTitle", QColor(Qt::yellow)); break;
      case 3: box.setProperty("colorTitle", QColor(Qt::white)); break;
      case 4: box.setProperty("bold", false); break;
      case 5: box.setProperty("bold", true); break;
      case 6: box.setProperty("shadow", QColor(0, 56, 117)); break;
      case 7: box.setProperty("shadow", QColor(Qt::black)); break;
      case 8: box.setBackgroundGroup(box.backgroundGroup); break;
      case 9: box.setTitle("Other"); break;
      case 10: box.setTitle("Title"); break;
      case 11: box.setRoundness(70); break;
      case 12: box.setRoundness(25); break;
    }
    Repaint(stage);
    QCOMPARE(!Marked(box.Image), image);
    QCOMPARE(!Marked(box.ImageTitle), title);
  }

  void pictureBackgroundKeepsTitleOnResize() {
    Stage stage(kStage);
    AeroGroupbox box(&stage);
    box.setGeometry(10, 10, 200, 100);
    box.setTitle("Title");
    box.setProperty("backgroudType", 0);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    Repaint(stage);
    MarkLayers(box);
    box.resize(220, 110);
    Repaint(stage);
    QVERIFY(!Marked(box.Image));
    QCOMPARE(box.Image->size(), QSize(220, 110 - box.getTitleSize().height() / 2));
    QVERIFY(Marked(box.ImageTitle));
  }

  void backgrounds() {
    Stage stage(kStage);
    AeroGroupbox box(&stage);
    box.setGeometry(0, 0, 200, 100);
    box.setShadow(QColor(0, 56, 117));
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    Repaint(stage);
    // Aero body without a title: the band just below the middle.
    COMPARE_COLOUR(PixelOf(&stage, QPoint(100, 55)), QColor(0, 56, 117));

    // Picture background written the forms' way: by name, then the picture.
    box.setProperty("backgroudType", 0);
    Repaint(stage);
    COMPARE_COLOUR(PixelOf(&stage, QPoint(100, 55)), kStage);  // no picture: transparent
    box.setBackgroundGroup(Solid(QColor(200, 100, 0), 16));
    Repaint(stage);
    COMPARE_COLOUR(PixelOf(&stage, QPoint(1, 1)), QColor(200, 100, 0));  // stretched over the box
    COMPARE_COLOUR(PixelOf(&stage, QPoint(198, 98)), QColor(200, 100, 0));

    // The programs' other way: assign the public picture, drop the layer.
    box.backgroundGroup = Solid(QColor(0, 0, 200), 16);
    box.AeroStyle::repaintSchedule(&box.Image);
    box.update();
    Repaint(stage);
    COMPARE_COLOUR(PixelOf(&stage, QPoint(100, 55)), QColor(0, 0, 200));
  }

  void disabledLookIsLighterAndReversible() {
    Stage stage(kStage);
    AeroGroupbox box(&stage);
    box.setGeometry(0, 0, 200, 100);
    box.setShadow(QColor(0, 56, 117));
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    Repaint(stage);
    box.setEnabled(false);
    Repaint(stage);
    COMPARE_COLOUR(PixelOf(&stage, QPoint(100, 55)), AeroStyle::disabledColor(QColor(0, 56, 117)));
    QCOMPARE(box.getShadow(), QColor(0, 56, 117));
    box.setEnabled(true);
    Repaint(stage);
    COMPARE_COLOUR(PixelOf(&stage, QPoint(100, 55)), QColor(0, 56, 117));
  }

  // The top outline is cut out under the title, from the corner radius on;
  // also with square corners (roundness 0).
  void titleGap_data() {
    QTest::addColumn<int>("roundness");
    QTest::newRow("rounded") << 25;
    QTest::newRow("square") << 0;
  }
  void titleGap() {
    QFETCH(int, roundness);
    Stage stage(kStage);
    AeroGroupbox box(&stage);
    box.setGeometry(0, 0, 200, 100);
    box.setColorPen(QColor(255, 255, 255));
    box.setRoundness(roundness);
    box.setTitle("        ");  // blanks: the title layer itself stays transparent
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    Repaint(stage);
    const int dy = 100 - box.Image->height();
    const int r = ((qMin(198, 98) / 2) * roundness) / 100;
    const int tw = box.ImageTitle->width();
    QCOMPARE(dy, box.getTitleSize().height() / 2);
    QVERIFY(tw > 8);
    const QImage shot = stage.grab().toImage();
    COMPARE_COLOUR(shot.pixelColor(r + tw / 2, dy), kStage);                      // gap
    COMPARE_COLOUR(shot.pixelColor(r + tw + 10, dy + 1), QColor(255, 255, 255));  // outline beyond
    COMPARE_COLOUR(shot.pixelColor(100, dy / 2), kStage);                         // above the box
  }

  void noTitleAndEmptyTitle() {
    Stage stage(kStage);
    AeroGroupbox box(&stage);
    box.setGeometry(0, 0, 200, 100);
    box.setColorPen(QColor(255, 255, 255));
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    Repaint(stage);
    QCOMPARE(box.Image->size(), QSize(200, 100));  // the whole height, no gap
    QVERIFY(box.ImageTitle == nullptr);
    COMPARE_COLOUR(PixelOf(&stage, QPoint(100, 1)), QColor(255, 255, 255));

    box.setTitle("x");
    box.setTitle(QString(""));  // empty but not null: an 8-pixel gap
    Repaint(stage);
    QCOMPARE(box.getTitleSize().width(), 8);
    QCOMPARE(box.ImageTitle->width(), 8);
  }

  void errorLineForALayerThatCannotBeBuilt_data() {
    QTest::addColumn<QString>("objectName");
    QTest::newRow("named") << "statusBar";
    QTest::newRow("unnamed") << QString();
  }
  void errorLineForALayerThatCannotBeBuilt() {
    QFETCH(QString, objectName);
    Stage stage(kStage);
    AeroGroupbox box(&stage);
    box.setObjectName(objectName);
    box.setTitle("Title");
    box.setGeometry(0, 0, 120, 3);  // shorter than half the title: no room for the body
    StderrCapture capture;
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    QCoreApplication::processEvents();
    stage.grab();
    const QString err = capture.take();
    // One line per attempt to build the layer, each in the library's format.
    const QRegularExpression line("^\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/aerogroupbox\\.cpp "
                                  "Err \\(paintImage\\): Nel controllo " +
                                  QRegularExpression::escape(objectName) + " Image e' NULL$");
    const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && err.endsWith('\n'), qPrintable(err));
    for (const QString &l : lines) QVERIFY2(line.match(l).hasMatch(), qPrintable(err));
    QVERIFY(box.Image != nullptr && box.Image->isNull());
    QVERIFY(box.ImageTitle != nullptr && !box.ImageTitle->isNull());  // the title is still drawn
  }

  void leftPressTogglesAndEmitsAtOnce() {
    PressParent parent;
    AeroGroupbox box(&parent);
    box.setGeometry(0, 0, 100, 60);
    QSignalSpy clicked(&box, &QGroupBox::clicked);

    SendMouse(&box, QEvent::MouseButtonPress, QPoint(50, 30));  // not checkable
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toBool(), false);
    QVERIFY(!box.isChecked());

    box.setCheckable(true);
    box.setChecked(false);
    SendMouse(&box, QEvent::MouseButtonPress, QPoint(50, 30));
    QVERIFY(box.isChecked());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toBool(), true);
    SendMouse(&box, QEvent::MouseButtonRelease, QPoint(50, 30));
    QVERIFY(box.isChecked());  // the release changes nothing
    QCOMPARE(clicked.count(), 2);

    SendMouse(&box, QEvent::MouseButtonPress, QPoint(50, 30), Qt::RightButton);
    SendMouse(&box, QEvent::MouseButtonPress, QPoint(50, 30), Qt::MiddleButton);
    QVERIFY(box.isChecked());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(parent.presses, 2);  // ignored presses reach the parent
  }
};

QTEST_MAIN(AeroGroupboxTest)
#include "aerogroupbox_test.moc"

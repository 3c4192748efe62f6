// MetroNavdrawer: defaults, opening and closing (right edge kept, children's
// minimum sizes), opening an open drawer leaves it where it is, the state
// before the first paint, the state and the other properties by name, the
// size that resize events enforce, the look of both states, the press, and
// the error line of a layer that cannot be built.

#include "metronavdrawer.h"
#include "widget_test_support.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QColor kStage(10, 200, 10);

class Drawer : public MetroNavdrawer {
 public:
  using MetroNavdrawer::MetroNavdrawer;
  QImage *layer() const { return Image; }
};

// A page with a closed drawer at its right edge holding two children 40 and
// 60 pixels wide.
struct Page {
  Stage stage{kStage, QSize(400, 120)};
  Drawer drawer{&stage};
  QWidget *a = nullptr;
  QWidget *b = nullptr;
  Page() {
    a = new QWidget(&drawer);
    a->setGeometry(62, 12, 40, 30);
    b = new QWidget(&drawer);
    b->setGeometry(110, 12, 60, 30);
    drawer.setGeometry(QRect(338, 10, 62, 76));
    stage.show();
    QCoreApplication::processEvents();
    drawer.setState(MetroNavdrawer::close);
    paint();
  }
  QImage paint() {
    QCoreApplication::processEvents();
    return stage.grab().toImage();
  }
};

struct Recorder {
  QStringList log;
  explicit Recorder(QGroupBox *g) {
    QObject::connect(g, &QGroupBox::clicked, [this](bool on) { log << QString("clicked(%1)").arg(on); });
  }
};


}  // namespace

class MetroNavdrawerTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    Drawer d;
    QCOMPARE(d.drawerState(), MetroNavdrawer::open);
    QCOMPARE(d.getBackground(), QColor(167, 167, 167));
    QCOMPARE(d.getImageTab().size(), QSize(50, 52));
    QVERIFY(d.layer() == nullptr);
    QCOMPARE(d.getState(), elemDesc_t::make(noneAlarm, elemNone));  // the style's state is untouched
    QVERIFY(d.qt_metacast("MetroStyle") == static_cast<MetroStyle *>(&d));
  }

  void closedDrawerSize() {
    Page p;
    QCOMPARE(p.drawer.geometry(), QRect(338, 10, 62, 76));
    p.drawer.setGeometry(QRect(300, 10, 200, 200));  // the form's geometry: the tab's size wins
    p.paint();
    QCOMPARE(p.drawer.geometry(), QRect(300, 10, 62, 76));
  }

  // Opening grows to the left by the children and makes them square;
  // closing keeps the right edge again.
  void openAndClose() {
    Page p;
    p.drawer.setState(MetroNavdrawer::open);
    QCOMPARE(p.drawer.geometry(), QRect(338 - 110, 10, 172, 76));
    QCOMPARE(p.a->minimumSize(), QSize(40, 40));
    QCOMPARE(p.b->minimumSize(), QSize(60, 60));
    p.paint();
    p.drawer.setState(MetroNavdrawer::close);
    QCOMPARE(p.drawer.geometry(), QRect(338, 10, 62, 76));
    QCOMPARE(p.a->minimumSize(), QSize(40, 0));
    QCOMPARE(p.b->minimumSize(), QSize(60, 0));
  }

  // An open drawer asked to open again stays where it is; hidden children
  // take no room.
  void openingAnOpenDrawer() {
    Page p;
    p.drawer.setState(MetroNavdrawer::open);
    const QRect open = p.drawer.geometry();
    for (int i = 0; i < 3; ++i) {
      p.paint();
      p.drawer.setState(MetroNavdrawer::open);
      QCOMPARE(p.drawer.geometry(), open);
    }
    p.b->hide();
    p.paint();
    p.drawer.setState(MetroNavdrawer::open);
    QCOMPARE(p.drawer.geometry(), QRect(338 - 45, 10, 107, 76));
  }

  void beforeTheFirstPaintOnlyTheState() {
    Stage stage(kStage, QSize(400, 120));
    Drawer d(&stage);
    d.setGeometry(QRect(300, 10, 62, 76));
    QWidget child(&d);
    child.setGeometry(0, 0, 40, 30);
    d.setState(MetroNavdrawer::close);
    d.setState(MetroNavdrawer::open);
    QCOMPARE(d.drawerState(), MetroNavdrawer::open);
    QCOMPARE(d.geometry(), QRect(300, 10, 62, 76));
    QCOMPARE(child.minimumSize(), QSize(0, 0));
  }

  void stateByName_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("state");
    QTest::newRow("0") << QVariant(0) << int(MetroNavdrawer::close);
    QTest::newRow("1") << QVariant(1) << int(MetroNavdrawer::open);
    QTest::newRow("key close") << QVariant("close") << int(MetroNavdrawer::close);
    QTest::newRow("key open") << QVariant("open") << int(MetroNavdrawer::open);
    QTest::newRow("any other value opens") << QVariant(5) << int(MetroNavdrawer::open);
  }
  void stateByName() {
    QFETCH(QVariant, value);
    QFETCH(int, state);
    Page p;
    QVERIFY(p.drawer.setProperty("state", value));
    QCOMPARE(int(p.drawer.drawerState()), state);
    QCOMPARE(p.drawer.width(), state == MetroNavdrawer::open ? 172 : 62);
    QCOMPARE(p.drawer.geometry().right(), 399);
  }

  void tabPictureByName() {
    Page p;
    QPixmap tab(20, 20);
    tab.fill(Qt::red);
    QVERIFY(p.drawer.setProperty("ImageTab", tab));
    QCOMPARE(p.drawer.getImageTab().size(), QSize(20, 20));
    p.drawer.resize(100, 100);  // the next resize takes the new tab's size
    p.paint();
    QCOMPARE(p.drawer.size(), QSize(32, 44));
    COMPARE_COLOUR(p.paint().pixelColor(p.drawer.x() + 12 + 10, 10 + 12 + 10), QColor(Qt::red));
  }

  // Open, the size never drops below the tab with its margins.
  void openResizeKeepsRoomForTheTab() {
    Page p;
    p.drawer.setState(MetroNavdrawer::open);
    p.paint();
    p.drawer.resize(20, 20);
    p.paint();
    QCOMPARE(p.drawer.size(), QSize(62, 76));
    p.drawer.resize(150, 90);
    p.paint();
    QCOMPARE(p.drawer.size(), QSize(150, 90));
  }

  void looks() {
    Page p;
    QImage shot = p.paint();
    // Closed: only the tab at the right edge; its three bars black.
    const int left = p.drawer.x();
    COMPARE_COLOUR(shot.pixelColor(left + 5, 40), kStage);
    COMPARE_COLOUR(shot.pixelColor(left + 12 + 38, 12 + 10 + 19), QColor(0, 0, 0));
    COMPARE_COLOUR(shot.pixelColor(left + 12 + 47, 12 + 10 + 4), QColor(224, 224, 224));

    p.drawer.setState(MetroNavdrawer::open);
    shot = p.paint();
    const int open = p.drawer.x();
    COMPARE_COLOUR(shot.pixelColor(open + 100, 10 + 38), QColor(167, 167, 167));  // the panel
    COMPARE_COLOUR(shot.pixelColor(open + 51, 10 + 1), kStage);                  // its rounded corner
    COMPARE_COLOUR(shot.pixelColor(open + 38, 10 + 12 + 19), QColor(0, 0, 0));   // the tab at its left
    COMPARE_COLOUR(shot.pixelColor(open + 5, 10 + 40), kStage);                  // the tab's empty half
  }

  void presses() {
    PressParent parent;
    Drawer d(&parent);
    d.setGeometry(QRect(0, 0, 62, 76));
    Recorder rec(&d);
    SendMouse(&d, QEvent::MouseButtonPress, QPoint(40, 30), Qt::RightButton);
    QCOMPARE(rec.log, QStringList());
    QCOMPARE(parent.presses, 1);  // not accepted: it reaches the parent
    SendMouse(&d, QEvent::MouseButtonPress, QPoint(40, 30));
    QCOMPARE(rec.log, QStringList{"clicked(0)"});  // not checkable: stays unchecked
    d.setCheckable(true);  // a group box made checkable starts checked
    SendMouse(&d, QEvent::MouseButtonPress, QPoint(40, 30));
    SendMouse(&d, QEvent::MouseButtonPress, QPoint(40, 30));
    QCOMPARE(rec.log, (QStringList{"clicked(0)", "clicked(0)", "clicked(1)"}));
    QCOMPARE(parent.presses, 1);
  }

  void errorLineForALayerThatCannotBeBuilt() {
    Drawer d;
    d.setObjectName("drawer");
    d.resize(0, 0);
    StderrCapture capture;
    d.createImages();
    const QString err = capture.take();
    const QRegularExpression line("^\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/metronavdrawer\\.cpp "
                                  "Err \\(paintImage\\): Nel controllo drawer Image e' NULL\n$");
    QVERIFY2(line.match(err).hasMatch(), qPrintable(err));
  }
};

QTEST_MAIN(MetroNavdrawerTest)
#include "metronavdrawer_test.moc"

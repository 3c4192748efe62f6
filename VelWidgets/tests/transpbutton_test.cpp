// TranspButton: grows to its icon, reports the pointer entering and leaving,
// picks the icon mode and state, and moves its text by posLabel.

#include "transpbutton.h"
#include "widget_test_support.h"

#include <QIcon>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// One colour per outcome, so a single pixel tells which pixmap the button chose.
const QColor kNormal(200, 0, 0), kActive(0, 200, 0), kDisabled(0, 0, 200), kOn(200, 200, 0);

// Fills both the Off and On states for three modes, so QIcon need not fall back on another pixmap.
// Normal and Active share kOn when checked, and Disabled looks the same in both states.
QIcon StateIcon() {
  QIcon icon;
  icon.addPixmap(Solid(kNormal, 32), QIcon::Normal, QIcon::Off);
  icon.addPixmap(Solid(kActive, 32), QIcon::Active, QIcon::Off);
  icon.addPixmap(Solid(kDisabled, 32), QIcon::Disabled, QIcon::Off);
  icon.addPixmap(Solid(kOn, 32), QIcon::Normal, QIcon::On);
  icon.addPixmap(Solid(kOn, 32), QIcon::Active, QIcon::On);
  icon.addPixmap(Solid(kDisabled, 32), QIcon::Disabled, QIcon::On);
  return icon;
}

// Records whether the signal had already been emitted when the base class
// handled the event.
class OrderButton : public TranspButton {
 public:
  explicit OrderButton(QWidget *parent) : TranspButton(parent) {
    connect(this, &TranspButton::mouseEnter, [this] { ++enters; });
    connect(this, &TranspButton::mouseLeave, [this] { ++leaves; });
  }
  int enters = 0, leaves = 0;
  // -1 means that the handler has not run, which keeps it distinct from 0, where it ran before the
  // signal.
  int entersSeenByBase = -1, leavesSeenByBase = -1;

 protected:
  void enterEvent(QEvent *e) override {
    // Read before the event is passed on. A value of 1 means the signal came before this handler
    // was reached; a signal sent from within TranspButton::enterEvent would leave 0 here.
    entersSeenByBase = enters;
    TranspButton::enterEvent(e);
  }
  void leaveEvent(QEvent *e) override {
    leavesSeenByBase = leaves;
    TranspButton::leaveEvent(e);
  }
};

// Bounding box of the pixels that differ from the background colour.
QRect InkBox(const QImage &image, const QColor &background) {
  // Starts as a null rectangle, which a union ignores, so the first differing pixel sets the box.
  // With no such pixel it stays empty, and the text test relies on that. Pixels within 20 of the
  // background, such as faint glyph edges, are not counted.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!SameColour(image.pixelColor(x, y), background, 20)) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

// The tests place a button on a Stage, drive it with setters or synthetic Enter and Leave events,
// and read back sizes, signal counts or grabbed pixels. Only newButton does without a stage.
class TranspButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void newButton() {
    TranspButton button(nullptr);
    QCOMPARE(button.getPosLabel(), QPoint(0, 0));
    QVERIFY(!button.isHover());
    // posLabel is the class's only own property (written by name in properties_test).
    const QMetaObject *meta = button.metaObject();
    // propertyCount includes inherited properties and propertyOffset is the index of the first own
    // one, so the difference counts those declared by the class itself.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 1);
  }

  void growsToItsIcon_data() {
    QTest::addColumn<QRect>("slot");
    QTest::addColumn<QSize>("expected");
    // The 32 pixel icon needs 34 in either direction, and each axis is treated alone: a width of
    // 20 grows to 34 while the height of 40 is kept.
    QTest::newRow("too narrow") << QRect(5, 5, 20, 40) << QSize(34, 40);
    QTest::newRow("too low") << QRect(5, 5, 40, 10) << QSize(40, 34);
    QTest::newRow("both") << QRect(5, 5, 20, 10) << QSize(34, 34);
    QTest::newRow("large enough") << QRect(5, 5, 50, 60) << QSize(50, 60);
  }
  void growsToItsIcon() {
    QFETCH(QRect, slot);
    QFETCH(QSize, expected);
    Stage stage;
    TranspButton button(&stage);
    button.setIconSize(QSize(32, 32));
    button.setIcon(StateIcon());
    button.setGeometry(slot);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    // Polls while events run, so the growth may happen at any point around showing the button and
    // not just inside a setter.
    QTRY_COMPARE(button.size(), expected);
    // The limits are checked just on an axis that had to grow. A maximum below 34 would not allow
    // the new size, and a minimum below 34 would let it shrink again.
    if (expected.width() > slot.width()) {
      QVERIFY(button.minimumWidth() >= 34);
      QVERIFY(button.maximumWidth() >= 34);
    }
    if (expected.height() > slot.height()) {
      QVERIFY(button.minimumHeight() >= 34);
      QVERIFY(button.maximumHeight() >= 34);
    }
  }

  void enterAndLeaveSignalBeforeTheBase() {
    Stage stage;
    OrderButton button(&stage);
    QSignalSpy enter(&button, &TranspButton::mouseEnter);
    QSignalSpy leave(&button, &TranspButton::mouseLeave);
    Send(&button, QEvent::Enter);
    QVERIFY(button.isHover());
    QCOMPARE(enter.count(), 1);
    QCOMPARE(leave.count(), 0);
    QCOMPARE(button.entersSeenByBase, 1);
    Send(&button, QEvent::Leave);
    QVERIFY(!button.isHover());
    QCOMPARE(enter.count(), 1);
    QCOMPARE(leave.count(), 1);
    QCOMPARE(button.leavesSeenByBase, 1);
  }

  void iconModeAndState_data() {
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("normal") << false << true << false << kNormal;
    QTest::newRow("hover") << true << true << false << kActive;
    QTest::newRow("disabled") << false << false << false << kDisabled;
    // Disabled wins over hover here, and in the last row checked wins over hover.
    QTest::newRow("disabled under the pointer") << true << false << false << kDisabled;
    QTest::newRow("checked") << false << true << true << kOn;
    QTest::newRow("checked under the pointer") << true << true << true << kOn;
  }
  void iconModeAndState() {
    QFETCH(bool, hover);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(QColor, expected);
    Stage stage(QColor(255, 255, 255));
    TranspButton button(&stage);
    button.setIcon(StateIcon());
    button.setIconSize(QSize(32, 32));
    button.setGeometry(100, 100, 60, 60);  // away from the pointer's corner
    button.setCheckable(true);
    button.setChecked(checked);
    // Sent before setEnabled, so in the row that is disabled under the pointer the button is
    // entered while still enabled and disabled afterwards.
    if (hover) Send(&button, QEvent::Enter);
    button.setEnabled(enabled);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    // Grabs just the button's area, so pixel coordinates are the button's own. A 32 pixel icon
    // centred in 60 starts at (60 - 32) / 2 = 14.
    const QImage image = stage.grab(QRect(100, 100, 60, 60)).toImage();
    COMPARE_COLOUR(image.pixelColor(30, 30), expected);
    // Centred, at the icon size: the icon covers (14,14)-(45,45).
    COMPARE_COLOUR(image.pixelColor(14, 14), expected);
    COMPARE_COLOUR(image.pixelColor(45, 45), expected);
    COMPARE_COLOUR(image.pixelColor(12, 30), QColor(255, 255, 255));  // no background of its own
  }

  void textFollowsPosLabel() {
    Stage stage(QColor(255, 255, 255));
    TranspButton button(&stage);
    button.setGeometry(0, 0, 120, 60);
    QPalette pal = button.palette();
    // Both text roles are set to black, so the text stands out from the white stage whichever of
    // the two the button paints with.
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    button.setPalette(pal);
    button.setText("Wx");
    const QColor background(255, 255, 255);
    const QRect centred = InkBox(stage.grab(QRect(0, 0, 120, 60)).toImage(), background);
    QVERIFY(!centred.isEmpty());
    // Centred one pixel left of the exact centre (within glyph side bearings).
    QVERIFY2(qAbs((centred.left() + centred.right() + 1) / 2 - 59) <= 3,
             qPrintable(QString("text box %1..%2").arg(centred.left()).arg(centred.right())));

    button.setPosLabel(QPoint(10, 7));
    const QRect moved = InkBox(stage.grab(QRect(0, 0, 120, 60)).toImage(), background);
    // The text must shift by exactly posLabel from its centred place. The equal size checked next
    // shows that it was moved whole, neither clipped nor laid out anew.
    QCOMPARE(moved.topLeft() - centred.topLeft(), QPoint(10, 7));
    QCOMPARE(moved.size(), centred.size());

    // With no text nothing may differ from the background, which also shows that the boxes
    // measured above held text and no frame.
    button.setText(QString());
    QVERIFY(InkBox(stage.grab(QRect(0, 0, 120, 60)).toImage(), background).isEmpty());
  }
};

QTEST_MAIN(TranspButtonTest)
#include "transpbutton_test.moc"

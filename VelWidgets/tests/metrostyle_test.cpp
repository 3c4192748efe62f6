// MetroStyle: the state byte, its colour rules with their error lines, and its
// use as second base of a widget outside the library (as the viewer's flow
// diagrams do): a state change rebuilds the widget's layer, the same state not.

#include "metroStyle.h"
#include "widget_test_support.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>

namespace {

// A state-coloured widget built the way the programs build theirs.
class StateBox : public QFrame, public MetroStyle {
 public:
  // Bases are built in the order declared, so the QFrame part already exists when the style
  // receives the widget as its owner.
  explicit StateBox(QWidget *parent) : QFrame(parent), MetroStyle(this) {}
  // Passes the layer to the same call that event() uses to drop it; there is no separate delete
  // here.
  ~StateBox() override { MetroStyle::repaintSchedule(&cachedImage); }

  // Null means that paintEvent() has to build a layer. repaintSchedule() gets the address of this
  // pointer, not its value, so it can reset it.
  QImage *cachedImage = nullptr;
  // Counts layers built, not paints: drawing an existing layer again leaves it unchanged.
  int builds = 0;

 protected:
  // The listed events drop the layer and ask for a paint. Every event then still goes on to
  // QFrame, so its own handling is kept.
  bool event(QEvent *e) override {
    switch (e->type()) {
      case QEvent::ChildRemoved:
      case QEvent::PolishRequest:
      case QEvent::UpdateRequest:
      case QEvent::EnabledChange:
        MetroStyle::repaintSchedule(&cachedImage);
        update();
        break;
      default:
        break;
    }
    return QFrame::event(e);
  }
  void paintEvent(QPaintEvent *) override {
    // A layer is built only if the flag is set and none is held; otherwise the one from an earlier
    // paint is drawn again.
    if (needRepaint) {
      if (!cachedImage) {
        cachedImage = new QImage(size(), QImage::Format_ARGB32_Premultiplied);
        // The colour is fixed when the layer is built, so a new state stays invisible until the
        // old layer has been dropped.
        cachedImage->fill(COLORTAB[getColorIdx()]);
        ++builds;
      }
      needRepaint = false;
    }
    QPainter painter(this);
    if (cachedImage) painter.drawImage(0, 0, *cachedImage);
  }
};

}  // namespace

class MetroStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void stateByteLayout() {
    QCOMPARE(sizeof(elemDesc_t), size_t(1));
    QCOMPARE(elemDesc_t::make(noneAlarm, elemOn).toByte(), quint8(0x29));
    QCOMPARE(elemDesc_t::make(warAlarm, elemBatteryWorking).toByte(), quint8(0x32));
    // Callers that set the two fields get the same byte in memory.
    elemDesc_t st;
    st.alarmSt = faultAlarm;
    st.elemSt = elemOnBypass;
    quint8 raw = 0;
    // Copies the object's raw byte, which shows where the compiler placed the two fields without
    // going through toByte().
    std::memcpy(&raw, &st, 1);
    QCOMPARE(raw, quint8(faultAlarm + 8 * elemOnBypass));
    // 0xFD = 5 + 8 * 31. With all five upper bits set, a signed field would read back as -1
    // instead of 31.
    const elemDesc_t back = elemDesc_t::fromByte(0xFD);
    QCOMPARE(int(back.alarmSt), 5);
    QCOMPARE(int(back.elemSt), 31);
  }

  void defaultsAndColourTable() {
    QObject owner;
    MetroStyle style(&owner);
    QCOMPARE(style.getState().toByte(), quint8(0x01));
    // Set from the start, so that a widget's first paint builds its layer, as in
    // StateBox::paintEvent().
    QVERIFY(style.getNeedRepaint());
    // Entries 2 and 5 are the same orange, so a pixel cannot tell battery from warning;
    // colourIndex() compares the index for that reason.
    const QColor expected[7] = {QColor(89, 89, 91),    QColor(0, 174, 240),  QColor(247, 148, 50),
                                QColor(0, 56, 117),    QColor(167, 167, 167), QColor(247, 148, 50),
                                QColor(238, 28, 37)};
    for (int i = 0; i < 7; ++i) {
      QCOMPARE(MetroStyle::COLORTAB[i], expected[i]);
      QCOMPARE(MetroStyle::COLORTAB[i].alpha(), 255);
    }
  }

  void colourIndex_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("errorLine");  // empty: none expected
    QTest::newRow("commLost") << 0x00 << 4 << QString();
    QTest::newRow("commLost with on") << 0x28 << 4 << QString();
    QTest::newRow("no alarm, no state") << 0x01 << 4 << QString();
    QTest::newRow("stand-by") << 0x09 << 1 << QString();
    QTest::newRow("wait vbat") << 0x21 << 1 << QString();
    QTest::newRow("on") << 0x29 << 1 << QString();
    QTest::newRow("on battery") << 0x31 << 2 << QString();
    QTest::newRow("on bypass") << 0x39 << 3 << QString();
    // 0x42 = 2 + 8 * 8: with alarmSt 2 the elemSt is not examined, so the value 8 gives no error
    // line here, unlike in 0x41.
    QTest::newRow("warning elemSt 8") << 0x42 << 5 << QString();
    QTest::newRow("anomaly") << 0x2B << 5 << QString();
    QTest::newRow("fault") << 0x2C << 6 << QString();
    QTest::newRow("locked") << 0x2D << 6 << QString();
    // This message prints the elemSt alone: 0x41 = 1 + 8 * 8 is reported as 0x08.
    QTest::newRow("elemSt 8 unforeseen") << 0x41 << 0 << QString("Caso elemSt non previsto:0x08");
    QTest::newRow("elemSt 31 unforeseen") << 0xF9 << 0 << QString("Caso elemSt non previsto:0x1F");
    QTest::newRow("alarmSt 6 unforeseen") << 0x06 << 0 << QString("Caso alarmSt non previsto:0x06");
    // The alarmSt message prints the whole byte instead: 0x2F = 7 + 8 * 5 is reported as 0x2F, not
    // as 0x07.
    QTest::newRow("alarmSt 7 unforeseen") << 0x2F << 0 << QString("Caso alarmSt non previsto:0x2F");
  }
  void colourIndex() {
    QFETCH(int, state);
    QFETCH(int, index);
    QFETCH(QString, errorLine);
    // Declared before the style so that it is destroyed after it.
    QObject owner;
    MetroStyle style(&owner);
    style.setState(elemDesc_t::fromByte(quint8(state)));
    StderrCapture capture;
    QCOMPARE(style.getColorIdx(), index);
    const QString err = capture.take();
    if (errorLine.isEmpty()) {
      QCOMPARE(err, QString());
    } else {
      // The time changes from run to run and is matched by its digits only; the message itself is
      // escaped so that it is taken literally.
      const QRegularExpression line("^\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/metroStyle\\.cpp "
                                    "Err \\(getColorIdx\\): " +
                                    QRegularExpression::escape(errorLine) + "\\n$");
      QVERIFY2(line.match(err).hasMatch(), qPrintable(err));
    }
  }

  void setStatePostsOnlyOnChange() {
    Stage stage;
    StateBox box(&stage);
    box.setGeometry(0, 0, 40, 40);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    box.grab();
    // A baseline and not a fixed number, since showing the window may already have built more than
    // one layer.
    const int builtAtStart = box.builds;

    box.setState(elemDesc_t::fromByte(0x01));  // the byte it already holds
    QCoreApplication::processEvents();
    box.grab();
    QCOMPARE(box.builds, builtAtStart);

    box.setState(elemDesc_t::make(noneAlarm, elemOn));
    QCOMPARE(box.getState().toByte(), quint8(0x29));
    // Delivers what setState() posted; without it the grab could still draw the old layer.
    QCoreApplication::processEvents();
    box.grab();
    QCOMPARE(box.builds, builtAtStart + 1);

    // Repeats the state just set, to show that the comparison is with the current state and not
    // with the initial one.
    box.setState(elemDesc_t::make(noneAlarm, elemOn));
    QCoreApplication::processEvents();
    box.grab();
    QCOMPARE(box.builds, builtAtStart + 1);
  }

  void stateShowsItsColour_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("comm lost") << 0x28 << QColor(167, 167, 167);
    QTest::newRow("on") << 0x29 << QColor(0, 174, 240);
    QTest::newRow("on battery") << 0x31 << QColor(247, 148, 50);
    QTest::newRow("on bypass") << 0x39 << QColor(0, 56, 117);
    QTest::newRow("warning") << 0x2A << QColor(247, 148, 50);
    QTest::newRow("fault") << 0x2C << QColor(238, 28, 37);
    QTest::newRow("unforeseen") << 0x06 << QColor(89, 89, 91);
  }
  void stateShowsItsColour() {
    QFETCH(int, state);
    QFETCH(QColor, colour);
    Stage stage;
    StateBox box(&stage);
    box.setGeometry(10, 10, 30, 30);
    stage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage));
    StderrCapture quiet;  // the unforeseen state writes its error line
    box.setState(elemDesc_t::fromByte(quint8(state)));
    QCoreApplication::processEvents();
    // The middle of the box, which covers 10 to 39 in both directions.
    COMPARE_COLOUR(PixelOf(&stage, QPoint(25, 25)), colour);
    // The style found through the widget, as the viewer does.
    QWidget *asWidget = &box;
    // QWidget and MetroStyle are unrelated classes, so only a dynamic_cast, which looks at the
    // real object, can cross from one to the other.
    MetroStyle *style = dynamic_cast<MetroStyle *>(asWidget);
    QVERIFY(style != nullptr);
    QCOMPARE(style->getState().toByte(), quint8(state));
  }
};

QTEST_MAIN(MetroStyleTest)
#include "metrostyle_test.moc"

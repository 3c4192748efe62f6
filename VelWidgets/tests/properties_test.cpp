// Properties the forms and programs write by name: each is found, taken and
// read back (the read-back is what the widget holds, which for a narrowed
// value differs from what was written).

#include "aerobutton.h"
#include "aerogroupbox.h"
#include "aerolinebar.h"
#include "aerostatusbar.h"
#include "aeroswitch.h"
#include "metrocirclerate.h"
#include "metrolinerate.h"
#include "metronavdrawer.h"
#include "rotatestackedwidget.h"
#include "slideswitch.h"
#include "transpbutton.h"

#include <QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {

using Make = std::function<QWidget *()>;

// Turns a widget's constructor into a plain factory, so that widgets of different classes fit in
// one map. The widget is made without a parent, so the caller owns it.
template <typename W>
Make MakeOf() {
  return [] { return new W(nullptr); };
}

// The map is built at the first call and holds factories, not widgets: a widget exists only once a
// row asks for it. The keys must match the names in Row::widget exactly, or the test stops at the
// lookup.
const std::map<QString, Make> &Widgets() {
  static const std::map<QString, Make> widgets = {
      {"AeroButton", MakeOf<AeroButton>()},          {"AeroGroupbox", MakeOf<AeroGroupbox>()},
      {"AeroLinebar", MakeOf<AeroLinebar>()},        {"AeroStatusbar", MakeOf<AeroStatusbar>()},
      {"AeroSwitch", MakeOf<AeroSwitch>()},          {"MetroCirclerate", MakeOf<MetroCirclerate>()},
      {"MetroLinerate", MakeOf<MetroLinerate>()},    {"MetroNavdrawer", MakeOf<MetroNavdrawer>()},
      {"RotateStackedWidget", MakeOf<RotateStackedWidget>()}, {"SlideSwitch", MakeOf<SlideSwitch>()},
      {"TranspButton", MakeOf<TranspButton>()},
  };
  return widgets;
}

// One write by name and what must be read back. A row with a misspelled widget or property name
// fails its test; it is not skipped.
struct Row {
  const char *widget;
  const char *name;
  QVariant value;
  QVariant expected;  // invalid: the value itself
};

// An invalid QVariant, used as the mark for "expect what was written". The data function replaces
// it with the row's value.
const QVariant kSame;

// The style's own properties, common to every Aero widget.
const char *const kAeroWidgets[] = {"AeroButton", "AeroGroupbox", "AeroLinebar", "AeroStatusbar"};

// Builds the whole table, starting with the six common properties for each of the four names in
// kAeroWidgets.
QList<Row> Rows() {
  QList<Row> rows;
  for (const char *widget : kAeroWidgets) {
    rows << Row{widget, "color", QColor(1, 2, 3), kSame} << Row{widget, "shadow", QColor(4, 5, 6), kSame}
         << Row{widget, "colorPen", QColor(7, 8, 9), kSame} << Row{widget, "widthPen", 4, kSame}
         << Row{widget, "opacity", 0.5, kSame} << Row{widget, "roundness", 60, kSame};
  }
  // Second values for properties already written in the loop above, for example widthPen 4 and
  // then 5. The read-back must follow the write, and roundness 0 covers the low end. The value is
  // part of the row's tag, so the tags still differ.
  rows << Row{"AeroButton", "widthPen", 5, kSame} << Row{"AeroButton", "roundness", 80, kSame}
       << Row{"AeroGroupbox", "opacity", 0.25, kSame} << Row{"AeroStatusbar", "widthPen", 3, kSame}
       << Row{"AeroStatusbar", "opacity", 0.75, kSame} << Row{"AeroStatusbar", "roundness", 0, kSame};
  for (const char *widget : {"AeroButton", "AeroLinebar", "AeroStatusbar"})
    rows << Row{widget, "colorText", QColor(10, 11, 12), kSame} << Row{widget, "bold", false, kSame};
  // Property names are matched letter by letter, so "backgroudType" must stay spelled this way.
  // Two rows expect something other than the written value: the enum, compared as an int, and the
  // gauge value, where 376 keeps only its low eight bits, 376 - 256 = 120.
  rows << Row{"AeroButton", "rotate", 30.0, kSame}
       << Row{"AeroGroupbox", "backgroudType", 0, int(AeroGroupbox::ImageBG)}  // the enum written as a number
       << Row{"AeroGroupbox", "colorTitle", QColor(1, 2, 3), kSame} << Row{"AeroGroupbox", "bold", false, kSame}
       << Row{"AeroLinebar", "minValueF", -20.0, kSame} << Row{"AeroLinebar", "maxValueF", 300.0, kSame}
       << Row{"AeroLinebar", "tickSize", 35, kSame} << Row{"AeroLinebar", "tickInterval", 5.0, kSame}
       << Row{"AeroSwitch", "highlight", QColor(1, 2, 3), kSame}
       // "cursor" is the gauge's colour, not the widget's mouse pointer.
       << Row{"MetroCirclerate", "cursor", QColor(1, 2, 3), kSame}
       << Row{"MetroLinerate", "value", 256 + 120, 120}  // eight bits, as setValue
       << Row{"MetroNavdrawer", "background", QColor(0, 56, 117), kSame}
       << Row{"RotateStackedWidget", "rotate", 12.5, kSame} << Row{"SlideSwitch", "locked", true, kSame}
       << Row{"SlideSwitch", "partialON", true, kSame} << Row{"TranspButton", "posLabel", QPoint(3, -4), kSame};
  return rows;
}

}  // namespace

class PropertiesTest : public QObject {
  Q_OBJECT

 private slots:
  void writtenAndReadBackByName_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    for (const Row &row : Rows()) {
      // Tags look like "AeroButton.widthPen=4". A QPoint has no string form in QVariant, so the
      // posLabel tag ends at the equals sign.
      const QString tag = QString("%1.%2=%3").arg(row.widget, row.name, row.value.toString());
      QTest::newRow(qPrintable(tag)) << QString(row.widget) << QString(row.name) << row.value
                                     << (row.expected.isValid() ? row.expected : row.value);
    }
  }
  void writtenAndReadBackByName() {
    QFETCH(QString, widget);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    const auto make = Widgets().find(widget);
    QVERIFY(make != Widgets().end());
    // Each row gets a fresh widget, so no earlier write can influence the result. It has no
    // parent, so the unique_ptr is its only owner.
    std::unique_ptr<QWidget> w(make->second());
    const QByteArray key = name.toLatin1();
    // setProperty() returns false for a name the class does not declare and then stores a dynamic
    // property, which would read back perfectly. Checking the result is what catches an undeclared
    // name.
    QVERIFY(w->setProperty(key.constData(), value));
    QVariant back = w->property(key.constData());
    // An enum property may come back under its own type while the row expects an int. Bringing the
    // read-back to the expected type first makes the comparison one of values; a failed conversion
    // fails the test.
    if (back.userType() != expected.userType()) QVERIFY(back.convert(expected.userType()));
    QCOMPARE(back, expected);
  }
};

QTEST_MAIN(PropertiesTest)
#include "properties_test.moc"

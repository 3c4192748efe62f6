// The device, log and command pages as a person sees them, beyond what the
// tables state: style sheets that border plain frames only, status squares
// showing through the cabinet tabs, and the repeated blocks (shelters,
// squares, sensor blocks, parallel units, output icons, measurement grids,
// information rows) placed by their layout rules, worked out here on their
// own rather than read from the tables.

#include "form_fonts.h"
#include "form_state.h"
#include "ui_mainwindow.h"
#include "viewer_form_recording_host.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

struct Shown {
  FormRecordingHost host;
  Ui_MainWindow ui;
  Shown() {
    ui.setupUi(&host);
    ApplyFormStartState(ui, true);
    host.show();
  }
  // Turns every stack above the page to it and draws the given widget.
  QImage Draw(QWidget *page, QWidget *what) {
    for (QWidget *w = page; w && w->parentWidget(); w = w->parentWidget())
      if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) {
        stack->setCurrentWidget(w);
      }
    QApplication::processEvents();
    return what->grab().toImage();
  }
  QWidget *W(const QString &name) { return host.findChild<QWidget *>(name); }
};

Shown *g = nullptr;

const QColor kBorder(211, 211, 211);  // "lightgray"

// Where a widget lies in the coordinates of one of its ancestors.
QRect In(QWidget *w, QWidget *ancestor) { return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size()); }

TEST(DevicePages, StyleSheetBordersPlainFramesOnly) {
  struct Case {
    const char *page, *drawn, *bordered, *plain;
  } cases[] = {
      // The information box is a plain QFrame; the page frame is a flow diagram
      // and the labels are labels.
      {"pageSTS", "frameSTS", "frameSTSInfo", "labelSTSTempValue"},
      {"pageSensor", "frameSystem", "frameSensor1InOut", "labelSystemSensor1Name"},
      {"pageCommandToDevice", "frameCommandToDevice", "frameShutdownDevice", "labelShutdownDevice"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page);
    QWidget *drawn = g->W(c.drawn);
    const QImage image = g->Draw(g->W(c.page), drawn);
    const QRect box = In(g->W(c.bordered), drawn);
    // The middle of the left and top edges, clear of the rounded corners.
    EXPECT_EQ(image.pixelColor(box.left(), box.center().y()), kBorder);
    EXPECT_EQ(image.pixelColor(box.center().x(), box.top()), kBorder);
    const QRect label = In(g->W(c.plain), drawn);
    EXPECT_NE(image.pixelColor(label.left() + 20, label.top()), kBorder);
  }
  // The flow diagram itself carries no border.
  const QImage sts = g->Draw(g->W("pageSTS"), g->W("frameSTS"));
  EXPECT_NE(sts.pixelColor(0, 250), kBorder);
}

TEST(DevicePages, StatusSquaresShowThroughTheCabinetTabs) {
  QWidget *frame = g->W("frameJQW");
  const QImage image = g->Draw(g->W("pageJQW"), frame);
  for (const char *cabinet : {"A", "B", "C", "D"}) {
    for (const char *kind : {"Cabinet", "Network"}) {
      const QString name = QString("imageJQW%1%2").arg(kind, cabinet);
      QWidget *square = g->W(name);
      QWidget *tab = g->W(QString("tabJQWCabinet%1").arg(cabinet));
      ASSERT_TRUE(square && tab) << name.toStdString();
      EXPECT_TRUE(square->geometry().intersects(tab->geometry())) << name.toStdString();
      // The square lies below its tab, yet its green shows.
      const QWidgetList kids = [&] {
        QWidgetList l;
        for (QObject *o : frame->children())
          if (o->isWidgetType()) l << static_cast<QWidget *>(o);
        return l;
      }();
      EXPECT_LT(kids.indexOf(square), kids.indexOf(tab)) << name.toStdString();
      EXPECT_EQ(image.pixelColor(square->geometry().center()), QColor(0, 255, 0)) << name.toStdString();
    }
  }
}

TEST(DevicePages, RepeatedBlocksFollowTheirRules) {
  auto geo = [](const QString &name) {
    QWidget *w = g->W(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w ? w->geometry() : QRect();
  };
  // Shelters from the bottom up: 1-5 at a pitch of 33, a gap of 68 between
  // the top of 5 and the bottom of 6, then a pitch of 32.
  for (int n = 2; n <= 5; ++n)
    EXPECT_EQ(geo(QString("metroShelterJQW%1").arg(n)).y(), geo(QString("metroShelterJQW%1").arg(n - 1)).y() - 33) << n;
  EXPECT_EQ(geo("metroShelterJQW5").top() - (geo("metroShelterJQW6").bottom() + 1), 68);
  EXPECT_EQ(geo("metroShelterJQW7").y(), geo("metroShelterJQW6").y() - 32);
  EXPECT_EQ(geo("metroShelterJQW1").bottom() + 1, 290);
  // Status squares: the tab's x plus 41, cabinet square over network square.
  for (const char *c : {"A", "B", "C", "D"}) {
    const int x = geo(QString("tabJQWCabinet%1").arg(c)).x() + 41;
    EXPECT_EQ(geo(QString("imageJQWCabinet%1").arg(c)), QRect(x, 47, 28, 28)) << c;
    EXPECT_EQ(geo(QString("imageJQWNetwork%1").arg(c)), QRect(x, 75, 28, 28)) << c;
  }
  // Sensor blocks: three per page, 107 apart from y 27, in number order.
  for (int b = 1; b <= 6; ++b) {
    const QString frame = QString("frameSensor%1").arg(b);
    EXPECT_EQ(geo(frame), QRect(16, 27 + 107 * ((b - 1) % 3), 569, 100)) << b;
    EXPECT_EQ(g->W(frame)->parentWidget(), g->W(b <= 3 ? "pageSensor" : "pageSensorPlus")) << b;
    const QString output = (b == 3 || b == 6) ? QString("labelSensorOutput%1").arg(b) : QString("labelSensor%1Output").arg(b);
    EXPECT_EQ(g->W(output)->parentWidget(), g->W(QString("frameSensor%1InOut").arg(b))) << b;
    for (const char *row : {"Input", "Output"})
      EXPECT_EQ(geo(QString("switchSensor%1%2").arg(b).arg(row)).x(), 50) << b << row;
  }
  // Parallel units left to right in number order, 80 apart but unit 6 (79
  // right of unit 5).
  const int unitX[] = {8, 88, 168, 248, 328, 407, 487, 568};
  for (int u = 1; u <= 8; ++u) EXPECT_EQ(geo(QString("frameUPSParallel%1").arg(u)).x(), unitX[u - 1]) << u;
  // Multi-module outputs 96 apart from x 24; each current label spans the
  // same 80 pixels as its icon, in page coordinates.
  QWidget *kzd = g->W("frameKZD");
  for (int n = 1; n <= 8; ++n) {
    const QRect icon = geo(QString("buttonKZDOutput%1").arg(n));
    EXPECT_EQ(icon.x(), 24 + 96 * (n - 1)) << n;
    const QRect label = In(g->W(QString("labelKZDCurrentOut%1").arg(n)), kzd);
    EXPECT_EQ(label.left(), icon.left()) << n;
    EXPECT_EQ(label.width(), icon.width()) << n;
  }
  // Measurement grids: phase rows 44 apart from y 127, each value label at
  // its phase label's x plus 37, a line 20 left of the phase label above
  // each row and below the last.
  struct Column {
    const char *prefix, *q;
    int rows;
  } columns[] = {{"JQW", "Vin", 3},   {"JQW", "Iin", 3},    {"JQW", "Vbypass", 3}, {"JQW", "Vbat", 1},
                 {"JQW", "Tbat", 1},  {"JQW", "Ipkout", 3}, {"Detail", "Vin", 3},  {"Detail", "Iout", 3},
                 {"Detail", "Ibat", 1}, {"Detail", "Ipkout", 3}};
  for (const Column &c : columns) {
    const QString base = QString("%1%2").arg(c.prefix, c.q);
    for (int n = 1; n <= c.rows; ++n) {
      const QRect phase = geo(QString("label%1L%2").arg(base).arg(n));
      const QRect value = geo(QString("label%1%2").arg(base).arg(n));
      EXPECT_EQ(phase.y(), 127 + 44 * (n - 1)) << base.toStdString() << n;
      EXPECT_EQ(value.topLeft(), phase.topLeft() + QPoint(37, 0)) << base.toStdString() << n;
    }
    for (int k = 1; k <= c.rows + 1; ++k) {
      const QRect line = geo(QString("line%1%2").arg(base).arg(k));
      EXPECT_EQ(line, QRect(geo(QString("label%1L1").arg(base)).x() - 20, 113 + 44 * (k - 1), 113, 3))
          << base.toStdString() << k;
    }
  }
  // Information rows 35 apart from y 37, their lines 22 lower.
  const char *nominal[] = {"labelModel", "labelIdCode", "labelSoftwareVersion", "labelIOConfiguration", "labelUPSType",
                           "labelBattBenches", "labelNumBatt", "labelNomPowerKVA", "labelNomVBatt"};
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(geo(nominal[k - 1]).y(), 37 + 35 * (k - 1)) << nominal[k - 1];
    EXPECT_EQ(geo(QString(nominal[k - 1]) + "Value").y(), 37 + 35 * (k - 1)) << nominal[k - 1];
    EXPECT_EQ(geo(QString("lineInfoNominal%1").arg(k)).y(), 59 + 35 * (k - 1)) << k;
    EXPECT_EQ(geo(QString("lineInfoProperty%1").arg(k)).y(), 59 + 35 * (k - 1)) << k;
  }
}

TEST(DevicePages, GaugesTakeTheSizeOfTheirRadius) {
  // Built at 0 x 0 or at 94 x 63, a gauge of radius 46 shows at one size.
  const QImage page = g->Draw(g->W("pageDetailOutput"), g->W("pageDetailOutput"));
  for (const char *name : {"circleDetailLoad1", "circleDetailLoad3", "circleJQWLoad2"})
    EXPECT_EQ(g->W(name)->size(), QSize(94, 63)) << name;
  EXPECT_EQ(g->W("circleDetailBatteryCharge")->size(), QSize(94, 63));
  EXPECT_FALSE(page.isNull());
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  formkit::RegisterFormFonts();
  Shown shown;
  g = &shown;
  return RUN_ALL_TESTS();
}

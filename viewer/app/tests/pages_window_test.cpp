// The device pages of the window, fed by the daemon's stand-in: a single UPS
// on its page, the status word on the drawing, lost communication and its
// return, a modular system turning to a live cabinet, and the information
// page. VIEWER_SHOTS=dir keeps a picture of every page.
#include <sys/wait.h>

#include <csignal>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

#include "cabinet_wording.h"
#include "caption_check.h"
#include "daemon_process.h"
#include "device_entry.h"
#include "fluxframes.h"
#include "item_list_custom.h"
#include "lang.h"
#include "link_state.h"
#include "mainwindow.h"
#include "metrocirclerate.h"
#include "metrosysicon.h"
#include "metroxbar.h"
#include "rotatestackedwidget.h"
#include "link_fixture.h"
#include "segment_window.h"
#include "window_fixture.h"
#include "shm/shm.h"
#include "status_colours.h"
#include "ui_mainwindow.h"
#include "viewer_texts.h"

namespace {

using namespace status_colour;
using viewer_testing::MakeDevice;

template <size_t N>
void Put(char (&field)[N], const char* text) {
  memset(field, 0, N);
  memcpy(field, text, std::min(N, strlen(text)));
}

// A three-phase VARKO UPS (type 21) on mains, every measure offered.
SMDevice Varko(const char* name, char upsType = '4', char io = '4') {
  SMDevice d = MakeDevice(name, 21, 0, "SN-21-0001");
  DeviceData& x = d.Data;
  x.GiChars[0] = io;
  x.GiChars[1] = upsType;
  const uint16_t vin[3] = {230, 231, 229}, iin[3] = {123, 124, 125}, vout[3] = {230, 228, 232},
                 iout[3] = {85, 86, 87}, load[3] = {45, 50, 55}, ipk[3] = {200, 201, 202}, vbyp[3] = {229, 229, 230};
  memcpy(x.Vin, vin, sizeof vin);
  memcpy(x.Iin, iin, sizeof iin);
  memcpy(x.Vout, vout, sizeof vout);
  memcpy(x.Iout, iout, sizeof iout);
  memcpy(x.Load, load, sizeof load);
  memcpy(x.Ipkout, ipk, sizeof ipk);
  memcpy(x.Vbypass, vbyp, sizeof vbyp);
  x.Fin = x.Fout = x.Fbypass = 500;
  x.Vbat = 2165;
  x.SystemTemp = 28;
  x.NominalPower = 100;
  x.NominalActivePower = 90;
  x.NominalVBatt = 240;
  d.BatteryMinutes = 125;
  d.BatteryPercent = 90;
  return d;
}

bool Same(const QColor& a, const QColor& b) { return SameColour(a, b); }

TEST_F(SegmentWindowTest, VarkoUpsGoesToItsPageWithValuesStatusLineAndColours) {
  MainWindow& w = Open(71, {{"Server UPS", "VARKO62xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  daemon->FillSlot(0, Varko("Server UPS"));
  // With nothing selected a tick only offers the command page, as the daemon runs.
  ui.buttonCommand->setEnabled(false);
  w.TimerMainTimer();
  EXPECT_TRUE(ui.buttonCommand->isEnabled());
  EXPECT_EQ(w.viewState, 0);
  SelectLocalRow(0);
  EXPECT_TRUE(w.mainTimer->isActive());
  EXPECT_EQ(w.viewState, 0);
  Tick(0);

  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), 0);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 0);  // the on-line drawing
  EXPECT_EQ(w.topology, 2);
  EXPECT_FALSE(w.waitTimer->isActive());
  EXPECT_FALSE(ui.widgetIndicatorWait->isVisible());
  EXPECT_EQ(w.pageFlags[19], 0);

  const struct {
    QLabel* label;
    const char* text;
  } values[] = {{ui.labelStandardVin1ValueOnLine, "230"}, {ui.labelStandardVin3ValueOnLine, "229"},
                {ui.labelDetailIin1, "12.3"},             {ui.labelDetailFin, "50.0"},
                {ui.labelDetailVout2, "228"},             {ui.labelDetailIpkout3, "20.2"},
                {ui.labelDetailVbat1, "216.5"},           {ui.labelStandardAutonomy, "2h 5m"},
                {ui.labelNomPowerKVAValue, "10.0"}};
  for (const auto& v : values) EXPECT_EQ(v.label->text(), v.text) << v.label->objectName().toStdString();
  EXPECT_EQ(ui.metroxbarStandardVin2OnLine->getValue(), 231);
  EXPECT_EQ(ui.circleStandardLoad3OnLine->getValue(), 55);
  EXPECT_EQ(ui.circleStandardBatteryChargeOnLine->getValue(), 90);
  EXPECT_TRUE(Same(ui.circleStandardBatteryChargeOnLine->getCursor(), kLightBlue));
  EXPECT_TRUE(Same(TextColour(ui.labelStandardAutonomy), kLightBlue));
  EXPECT_EQ(w.selectedEntry->vin1, "230");  // the row's entry carries the strings

  EXPECT_EQ(ui.labelStandardState->text(), T(585));
  EXPECT_TRUE(Same(TextColour(ui.labelStandardState), kLightBlue));
  for (QWidget* icon : {static_cast<QWidget*>(ui.buttonStandardInputOnLine), static_cast<QWidget*>(ui.buttonStandardSystemOnLine),
                        static_cast<QWidget*>(ui.buttonStandardOutputOnLine)})
    EXPECT_TRUE(Same(IconColour(icon), kLightBlue)) << icon->objectName().toStdString();
  EXPECT_TRUE(Same(ui.frameStandardOnLine->segments.colour[2], kLightBlue));  // UPS to output
  EXPECT_TRUE(Same(ui.frameStandardOnLine->segments.colour[3], kTransparent));  // no bypass
  SaveShot("varko-online.png");

  // Down to the detail page and back; the drawing's figures page.
  QTest::mouseClick(ui.buttonStandardInputOnLine, Qt::LeftButton);
  EXPECT_EQ(w.viewState, 3);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 7);
  EXPECT_TRUE(ui.tabDetailInput->isChecked());
  QTest::mouseClick(ui.tabDetailOutput, Qt::LeftButton);
  EXPECT_EQ(ui.rotatestackedWidgetDetail->currentIndex(), 3);
  EXPECT_FALSE(ui.tabDetailInput->isChecked());
  EXPECT_EQ(w.pageFlags[0], 0);
  EXPECT_EQ(w.pageFlags[3], 1);
  SaveShot("varko-detail-output.png");
  QTest::mouseClick(ui.buttonDetailHome, Qt::LeftButton);
  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 0);
  EXPECT_FALSE(ui.tabDetailOutput->isChecked());
  EXPECT_EQ(w.pageFlags[3], 0);
  // The measurement box turns (animated) between its bars and its figures.
  RotateStackedWidget* box = ui.inputStandardValueWidgetOnLine;
  ui.buttonStandardGraphOnLine->click();
  EXPECT_TRUE(QTest::qWaitFor([box] { return box->currentIndex() == 1 && !box->isAnimating(); }, 3000));
  ui.buttonStandardDetailOnLine->click();
  EXPECT_TRUE(QTest::qWaitFor([box] { return box->currentIndex() == 0 && !box->isAnimating(); }, 3000));

  // The drawer slides out and back.
  ui.buttonNavigationDraw->click();
  EXPECT_TRUE(w.drawerOpen);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ui.frameCommand->x() == 330; }, 3000));
  ui.buttonNavigationDraw->click();
  EXPECT_FALSE(w.drawerOpen);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ui.frameCommand->x() == 773; }, 3000));

  // The daemon stops: no command page any more.
  daemon->SetRunning(false);
  QTest::qWait(300);
  w.TimerMainTimer();
  EXPECT_FALSE(ui.buttonCommand->isEnabled());
}

TEST_F(SegmentWindowTest, StatusWordDrivesTextColoursAndDiagramOfSingleUps) {
  MainWindow& w = Open(72, {{"On-line", "VARKO62xxxxxxx"}, {"Off-line", "VARKO62xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  daemon->FillSlot(0, Varko("On-line"));
  daemon->FillSlot(1, Varko("Off-line", '1', '1'));  // a single-phase off-line UPS
  // Status word bits: 2 on battery, 3 on bypass, 5 and 12 the others that
  // change the drawing, 8 battery fault, 15 communication lost.
  const QColor L = kLightBlue, D = kDarkBlue, O = kOrange, R = kRed, G = kGrey, N = kTransparent;
  const struct Case {
    const char* what;
    int row;
    uint16_t word;
    int text;
    QColor line, input, battery, output, system;
    std::vector<QColor> flux;
  } cases[] = {
      {"on-line, mains", 0, 0x0000, 585, L, L, L, L, L, {L, L, L, N, N, L, L}},
      {"on-line, battery", 0, 0x0004, 586, O, R, L, L, O, {N, N, O, N, N, O, O}},
      {"on-line, battery low", 0, 0x0006, 586, O, R, O, L, O, {N, N, O, N, N, O, O}},
      {"on-line, bypass", 0, 0x0008, 584, D, L, L, D, L, {L, L, N, D, D, L, D}},
      {"on-line, bypass and bit 12", 0, 0x1008, 588, L, L, L, D, L, {L, L, N, D, D, L, D}},
      {"on-line, battery fault", 0, 0x0100, 359, R, L, R, L, L, {L, L, L, N, N, L, L}},
      {"on-line, UPS fault", 0, 0x0001, 369, R, L, L, R, L, {L, L, L, N, N, L, L}},
      {"on-line, lost", 0, 0x8004, 547, G, G, G, G, G, {N, N, N, N, N, N, N}},
      {"off-line, mains", 1, 0x0000, 585, L, L, L, L, L, {L, L, L, N, L, L}},
      {"off-line, battery", 1, 0x0004, 586, O, R, L, L, O, {L, N, N, O, O, O}},
      {"off-line, bit 5", 1, 0x0020, 582, L, L, L, L, L, {L, N, L, N, L, L}},
  };
  int row = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int slot = c.row;
    daemon->EditSlot(slot, [&c](SMDevice& d) { d.StatusWord = c.word; });
    if (row != c.row) {
      SelectLocalRow(c.row);
      row = c.row;
    }
    Tick(slot);
    ASSERT_EQ(w.viewState, 2);
    EXPECT_EQ(ui.labelStandardState->text(), T(c.text));
    EXPECT_TRUE(Same(TextColour(ui.labelStandardState), c.line));
    const bool online = slot == 0;
    EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), online ? 0 : 1);
    QWidget* input = online ? static_cast<QWidget*>(ui.buttonStandardInputOnLine) : ui.buttonStandardInputOffLine;
    QWidget* battery = online ? static_cast<QWidget*>(ui.buttonStandardBatteryOnLine) : ui.buttonStandardBatteryOffLine;
    QWidget* output = online ? static_cast<QWidget*>(ui.buttonStandardOutputOnLine) : ui.buttonStandardOutputOffLine;
    QWidget* system = online ? static_cast<QWidget*>(ui.buttonStandardSystemOnLine) : ui.buttonStandardSystemOffLine;
    EXPECT_TRUE(Same(IconColour(input), c.input));
    EXPECT_TRUE(Same(IconColour(battery), c.battery));
    EXPECT_TRUE(Same(IconColour(output), c.output));
    EXPECT_TRUE(Same(IconColour(system), c.system));
    for (size_t s = 0; s < c.flux.size(); ++s) {
      const QColor shown = online ? ui.frameStandardOnLine->segments.colour[s] : ui.frameStandardOffLine->segments.colour[s];
      EXPECT_TRUE(Same(shown, c.flux[s])) << "segment " << s;
    }
    if (c.word == 0x0004) SaveShot(online ? "status-online-battery.png" : "status-offline-battery.png");
  }
}

TEST_F(SegmentWindowTest, LostCommunicationShowsTheWaitPageAndReturningDataTheDevice) {
  MainWindow& w = Open(73, {{"Server UPS", "VARKO62xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  daemon->FillSlot(0, Varko("Server UPS"));
  SelectLocalRow(0);
  Tick(0);
  QTest::mouseClick(ui.buttonStandardBatteryOnLine, Qt::LeftButton);
  ASSERT_EQ(w.viewState, 3);

  daemon->EditSlot(0, [](SMDevice& d) { d.CS = 254; });
  Tick(0);
  EXPECT_EQ(w.viewState, 1);
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), 2);
  // The reason is read in full contrast: no wait overlay dims the page.
  EXPECT_FALSE(w.waitTimer->isActive());
  EXPECT_FALSE(ui.widgetIndicatorWait->isVisible());
  EXPECT_GE(ShownTextContrast(&w, ui.labelCommLost), 4.5);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 0);  // the detail page was left
  EXPECT_FALSE(ui.tabDetailBattery->isChecked());
  EXPECT_EQ(w.pageFlags[19], 1);
  EXPECT_EQ(ui.labelCommLost->text(), T(379));  // the page says why in words
  // While it lasts the drawing's buttons do nothing, and the page stays.
  ui.buttonStandardInputOnLine->click();
  ui.buttonSystemInfo->click();
  EXPECT_EQ(w.viewState, 1);
  Tick(0);
  EXPECT_EQ(w.viewState, 1);
  SaveShot("comm-lost.png");
  // German and Chinese read as well; then English again for the rest.
  for (int language : {2, 6, 0}) {
    TempProgramDir texts;
    ASSERT_TRUE(LoadShippedTexts(texts, kLangViewer, language));
    w.applyLanguageTexts();
    w.showCommLostPage();
    EXPECT_GE(ShownTextContrast(&w, ui.labelCommLost), 4.5) << language;
    if (language != 0) SaveShot(language == 2 ? "comm-lost-de.png" : "comm-lost-zh.png");
  }

  daemon->EditSlot(0, [](SMDevice& d) { d.CS = 0; });
  Tick(0);
  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), 0);
  EXPECT_FALSE(w.waitTimer->isActive());
  EXPECT_FALSE(ui.widgetIndicatorWait->isVisible());
  EXPECT_EQ(w.pageFlags[19], 0);  // laid out again
  EXPECT_EQ(ui.labelStandardState->text(), T(585));

  // The daemon runs its shutdown procedure: the page goes on, and says so.
  daemon->SetShutdownProcedure(true);
  daemon->EditSlot(0, [](SMDevice& d) { d.StatusWord = 0x0006; });
  Tick(0);
  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.labelStandardState->text(), T(586));
  EXPECT_EQ(ui.labelStandardAlarm->text(), T(743));
  SaveShot("shutdown-under-way.png");
  daemon->SetShutdownProcedure(false);
  Tick(0);
  EXPECT_EQ(ui.labelStandardAlarm->text(), QString());
}

TEST_F(SegmentWindowTest, SilentRemoteDeviceGetsTheCommLostPageAfterTenSeconds) {
  REQUIRE_PRIVATE_NETWORK();
  MainWindow& w = Open(74, {{"Server UPS", "VARKO62xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  // A device by direct IP where no daemon answers.
  ui.lineEditInsertIpAddress->setText("127.0.0.1");
  ui.lineEditInsertIpDevice->setText("1");
  w.buttonInsertDirectIpClicked();
  ASSERT_EQ(w.commWaitStart, clock.Now());
  auto tick = [&] {
    QTest::qWait(100);  // poll cycles at the held time
    w.TimerMainTimer();
  };
  clock.Advance(10);
  tick();
  EXPECT_NE(ui.rotatestackedWidgetMain->currentIndex(), 2);
  EXPECT_NE(w.viewState, 1);
  clock.Advance(1);
  tick();
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), 2);
  EXPECT_EQ(w.viewState, 1);
  EXPECT_EQ(w.commWaitStart, 0);
  // The wait for a first answer is over: the page shows its reason undimmed.
  EXPECT_FALSE(w.waitTimer->isActive());
  EXPECT_GE(ShownTextContrast(&w, ui.labelCommLost), 4.5);
  SaveShot("comm-lost-remote.png");
}

// A cabinet of a modular system: type 24, its letter, and the records of
// the system's cabinets A and B.
SMDevice Cabinet(const char* name, char letter) {
  SMDevice d = MakeDevice(name, 24);
  d.Data.Jqw.JqwCabinetLetter = static_cast<uint8_t>(letter);
  d.Data.JqwCabinet[0].Letter = 'A';
  d.Data.JqwCabinet[1].Letter = 'B';
  d.BatteryMinutes = 40;
  d.BatteryPercent = 100;
  return d;
}

void Silence(SMDevice& d) { d.CS = d.Data.CommStatusCopy = 254; }

bool ShowsPicture(QAbstractButton* button, const char* path) {
  // A missing picture and an empty icon are both null: the picture must be there.
  const QImage expected = QPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
  if (expected.isNull()) return false;
  return button->icon().pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32) == expected;
}

TEST_F(SegmentWindowTest, ModularSystemTurnsToALiveCabinet) {
  MainWindow& w = Open(75, {{"Cabinet-A", "VARKO50xxxxxxx"}, {"Cabinet-B", "VARKO50xxxxxxx"}}, "",
                       {{"modular.ini", "[Mod_00]\nName=\"Modular-1\"\nBPUIndex1=1\nBPUIndex2=2\n"}});
  Ui_MainWindow& ui = *w.ui;
  daemon->FillSlot(0, Cabinet("Cabinet-A", 'A'));
  daemon->FillSlot(1, Cabinet("Cabinet-B", 'B'));
  ASSERT_EQ(ui.listWidgetLocal->count(), 1);  // the system's row stands for its cabinets
  SelectLocalRow(0);
  Tick(0);
  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), 0);
  EXPECT_TRUE(ShowsPicture(ui.buttonStandardSystemOnLine, ":/images/merilon/ico-sistema-armadi-0.png"));
  EXPECT_TRUE(ShowsPicture(ui.buttonStandardBypassOnLine, ":/images/merilon/ico-bypass-0.png"));

  // Cabinet A falls silent while B still talks: B becomes the device, by its tab.
  daemon->EditSlot(0, Silence);
  Tick(0);
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    EXPECT_EQ(SelectedDevice, 1);
    EXPECT_EQ(SelectedSystem, 0);
  }
  EXPECT_TRUE(ui.tabJQWCabinetB->isChecked());
  EXPECT_TRUE(w.cabinetTabChecked[1]);
  EXPECT_EQ(w.viewState, 13);
  Tick(1);
  EXPECT_EQ(w.viewState, 14);
  EXPECT_TRUE(ui.tabJQWOutput->isEnabled());
  Tick(1);
  EXPECT_EQ(w.viewState, 11);  // the cabinet view
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 2);
  EXPECT_EQ(ui.labelAlarmDesc1->text(), T(544));
  EXPECT_TRUE(ui.frameJQWState->isVisible());
  EXPECT_TRUE(ui.tabJQWOutput->isChecked());
  SaveShot("modular-cabinet-b.png");

  // The tab of the silent cabinet A: its data never come, the view's tabs go
  // dead and the state waits.
  QTest::mouseClick(ui.tabJQWCabinetA, Qt::LeftButton);
  EXPECT_EQ(w.viewState, 13);
  Tick(1);
  EXPECT_EQ(w.viewState, 13);
  EXPECT_FALSE(ui.tabJQWOutput->isEnabled());

  // No cabinet left: the communication-lost page, the cabinet view left.
  daemon->EditSlot(1, Silence);
  Tick(1);
  EXPECT_EQ(w.viewState, 1);
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), 2);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 0);
  EXPECT_EQ(ui.labelAlarmDesc1->text(), T(383));
}

TEST_F(SegmentWindowTest, InformationPageShowsBothTabs) {
  MainWindow& w = Open(76, {{"Server UPS", "VARKO62xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  SMDevice d = Varko("Server UPS", '1', '1');  // off-line drawing, single phase
  d.Data.NominalPower = 3000;
  d.Data.NominalActivePower = 2700;
  Put(d.Data.Model, "VARKO 3000");
  Put(d.Data.IdCode, "ID-77");
  Put(d.Data.SoftwareVersion, "2.14");
  memcpy(d.PRTK, "ZRT04467890123456", 18);
  d.Data.GiChars[6] = '2';
  d.Data.GiChars[7] = '0';
  daemon->FillSlot(0, d);
  SelectLocalRow(0);
  Tick(0);
  ASSERT_EQ(ui.rotatestackedWidget->currentIndex(), 1);

  QTest::mouseClick(ui.buttonStandardSystemOffLine, Qt::LeftButton);
  EXPECT_EQ(w.viewState, 5);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 5);
  QTest::mouseClick(ui.buttonSystemInfo, Qt::LeftButton);
  EXPECT_EQ(w.viewState, 4);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 6);
  EXPECT_TRUE(ui.tabInfoProperty->isChecked());
  EXPECT_EQ(ui.rotatestackedWidgetInfo->currentIndex(), 1);
  EXPECT_EQ(ui.labelUPSNameValue->text(), "Server UPS");
  EXPECT_EQ(ui.labelSerialNumberValue->text(), "SN-21-0001");
  EXPECT_EQ(ui.labelPRTKCodeValue->text().toStdString(), "ZRT04367890123456");
  EXPECT_EQ(ui.labelConnTypeValue->text(), T(199));
  // The system text whole (past its first 32 bytes, which cut the release),
  // drawn elided where the label ends, the whole as tool tip.
  EXPECT_TRUE(ui.labelOSVersionValue->text().startsWith("Unix")) << ui.labelOSVersionValue->text().toStdString();
  EXPECT_GT(ui.labelOSVersionValue->text().toUtf8().size(), 32) << ui.labelOSVersionValue->text().toStdString();
  EXPECT_TRUE(formkit::ElidedWhenDrawn(ui.labelOSVersionValue));
  SaveShot("info-property.png");

  QTest::mouseClick(ui.tabInfoNominal, Qt::LeftButton);
  EXPECT_EQ(ui.rotatestackedWidgetInfo->currentIndex(), 0);
  EXPECT_FALSE(ui.tabInfoProperty->isChecked());
  EXPECT_TRUE(ui.tabInfoNominal->isChecked());
  EXPECT_EQ(ui.labelModelValue->text(), "VARKO 3000");
  EXPECT_EQ(ui.labelNomPowerKVAValue->text(), "3.0");
  EXPECT_EQ(ui.labelNomPowerKVA->text(), T(116));
  EXPECT_EQ(ui.labelNomPowerKWValue->text(), "2.7");
  EXPECT_EQ(ui.labelNumBattValue->text(), "20");
  SaveShot("info-nominal.png");

  // Leaving the page clears its tabs: it opens on the property tab again.
  QTest::mouseClick(ui.buttonInfoHome, Qt::LeftButton);
  EXPECT_EQ(w.viewState, 5);
  EXPECT_EQ(w.pageFlags[5], 0);
  EXPECT_FALSE(ui.tabInfoNominal->isChecked());
  ui.buttonSystemInfo->click();
  EXPECT_TRUE(ui.tabInfoProperty->isChecked());
  EXPECT_EQ(ui.rotatestackedWidgetInfo->currentIndex(), 1);
}

// A local daemon that stops (or crashes: its heartbeat ends) is a lost
// device like a silent remote one, never its last values shown as live.
TEST_F(SegmentWindowTest, SilentLocalDaemonGivesTheLostPageAndItsReturnTheDevice) {
  MainWindow& w = Open(160, {{"Server UPS", "VARKO62xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  daemon->FillSlot(0, Varko("Server UPS"));
  SelectLocalRow(0);
  Tick(0);
  ASSERT_EQ(w.viewState, 2);

  auto tick = [&] {
    QTest::qWait(100);  // poll cycles at the held time
    w.TimerMainTimer();
  };
  // A crash: the heartbeat stops where it was.
  daemon->Crash();
  clock.Advance(9);  // a heartbeat 9 s old is still a running daemon
  tick();
  EXPECT_EQ(w.viewState, 2);
  clock.Advance(1);
  tick();
  EXPECT_EQ(w.viewState, 1);
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), 2);
  WorkingSnapshot s;
  TakeWorkingSnapshot(&s);
  EXPECT_EQ(std::string(s.record.StatusText), Shown(378));
  SaveShot("daemon-silent.png");

  daemon->SetRunning(true);
  Tick(0);
  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), 0);
  EXPECT_EQ(ui.labelStandardVin1ValueOnLine->text(), "230");

  // A clean stop clears the heartbeat: the lost page at once.
  daemon->SetRunning(false);
  tick();
  EXPECT_EQ(w.viewState, 1);
  daemon->SetRunning(true);
  Tick(0);
  EXPECT_EQ(w.viewState, 2);
}

// While the daemon counts down to a system shutdown the drawing shows the
// seconds left; a value unknown when the page was laid out shows once it comes.
TEST_F(SegmentWindowTest, CountdownShowsAndLateValuesAreLaidOut) {
  MainWindow& w = Open(161, {{"Server UPS", "VARKO62xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  SMDevice ups = Varko("Server UPS");
  ups.BatteryMinutes = ups.BatteryPercent = 0xFFFF;  // not known yet
  daemon->FillSlot(0, ups);
  SelectLocalRow(0);
  Tick(0);
  ASSERT_EQ(w.viewState, 2);
  EXPECT_FALSE(ui.frameStandardAutonomyOnLine->isVisible());
  EXPECT_FALSE(ui.circleStandardBatteryChargeOnLine->isVisible());
  EXPECT_FALSE(ui.frameCountdownOnLine->isVisible());

  daemon->EditSlot(0, [](SMDevice& d) {
    d.BatteryMinutes = 125;
    d.BatteryPercent = 90;
  });
  daemon->header()->ShutdownCountdown = 185;
  Tick(0);
  Tick(0);
  EXPECT_TRUE(ui.frameStandardAutonomyOnLine->isVisible());
  EXPECT_TRUE(ui.circleStandardBatteryChargeOnLine->isVisible());
  EXPECT_EQ(ui.labelStandardAutonomy->text(), "2h 5m");
  EXPECT_TRUE(ui.frameCountdownOnLine->isVisible());
  EXPECT_EQ(ui.labelCountdownOnLine->text(), "03:05");
  SaveShot("countdown.png");

  daemon->header()->ShutdownCountdown = 0xFFFF;
  Tick(0);
  EXPECT_FALSE(ui.frameCountdownOnLine->isVisible());
}

// The button counts what needs attention; information entries are listed only.
TEST_F(SegmentWindowTest, AlarmButtonCountsAlarmsAndWarningsOnly) {
  MainWindow& w = Open(162, {{"Server UPS", "VARKO62xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  SMDevice ups = Varko("Server UPS");
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&ups.Data);
  bytes[416] = 1 << 3;  // UPS output on: information
  daemon->FillSlot(0, ups);
  SelectLocalRow(0);
  Tick(0);
  ASSERT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.listWidgetStandardAlarm->count(), 1);
  EXPECT_FALSE(ui.buttonStandardAlarm->isVisible());

  daemon->EditSlot(0, [](SMDevice& d) { reinterpret_cast<uint8_t*>(&d.Data)[419] |= 1 << 2; });  // UPS warning
  Tick(0);
  EXPECT_EQ(ui.listWidgetStandardAlarm->count(), 2);
  EXPECT_TRUE(ui.buttonStandardAlarm->isVisible());
  EXPECT_EQ(ui.buttonStandardAlarm->text(), "1");
}

// A text that names only the system part and the class names the cabinet on
// a cabinet's line and list; a text that names the condition stays.
TEST_F(SegmentWindowTest, CabinetLinesNameTheCabinet) {
  Open(163, {{"Cabinet-A", "VARKO50xxxxxxx"}});
  EXPECT_EQ(T(552), "System warning 552");
  EXPECT_EQ(CabinetWording(552), "Cabinet warning 552");
  EXPECT_EQ(CabinetWording(550), "Cabinet alarm 550");
  EXPECT_EQ(CabinetWording(345), T(345));
  EXPECT_EQ(CabinetWording(558), T(558));
}

// Anonymous memory of this process in kB (RssAnon), -1 when unknown.
long AnonymousKb() {
  FILE* f = fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (fgets(line, sizeof line, f) != nullptr)
    if (sscanf(line, "RssAnon: %ld kB", &kb) == 1) break;
  fclose(f);
  return kb;
}

// Hours on one page: the refresh keeps what it shows, not what it showed.
TEST_F(SegmentWindowTest, OnePageKeepsItsMemoryOverTwentyThousandRefreshes) {
  MainWindow& w = Open(78, {{"Server UPS", "VARKO62xxxxxxx"}});
  SMDevice d = Varko("Server UPS");
  d.Data.StatusBytes[0] = '9';  // output on and a warning: two entries, the button shown
  daemon->FillSlot(0, d);
  SelectLocalRow(0);
  Tick(0);
  ASSERT_EQ(w.viewState, 2);
  // Values move as a real UPS's do; the refresh runs as fast as it can.
  const auto refresh = [&](int ticks) {
    for (int i = 0; i < ticks; ++i) {
      if (i % 50 == 0)
        daemon->EditSlot(0, [i](SMDevice& d) {
          d.Data.Vin[0] = static_cast<uint16_t>(228 + i / 50 % 5);
          d.Data.Load[1] = static_cast<uint16_t>(40 + i / 50 % 20);
          d.BatteryMinutes = static_cast<uint16_t>(120 + i / 50 % 9);
        });
      w.TimerMainTimer();
      QApplication::processEvents();
    }
  };
  refresh(1000);  // caches and pools settle first
  const long before = AnonymousKb();
  ASSERT_GT(before, 0);
  refresh(20000);
  const long grown = AnonymousKb() - before;
  EXPECT_EQ(w.viewState, 2);
  EXPECT_LT(grown, 2048) << "anonymous memory grew by " << grown << " kB";
}

}  // namespace

namespace {

// Runs the one-second refresh until cond holds (real time: the daemon polls
// the simulated line at its own pace).
bool RefreshUntil(MainWindow& w, const std::function<bool()>& cond, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 200) {
    w.TimerMainTimer();
    if (cond()) return true;
    QTest::qWait(200);
  }
  return false;
}

TEST_F(WindowTest, SimulatedUpsValuesAndBatteryOperationReachThePage) {
  REQUIRE_PRIVATE_NETWORK();
  StartDaemonAndViewer(77);
  MainWindow& w = OpenWindow();
  Ui_MainWindow& ui = *w.ui;
  ASSERT_EQ(Row(ui.listWidgetLocal, 2)->entry.name, "Line-VARKO");
  ClickRow(ui.listWidgetLocal, 2);
  // The simulated UPS reports 230 V in on mains, 0 V on battery.
  auto vinShown = [&] {
    return (w.topology != 0 ? ui.labelStandardVin1ValueOnLine : ui.labelStandardVin1ValueOffLine)->text();
  };
  ASSERT_TRUE(RefreshUntil(
      w, [&] { return w.viewState == 2 && ui.labelStandardState->text() == T(585) && vinShown() == "230"; }, 20000))
      << ui.labelStandardState->text().toStdString() << " " << vinShown().toStdString();
  EXPECT_TRUE(SameColour(TextColour(ui.labelStandardState), kLightBlue));
  EXPECT_EQ(ui.labelDetailVin1->text(), "230");
  EXPECT_EQ(ui.circleStandardLoad1OffLine->getValue(), SM_DEV[1]->Data.Load[0]);
  SaveShot("smoke-mains.png");

  Simulate("2 battery");
  ASSERT_TRUE(RefreshUntil(w, [&] { return ui.labelStandardState->text() == T(586) && vinShown() == "0"; }, 20000))
      << ui.labelStandardState->text().toStdString() << " " << vinShown().toStdString();
  EXPECT_TRUE(SameColour(TextColour(ui.labelStandardState), kOrange));
  QWidget* input = w.topology != 0 ? static_cast<QWidget*>(ui.buttonStandardInputOnLine) : ui.buttonStandardInputOffLine;
  EXPECT_TRUE(SameColour(IconColour(input), kRed));
  SaveShot("smoke-battery.png");
}

// The real daemon killed under the viewer: its UPS gets the lost page, and
// the page comes back by itself with a new daemon.
TEST_F(WindowTest, KilledDaemonGivesTheLostPageAndANewOneTheUps) {
  REQUIRE_PRIVATE_NETWORK();
  StartDaemonAndViewer(164);
  MainWindow& w = OpenWindow();
  Ui_MainWindow& ui = *w.ui;
  ClickRow(ui.listWidgetLocal, 2);
  ASSERT_TRUE(RefreshUntil(w, [&] { return w.viewState == 2 && ui.labelStandardState->text() == T(585); }, 20000));

  ASSERT_EQ(kill(daemon, SIGKILL), 0);
  waitpid(daemon, nullptr, 0);
  daemon = -1;
  // The heartbeat is judged after 9 s; the page follows on the next ticks.
  EXPECT_TRUE(RefreshUntil(w, [&] { return w.viewState == 1 && ui.rotatestackedWidgetMain->currentIndex() == 2; },
                           20000));
  SaveShot("daemon-killed.png");

  daemon = StartDaemonProcess(ddir, {});
  EXPECT_TRUE(RefreshUntil(w, [&] { return w.viewState == 2 && ui.labelStandardState->text() == T(585); }, 30000))
      << ui.labelStandardState->text().toStdString();
}

// Devices the daemon never polls (a modem line, SNMP): their pages show
// communication lost from the start, as for a device that stopped answering.
TEST_F(WindowTest, DevicesTheDaemonNeverPollsShowTheCommLostPage) {
  REQUIRE_PRIVATE_NETWORK();
  StartDaemonAndViewer(78, 0,
                       "[UPS_04]\nName=\"SNMP UPS\"\nType=\"PLOXA 10kVA-01\"\nConnection=2\nIPAddress=\"127.0.0.1\"\n"
                       "[UPS_05]\nName=\"Modem UPS\"\nType=\"VARKO62xxxxxxx\"\nConnection=1\nPort=\"LINK\"\n"
                       "Address=9\n");
  MainWindow& w = OpenWindow();
  Ui_MainWindow& ui = *w.ui;
  for (const char* name : {"SNMP UPS", "Modem UPS"}) {
    SCOPED_TRACE(name);
    int row = -1;
    for (int i = 0; i < ui.listWidgetLocal->count(); ++i)
      if (Row(ui.listWidgetLocal, i) != nullptr && Row(ui.listWidgetLocal, i)->entry.name == name) row = i;
    ASSERT_GE(row, 0);
    ClickRow(ui.listWidgetLocal, row);
    EXPECT_TRUE(RefreshUntil(w, [&] { return w.viewState == 1 && ui.rotatestackedWidgetMain->currentIndex() == 2; },
                             10000))
        << w.viewState;
    EXPECT_TRUE(CommLost);
    SaveShot(std::string(name) == "SNMP UPS" ? "never-polled-snmp.png" : "never-polled-modem.png");
  }
}

}  // namespace

// The pages of the other device families in the window, fed by the daemon's
// stand-in (the slots carry the modular, sensor and status blocks as the
// daemon's local polling and its remote polling both leave them): a modular
// system walking into its cabinet view and out again, a transfer switch and
// a multi-module device driven by their bits, the alarm list following them,
// and the sensors and a parallel group on the system page.
// VIEWER_SHOTS=dir keeps a picture of every page.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fluxframes.h"
#include "lang.h"
#include "link_state.h"
#include "cabinet_wording.h"
#include "conditions.h"
#include "mainwindow.h"
#include "page_test_support.h"
#include "metrocirclerate.h"
#include "metroshelter.h"
#include "rotatestackedwidget.h"
#include "segment_window.h"
#include "status_colours.h"
#include "ui_mainwindow.h"
#include "viewer_texts.h"

namespace {

using namespace status_colour;
using viewer_testing::MakeDevice;

uint8_t* Bytes(DeviceData& d) { return reinterpret_cast<uint8_t*>(&d); }

std::vector<QString> Entries(QListWidget* list) {
  std::vector<QString> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
  return out;
}
using Texts = std::vector<QString>;

// The page a stack shows or is turning to.
int Destination(RotateStackedWidget* stack) {
  return stack->isAnimating() ? stack->targetIndex() : stack->currentIndex();
}

// The tests drive the refresh themselves (Tick): the window's own timer stays still.
void HoldTimer(MainWindow& w) { w.mainTimer->stop(); }

// A cabinet of a modular system in state 1 with no alarm; records C and D
// not present; modules 1 and 2 report, the others are absent.
SMDevice QuietCabinet(const char* name, char letter) {
  SMDevice d = MakeDevice(name, 24);
  d.Data = QuietJqwData(1);
  for (int c = 0; c < 4; ++c) Bytes(d.Data)[226 + c] = 1;
  d.Data.JqwCabinet[2].Flags[4] = d.Data.JqwCabinet[3].Flags[4] = 0x01;
  d.Data.Jqw.JqwCabinetLetter = static_cast<uint8_t>(letter);
  for (auto& m : d.Data.JqwModuleStatus) m[1] = 0x80;
  d.Data.JqwModuleStatus[0][1] = 0x00;
  d.Data.JqwModuleStatus[1][1] = 0x0C;  // on bypass
  d.BatteryMinutes = 40;
  d.BatteryPercent = 100;
  return d;
}

TEST_F(SegmentWindowTest, ModularSystemWalksIntoItsCabinetViewAndBack) {
  MainWindow& w = Open(81, {{"Cabinet-A", "VARKO50xxxxxxx"}, {"Cabinet-B", "VARKO50xxxxxxx"}}, "",
                       {{"modular.ini", "[Mod_00]\nName=\"Modular-1\"\nBPUIndex1=1\nBPUIndex2=2\n"}});
  Ui_MainWindow& ui = *w.ui;
  // Texts of alarm rows that the language file leaves empty, marked here.
  for (int n : {553, 576}) snprintf(LanguageStrings[n], kLanguageTextSize, "Alarm %d", n);
  SMDevice a = QuietCabinet("Cabinet-A", 'A');
  SMDevice b = QuietCabinet("Cabinet-B", 'B');
  Bytes(a.Data)[96 + 1] |= 0x01;  // record A: +1.0, an orange alarm of cabinet A
  Bytes(b.Data)[227] = 6;         // cabinet B in state 6 (orange)
  Bytes(b.Data)[219] |= 0x04;     // the system: 219.2, red
  daemon->FillSlot(0, a);
  daemon->FillSlot(1, b);
  SelectLocalRow(0);
  HoldTimer(w);
  Tick(0);
  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.labelStandardState->text(), T(581));
  EXPECT_TRUE(SameColour(TextColour(ui.labelStandardState), kLightBlue));
  EXPECT_TRUE(SameColour(ui.frameStandardOnLine->segments.colour[0], kLightBlue));

  // The system button opens the cabinet view at the device's own cabinet.
  w.buttonStandardSystemOnLineClicked();
  EXPECT_EQ(w.viewState, 13);
  EXPECT_TRUE(ui.tabJQWCabinetA->isChecked());
  EXPECT_TRUE(ui.tabJQWCabinetB->isVisibleTo(ui.pageJQW));
  EXPECT_FALSE(ui.tabJQWCabinetC->isVisibleTo(ui.pageJQW));
  EXPECT_TRUE(ui.widgetIndicatorWait->isVisible());
  Tick(0);
  EXPECT_EQ(w.viewState, 14);
  Tick(0);
  EXPECT_EQ(w.viewState, 11);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 2);
  EXPECT_FALSE(ui.widgetIndicatorWait->isVisible());
  EXPECT_EQ(ui.labelJQWState->text(), CabinetWording(581));  // "Cabinet information 581"
  EXPECT_EQ(ui.labelJQWAlarm->text(), T(576));
  EXPECT_TRUE(SameColour(TextColour(ui.labelJQWState), kOrange));
  EXPECT_TRUE(SameColour(TextColour(ui.imageJQWCabinetA), kOrange));
  EXPECT_TRUE(SameColour(TextColour(ui.imageJQWNetworkA), kLightBlue));
  EXPECT_TRUE(ui.metroShelterJQW1->isVisibleTo(ui.pageJQW));
  EXPECT_EQ(ui.metroShelterJQW2->getState(), elemDesc_t::make(noneAlarm, elemOnBypass));
  EXPECT_FALSE(ui.metroShelterJQW3->isVisibleTo(ui.pageJQW));
  EXPECT_TRUE(ui.aeroGroupboxJQWCabinet->isVisibleTo(ui.pageJQW));
  const Texts cabinetAlarms = Entries(ui.listWidgetJQWAlarm);
  EXPECT_NE(std::find(cabinetAlarms.begin(), cabinetAlarms.end(), CabinetWording(319)), cabinetAlarms.end());
  EXPECT_TRUE(ui.buttonJQWAlarm->isVisible());
  SaveShot("family-modular-cabinet-a.png");

  // Cabinet B by its tab: its slot becomes the device, its record the line.
  w.tabJQWCabinetBClicked();
  EXPECT_EQ(w.viewState, 13);
  Tick(1);
  EXPECT_EQ(w.viewState, 14);
  Tick(1);
  EXPECT_EQ(w.viewState, 11);
  EXPECT_EQ(w.cabinetRecordIndex, 1);
  EXPECT_EQ(ui.labelJQWState->text(), T(586));
  EXPECT_TRUE(SameColour(TextColour(ui.labelJQWState), kOrange));
  EXPECT_EQ(ui.labelStandardAlarm->text(), T(553));
  EXPECT_TRUE(SameColour(TextColour(ui.labelStandardState), kRed));
  SaveShot("family-modular-cabinet-b.png");

  // Home: the next refresh returns to the system drawing.
  w.buttonJQWHomeClicked();
  EXPECT_EQ(w.viewState, 15);
  Tick(1);
  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 0);
  EXPECT_TRUE(ui.frameStandardAlarm->isVisible());
  EXPECT_FALSE(ui.frameJQWState->isVisible());
}

SMDevice Switch() {
  SMDevice d = MakeDevice("Switch", 30);
  d.Data.GiChars[0] = '3';
  d.Data.GiChars[1] = '3';
  const uint16_t vin[3] = {230, 231, 229}, vout[3] = {228, 229, 227}, load[3] = {40, 35, 30};
  memcpy(d.Data.Vin, vin, sizeof vin);
  memcpy(d.Data.Vout, vout, sizeof vout);
  memcpy(d.Data.Load, load, sizeof load);
  d.Data.StatusBytes[0] = 0x02;  // on source 1
  return d;
}

TEST_F(SegmentWindowTest, TransferSwitchAndMultiModuleDeviceFollowTheirBits) {
  MainWindow& w = Open(82, {{"Switch", "VARKO30xxxxxxx"}, {"Multi", "VARKO31xxxxxxx"}});
  Ui_MainWindow& ui = *w.ui;
  daemon->FillSlot(0, Switch());
  SMDevice multi = MakeDevice("Multi", 31);
  memcpy(multi.Data.StatusBytes + 4, "12500001", 8);
  multi.Data.Iout[0] = 123;
  daemon->FillSlot(1, multi);

  SelectLocalRow(0);
  HoldTimer(w);
  Tick(0);
  EXPECT_EQ(w.viewState, 6);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 3);
  EXPECT_EQ(ui.labelStandardState->text(), T(679));
  EXPECT_TRUE(SameColour(IconColour(ui.buttonSTSSystem1), kLightBlue));
  EXPECT_TRUE(SameColour(IconColour(ui.buttonSTSSystem2), kGrey));
  EXPECT_EQ(Entries(ui.listWidgetStandardAlarm), (Texts{T(632)}));

  // The alarm list gains entries in table order, drops a cleared one and
  // appends one that comes back.
  // The button counts the alarm (648), not the two information entries.
  struct Step {
    uint8_t s416, s420;
    Texts want;
    int state;
    const char* button;  // "": hidden
  } steps[] = {
      {0x03, 0x02, {T(632), T(631), T(648)}, 679, "1"},
      {0x01, 0x02, {T(631), T(648)}, 680, "1"},
      {0x03, 0x00, {T(631), T(632)}, 679, ""},
  };
  for (const Step& s : steps) {
    daemon->EditSlot(0, [&](SMDevice& d) {
      d.Data.StatusBytes[0] = s.s416;
      d.Data.StatusBytes[4] = s.s420;
    });
    Tick(0);
    EXPECT_EQ(Entries(ui.listWidgetStandardAlarm), s.want);
    EXPECT_EQ(ui.buttonStandardAlarm->isVisible(), *s.button != '\0');
    if (*s.button != '\0') {
      EXPECT_EQ(ui.buttonStandardAlarm->text(), s.button);
    }
    EXPECT_EQ(ui.labelStandardState->text(), T(s.state));
  }
  daemon->EditSlot(0, [](SMDevice& d) { d.Data.StatusBytes[6] = 0x02; });  // 422.1: source 1 opened
  Tick(0);
  EXPECT_FALSE(ui.buttonSTSSwitchSource1->isChecked());
  QTest::mouseClick(ui.buttonSTSSwitchSource1, Qt::LeftButton);  // shows the state only
  EXPECT_FALSE(ui.buttonSTSSwitchSource1->isChecked());
  SaveShot("family-sts.png");
  // Figures, the system page and back.
  w.buttonSTSSource1Clicked();
  EXPECT_EQ(Destination(ui.inputSTSSource1Widget), 1);
  w.buttonSTSFennicClicked();
  EXPECT_EQ(w.viewState, 5);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 5);
  Tick(0);  // the refresh leaves the system page open
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 5);
  w.buttonSystemHomeClicked();
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 3);

  SelectLocalRow(1);
  HoldTimer(w);
  Tick(1);
  EXPECT_EQ(w.viewState, 7);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 4);
  // Module 3 in fault: the line and the list say it as the event log does.
  EXPECT_EQ(ui.labelStandardState->text(), T(kKzdModuleFaultFirst + 2));
  EXPECT_TRUE(SameColour(TextColour(ui.labelStandardState), kRed));
  EXPECT_TRUE(SameColour(IconColour(ui.buttonKZDOutput2), kOrange));
  EXPECT_FALSE(ui.labelKZDCurrentOut4->isVisibleTo(ui.pageKZD));
  EXPECT_EQ(ui.labelKZDCurrentOut1->text(), "12.3");
  EXPECT_EQ(Entries(ui.listWidgetStandardAlarm), (Texts{QString("%1 2").arg(T(836)), T(kKzdModuleFaultFirst + 2)}));
  SaveShot("family-kzd.png");
  daemon->EditSlot(1, [](SMDevice& d) { d.Data.StatusBytes[4 + 1] = '1'; });
  Tick(1);
  EXPECT_EQ(Entries(ui.listWidgetStandardAlarm), (Texts{T(kKzdModuleFaultFirst + 2)}));
}

// A three-phase VARKO UPS with its battery and loads.
SMDevice Unit(const char* name, uint16_t minutes, uint16_t charge, uint16_t load, uint16_t statusWord) {
  SMDevice d = MakeDevice(name, 21, statusWord);
  d.Data.GiChars[0] = '4';
  d.Data.GiChars[1] = '4';
  for (uint16_t& l : d.Data.Load) l = load;
  d.BatteryMinutes = minutes;
  d.BatteryPercent = charge;
  for (SensorRecord& s : d.Data.Sensors) s.Kind = 0xFF;
  return d;
}

TEST_F(SegmentWindowTest, SensorsAndAThreeMemberParallelGroup) {
  MainWindow& w = Open(83, {{"North", "VARKO62xxxxxxx"}, {"South", "VARKO62xxxxxxx"}, {"East", "VARKO62xxxxxxx"}}, "",
                       {{"group_00.ini", "[Common]\nName=\"Trio\"\nRedundancyLevel=1\n[UPS]\nUPS_00=1\nUPS_01=2\n"
                                         "UPS_02=3\n"},
                        {"sensor.ini", "[Sensor_00]\nName=\"Rack door\"\nIndexUPS=0\nIndexSensor=3\n"}});
  Ui_MainWindow& ui = *w.ui;
  SMDevice north = Unit("North", 40, 90, 30, 0);
  const uint8_t sensors[6][4] = {{0, 0, 0x00, 0xFA}, {1, 45, 0x01, 0x04}, {2, 0x02, 0xFF, 0x9C},
                                 {0xFF, 0, 0, 0},    {1, 50, 0xFF, 0xFF}, {0xFF, 0, 0, 0}};
  memcpy(north.Data.Sensors, sensors, sizeof sensors);
  daemon->FillSlot(0, north);
  daemon->FillSlot(1, Unit("South", 12, 60, 50, 1u << 2));
  daemon->FillSlot(2, Unit("East", 25, 80, 70, 1u << 15));
  SelectLocalRow(0);
  HoldTimer(w);
  Tick(0);
  EXPECT_EQ(w.viewState, 2);
  EXPECT_TRUE(ui.tabSystemParallel->isEnabled());

  w.buttonStandardSystemOnLineClicked();
  EXPECT_EQ(w.viewState, 5);
  EXPECT_EQ(ui.rotatestackedWidgetSystem->currentIndex(), 0);
  Tick(0);
  EXPECT_EQ(ui.labelSystemSensor3Name->text(), "Rack door");
  EXPECT_EQ(ui.labelSystemSensor1Name->text(), "Sensor 1");
  EXPECT_EQ(ui.labelSystemSensor1Type->text(), T(620));
  EXPECT_EQ(ui.circleSensor1Temp->getValue(), 25.0);
  EXPECT_EQ(ui.labelSystemSensor2Type->text(), T(621));
  EXPECT_EQ(ui.circleSensor2Temp->getValue(), 26.0);
  EXPECT_EQ(ui.circleSensor2Hum->getValue(), 45.0);
  EXPECT_EQ(ui.labelSystemSensor3Type->text(), T(622));
  EXPECT_EQ(ui.circleSensor3Temp->getValue(), -10.0);
  EXPECT_TRUE(ui.switchSensor3Input->isChecked());
  EXPECT_FALSE(ui.switchSensor3Output->isChecked());
  EXPECT_TRUE(ui.frameSensor3InOut->isVisibleTo(ui.pageSensor));
  EXPECT_FALSE(ui.circleSensor3Hum->isVisibleTo(ui.pageSensor));
  SaveShot("family-sensors.png");
  QTest::mouseClick(ui.switchSensor3Input, Qt::LeftButton);  // shows the state only
  EXPECT_TRUE(ui.switchSensor3Input->isChecked());
  w.tabSystemSensorPlusClicked();
  EXPECT_EQ(ui.rotatestackedWidgetSystem->currentIndex(), 2);
  EXPECT_FALSE(ui.frameSensor4->isVisibleTo(ui.pageSensorPlus));
  EXPECT_EQ(ui.labelSystemSensor5Type->text(), T(547));  // no temperature reading

  // The group: ranks by autonomy (12, 25, 40; level 1 gives 25), mean load.
  w.tabSystemParallelClicked();
  EXPECT_EQ(ui.rotatestackedWidgetSystem->currentIndex(), 1);
  Tick(0);
  EXPECT_EQ(ui.labelParallelGroupName->text(), "Trio");
  EXPECT_EQ(ui.labelUPSParallel2->text(), "South");
  EXPECT_FALSE(ui.frameUPSParallel4->isVisibleTo(ui.pageParallel));
  EXPECT_EQ(ui.labelParallelAutonomy->text(), "0h 25m");
  EXPECT_EQ(ui.circleParallelBatteryCharge->getValue(), 80.0);
  EXPECT_EQ(ui.circleParallelLoad1->getValue(), 50.0);
  ui.switchParallelRedundancy->setChecked(true);
  Tick(0);
  EXPECT_EQ(ui.circleParallelLoad1->getValue(), 75.0);
  SaveShot("family-parallel.png");
  w.buttonSystemHomeClicked();
  EXPECT_EQ(w.viewState, 2);
  EXPECT_EQ(ui.rotatestackedWidget->currentIndex(), 0);
}

}  // namespace

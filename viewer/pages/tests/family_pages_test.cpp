// The family pages on the real form, from device records like the poll
// thread's copy: the modular system's lines, pictures, shelters and network
// squares; the transfer switch's and the multi-module device's bit tables;
// the alarm lists gaining, ordering and dropping entries; the sensors and a
// parallel group. VIEWER_PNG_DIR=dir keeps pictures of the pages.
#include "alarm_list.h"
#include "conditions.h"
#include "family_pages.h"
#include "standard_page.h"
#include "status_colours.h"
#include "system_page.h"
#include "value_text.h"

#include "device_entry.h"
#include "fluxframes.h"
#include "form_fonts.h"
#include "form_page.h"
#include "page_test_support.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "shm/shm_layout.h"
#include "testing/test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

using namespace status_colour;

namespace {

// Language text n reads "Tn", so a label or entry shows which text it got.
void MarkTexts() {
  ASSERT_EQ(AllocLanguageStrings(), 0);
  for (int n = 1; n < kLanguageTexts; ++n) snprintf(LanguageStrings[n], kLanguageTextSize, "T%d", n);
  // A number and its unit keep the English form, so the values read as shown.
  snprintf(LanguageStrings[kTextHoursMinutes], kLanguageTextSize, "%%sh %%sm");
  snprintf(LanguageStrings[kTextInputVolts], kLanguageTextSize, "Vin(V)");
  snprintf(LanguageStrings[kTextPhaseInputVolts], kLanguageTextSize, "Vin%%s(V)");
}

QColor TextColour(QWidget *w) { return w->palette().color(QPalette::Active, QPalette::WindowText); }
std::string Str(const QString &s) { return s.toStdString(); }

uint8_t *Bytes(DeviceData &d) { return reinterpret_cast<uint8_t *>(&d); }

// A modular system in state 1 without alarms; cabinet D not present, the
// device is cabinet B's, no module reports.
SMDevice Jqw() {
  SMDevice d{};
  d.DeviceType = 24;
  d.Data = QuietJqwData(1);
  for (int c = 0; c < 4; ++c) Bytes(d.Data)[226 + c] = 1;
  d.Data.JqwCabinet[3].Flags[4] = 0x01;
  d.Data.Jqw.JqwCabinetLetter = 'B';
  for (auto &m : d.Data.JqwModuleStatus) m[1] = 0x80;
  return d;
}

TEST(FamilyPages, ModularSystemPages) {
  Page p;
  MarkTexts();
  SMDevice d = Jqw();
  uint8_t *b = Bytes(d.Data);
  b[96 + 14 + 1] |= 0x04;  // cabinet B: +1.2, a red alarm
  b[219] |= 0x01;          // the system: 219.0, orange
  d.Data.JqwModuleStatus[0][1] = 0x00;
  d.Data.JqwModuleStatus[1][1] = 0x0C;  // on bypass
  d.Data.JqwModuleStatus[2][0] = 0x20;  // fault
  d.Data.JqwModuleStatus[2][1] = 0x00;
  const uint16_t measures[][2] = {{556, 231}, {562, 123}, {568, 500}, {584, 64}, {596, 125}, {598, 87}, {604, 33}};
  for (const auto &m : measures) memcpy(b + m[0], &m[1], 2);

  ShowJqwState(p.ui, d, 1);
  EXPECT_EQ(Str(p.ui.labelStandardState->text()), "T581");
  EXPECT_EQ(Str(p.ui.labelStandardAlarm->text()), "T571");
  EXPECT_EQ(TextColour(p.ui.labelStandardState), kOrange);
  EXPECT_EQ(Str(p.ui.labelJQWAlarm->text()), "T578");
  EXPECT_EQ(TextColour(p.ui.labelJQWState), kRed);
  EXPECT_EQ(TextColour(p.ui.imageJQWCabinetB), kRed);
  EXPECT_EQ(TextColour(p.ui.imageJQWCabinetA), kLightBlue);
  ShowJqwState(p.ui, d, 9);  // no such record: the cabinet line stays
  EXPECT_EQ(Str(p.ui.labelJQWAlarm->text()), "T578");

  // Remote system: the squares follow the record's own letter.
  ShowJqwNetworkFrames(p.ui, d, nullptr, nullptr, 0);
  EXPECT_EQ(TextColour(p.ui.imageJQWNetworkB), kLightBlue);
  EXPECT_EQ(TextColour(p.ui.imageJQWNetworkA), kGrey);
  // Local system: by the cabinets' slots; 0 and keys past the segment leave a square.
  SMDevice segment[4] = {};
  segment[2].Data.CommStatusCopy = 0;
  segment[3].Data.CommStatusCopy = 254;
  const uint16_t refs[4] = {3, 4, 0, 17};
  ShowJqwNetworkFrames(p.ui, d, refs, segment, 4);
  EXPECT_EQ(TextColour(p.ui.imageJQWNetworkA), kLightBlue);
  EXPECT_EQ(TextColour(p.ui.imageJQWNetworkB), kRed);
  EXPECT_EQ(TextColour(p.ui.imageJQWNetworkC), kGrey);
  EXPECT_EQ(TextColour(p.ui.imageJQWNetworkD), kGrey);

  p.ui.aeroGroupboxJQWCabinet->hide();
  ShowJqwShelters(p.ui, d, true);
  EXPECT_TRUE(p.ui.metroShelterJQW1->isVisibleTo(p.ui.pageJQW));
  EXPECT_EQ(p.ui.metroShelterJQW2->getState(), elemDesc_t::make(noneAlarm, elemOnBypass));
  EXPECT_EQ(p.ui.metroShelterJQW3->getState(), elemDesc_t::make(faultAlarm, elemOn));
  EXPECT_FALSE(p.ui.metroShelterJQW4->isVisibleTo(p.ui.pageJQW));
  EXPECT_TRUE(p.ui.aeroGroupboxJQWCabinet->isVisibleTo(p.ui.pageJQW));

  ShowCabinetTabs(p.ui, d);
  EXPECT_TRUE(p.ui.tabJQWCabinetC->isVisibleTo(p.ui.pageJQW));
  EXPECT_FALSE(p.ui.tabJQWCabinetD->isVisibleTo(p.ui.pageJQW));

  DeviceEntry entry;
  ShowJqwValues(p.ui, d, entry);
  EXPECT_EQ(Str(entry.vin1), "231");
  EXPECT_EQ(Str(entry.iin1), "12.3");
  EXPECT_EQ(Str(entry.fin), "50.0");
  EXPECT_EQ(Str(entry.autonomy), "2h 5m");
  EXPECT_EQ(entry.autonomyMinutes, 125);
  EXPECT_EQ(entry.batteryChargeValue, 87);
  EXPECT_EQ(Str(entry.load2), "64");
  EXPECT_EQ(entry.load2Value, 64);
  EXPECT_EQ(p.ui.circleSystemTemp->getValue(), 33.0);
  EXPECT_EQ(entry.systemColor, kOrange);

  ShowJqwFlux(p.ui, d);
  EXPECT_EQ(p.ui.frameStandardOnLine->segments.colour[0], kLightBlue);
  EXPECT_EQ(p.ui.frameStandardOnLine->segments.colour[2], kTransparent);
  p.Save(p.ui.pageJQW, "jqw_cabinet_view.png");
  p.Save(p.ui.pageStandardOnLine, "jqw_system_drawing.png");

  SetModuleStatusPixmap(p.ui.imageStateUPSParallel1, 4);
  EXPECT_EQ(p.ui.imageStateUPSParallel1->pixmap(Qt::ReturnByValue).toImage(),
            QPixmap(":/images/merilon/module_status_ok_standby.png").toImage());
  SetModuleStatusPixmap(p.ui.imageStateUPSParallel1, 7);
  EXPECT_TRUE(p.ui.imageStateUPSParallel1->pixmap(Qt::ReturnByValue).isNull());
}

SMDevice Switch(char upsType, char io) {
  SMDevice d{};
  d.DeviceType = 30;
  d.Data.GiChars[0] = io;
  d.Data.GiChars[1] = upsType;
  d.Data.Vin[0] = 230;
  d.Data.Vout[0] = 228;
  d.Data.Vout[2] = 227;   // source 2, voltage 3
  d.Data.Vbypass[1] = 17;  // load 2's current
  d.Data.Fbypass = 123;    // load 1's current
  d.Data.Load[0] = 40;
  snprintf(d.Data.SoftwareVersion, sizeof d.Data.SoftwareVersion, "%s", "3.07");
  return d;
}

TEST(FamilyPages, TransferSwitchPage) {
  Page p;
  MarkTexts();
  MakeStateIndicators(p.ui);
  SMDevice d = Switch('5', '3');
  Bytes(d.Data)[416] = 0x02;  // on source 1
  Bytes(d.Data)[418] = 0x08;  // source 2 preferred
  LayoutStsPage(p.ui, d);
  EXPECT_FALSE(p.ui.buttonSTSSwitchBypassSource1->isVisibleTo(p.ui.pageSTS));
  ShowStsPage(p.ui, d);
  ShowStsState(p.ui, d);
  EXPECT_EQ(Str(p.ui.labelStandardState->text()), "T679");
  EXPECT_EQ(TextColour(p.ui.labelStandardState), kDarkBlue);
  EXPECT_EQ(p.ui.buttonSTSSystem1->getState(), StyleStateFromColour(kDarkBlue));
  EXPECT_EQ(p.ui.buttonSTSSystem2->getState(), StyleStateFromColour(kGrey));
  EXPECT_TRUE(p.ui.imageSTSPreferredSource2->isVisibleTo(p.ui.pageSTS));
  EXPECT_FALSE(p.ui.imageSTSPreferredSource1->isVisibleTo(p.ui.pageSTS));
  EXPECT_EQ(Str(p.ui.labelSTSCurrentLoad1Value->text()), "12.3");  // type '5': tenths
  EXPECT_EQ(Str(p.ui.labelSTSCurrentLoad2Value->text()), "1.7");
  EXPECT_EQ(Str(p.ui.labelSTSSource2Vin3Value->text()), "227");
  EXPECT_EQ(Str(p.ui.labelSTSVersionValue->text()), "3.07");
  EXPECT_EQ(p.ui.frameSTS->segments.colour[8], kDarkBlue);

  // Source 1 opened, then a click on its symbol: it keeps showing the device's state.
  Bytes(d.Data)[422] = 0x02;
  Bytes(d.Data)[423] = 0x01;  // source 2 without voltage: red line
  ShowStsPage(p.ui, d);
  ShowStsState(p.ui, d);
  EXPECT_FALSE(p.ui.buttonSTSSwitchSource1->isChecked());
  EXPECT_EQ(Str(p.ui.labelStandardAlarm->text()), "T659");  // source 2 failure, as the alarm list says
  EXPECT_EQ(TextColour(p.ui.labelStandardAlarm), kRed);
  p.Draw(p.ui.pageSTS);
  QTest::mouseClick(p.ui.buttonSTSSwitchSource1, Qt::LeftButton);
  QTest::mouseClick(p.ui.buttonSTSSwitchSource2, Qt::LeftButton);
  EXPECT_FALSE(p.ui.buttonSTSSwitchSource1->isChecked());
  EXPECT_TRUE(p.ui.buttonSTSSwitchSource2->isChecked());
  p.Save(p.ui.pageSTS, "sts_page.png");

  // Single phase: only the first bar, captioned without a number.
  SMDevice one = Switch('6', '1');
  Bytes(one.Data)[425] = 0x01;  // type '6': bypass of source 2 closed
  LayoutStsPage(p.ui, one);
  ShowStsPage(p.ui, one);
  EXPECT_FALSE(p.ui.metroxbarSTSSource1Vin2->isVisibleTo(p.ui.pageSTS));
  EXPECT_EQ(Str(p.ui.labelSTSSource1Vin1Graph->text()), "Vin(V)");
  EXPECT_EQ(p.ui.metroxbarSTSSource1Vin1->getValue(), 230);
  EXPECT_EQ(Str(p.ui.labelSTSCurrentLoad1Value->text()), "123");
  EXPECT_TRUE(p.ui.buttonSTSSwitchBypassSource2->isChecked());
  EXPECT_FALSE(p.ui.buttonSTSSwitchBypassSource1->isChecked());
}

TEST(FamilyPages, MultiModulePage) {
  Page p;
  MarkTexts();
  SMDevice d{};
  d.DeviceType = 31;
  memcpy(d.Data.StatusBytes + 4, "12500001", 8);
  d.Data.Iout[0] = 123;
  d.Data.Ibat = 45;  // module 8's current
  d.Data.Vin[0] = 230;
  d.Data.SystemTemp = 31;
  ShowKzdPage(p.ui, d);
  ShowKzdState(p.ui, d);
  EXPECT_EQ(Str(p.ui.labelStandardState->text()), "T828");  // output module 3 fault
  EXPECT_EQ(TextColour(p.ui.labelStandardState), kRed);
  EXPECT_EQ(p.ui.buttonKZDOutput2->getState(), StyleStateFromColour(kOrange));
  EXPECT_EQ(p.ui.buttonKZDOutput3->getState(), StyleStateFromColour(kRed));
  EXPECT_EQ(p.ui.buttonKZDOutput4->getState(), StyleStateFromColour(kGrey));
  EXPECT_FALSE(p.ui.labelKZDCurrentOut4->isVisibleTo(p.ui.pageKZD));
  EXPECT_EQ(Str(p.ui.labelKZDCurrentOut1->text()), "12.3");
  EXPECT_EQ(Str(p.ui.labelKZDCurrentOut8->text()), "4.5");
  EXPECT_EQ(p.ui.metroxbarKZDVin->getValue(), 230);
  EXPECT_EQ(p.ui.frameKZD->segments.colour[5], kTransparent);   // module 4's branch
  EXPECT_EQ(p.ui.frameKZD->segments.colour[13], kGrey);         // module 4's output
  p.Save(p.ui.pageKZD, "kzd_page.png");

  // A character outside '0'-'6' keeps the icon's colour.
  d.Data.StatusBytes[4 + 2] = '9';
  ShowKzdPage(p.ui, d);
  EXPECT_EQ(p.ui.buttonKZDOutput3->getState(), StyleStateFromColour(kRed));
}

std::vector<std::string> Entries(QListWidget *list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(Str(list->item(i)->text()));
  return out;
}
using Texts = std::vector<std::string>;

TEST(FamilyPages, AlarmListsGainOrderAndDrop) {
  Page p;
  MarkTexts();
  QListWidget *list = p.ui.listWidgetStandardAlarm;
  SMDevice sts{};
  sts.DeviceType = 30;
  uint8_t *b = Bytes(sts.Data);
  struct Step {
    uint8_t s416, s420;
    Texts want;
    const char *button;
  } steps[] = {
      {0x04, 0x00, {"T633"}, "1"},
      {0x05, 0x02, {"T633", "T631", "T648"}, "2"},  // appended in table order; 631 informs only
      {0x01, 0x02, {"T631", "T648"}, "1"},          // a cleared bit drops its entry
      {0x05, 0x02, {"T631", "T648", "T633"}, "2"},  // set again: at the end
      {0x00, 0x00, {}, ""},
  };
  for (const Step &s : steps) {
    b[416] = s.s416;
    b[420] = s.s420;
    UpdateAlarmLists(p.ui, sts, 0, true, 0);
    EXPECT_EQ(Entries(list), s.want);
    EXPECT_EQ(p.ui.buttonStandardAlarm->isVisibleTo(p.ui.pageUps), s.want.size() > 0);
    if (!s.want.empty()) {
      EXPECT_EQ(Str(p.ui.buttonStandardAlarm->text()), s.button);
    }
  }

  // Module states of a multi-module device: a warning as "text module", a
  // fault as the module's own text.
  SMDevice kzd{};
  kzd.DeviceType = 31;
  memcpy(kzd.Data.StatusBytes + 4, "11151121", 8);
  UpdateAlarmLists(p.ui, kzd, 0, true, 0);
  EXPECT_EQ(Entries(list), (Texts{"T836 7", "T829"}));
  EXPECT_EQ(list->item(1)->foreground().color(), kRed);
  EXPECT_EQ(p.ui.buttonStandardAlarm->icon().pixmap(46, 53).toImage(),
            QIcon(":/images/merilon/notification_alarm.png").pixmap(46, 53).toImage());

  // Two texts equal but for letter case are one condition: its entry stays
  // while either holds.
  snprintf(LanguageStrings[837], kLanguageTextSize, "t836");
  kzd.Data.StatusBytes[4 + 6] = '3';  // module 7 now '3': "T836 7" no longer holds, "t836 7" does
  UpdateAlarmLists(p.ui, kzd, 0, true, 0);
  EXPECT_EQ(Entries(list), (Texts{"T836 7", "T829"}));

  // A device of no listed family leaves the list and hides both buttons.
  SMDevice other{};
  other.DeviceType = 255;
  UpdateAlarmLists(p.ui, other, 0, true, 0);
  EXPECT_EQ(list->count(), 2);
  EXPECT_FALSE(p.ui.buttonStandardAlarm->isVisibleTo(p.ui.pageUps));

  // A modular system whose cabinet is silent: one grey cabinet entry, every pass.
  list->clear();
  SMDevice jqw = Jqw();
  Bytes(jqw.Data)[96 + 14 + 1] |= 0x04;  // cabinet B: +1.2
  Bytes(jqw.Data)[218] &= static_cast<uint8_t>(~0x08);  // 314, inverted
  for (int pass = 0; pass < 2; ++pass) {
    UpdateAlarmLists(p.ui, jqw, 2, false, 1);
    EXPECT_EQ(Entries(p.ui.listWidgetJQWAlarm), (Texts{"T345"}));
    EXPECT_EQ(Str(p.ui.buttonJQWAlarm->text()), "1");
  }
  EXPECT_EQ(p.ui.buttonJQWAlarm->icon().pixmap(46, 53).toImage(),
            QIcon(":/images/merilon/notification_commlost.png").pixmap(46, 53).toImage());
  UpdateAlarmLists(p.ui, jqw, 2, true, 1);
  EXPECT_EQ(Entries(list), (Texts{"T314", "T330"}));
  EXPECT_EQ(Entries(p.ui.listWidgetJQWAlarm), (Texts{"T321", "T330"}));
  EXPECT_EQ(p.ui.listWidgetJQWAlarm->item(0)->foreground().color(), kRed);  // the list's colour
  p.Save(p.ui.pageUps, "alarm_lists.png");
}

SMDevice WithSensors() {
  SMDevice d{};
  d.DeviceType = 21;
  const uint8_t sensors[6][4] = {{0, 0, 0x00, 0xFA},  {1, 45, 0x00, 0xFA},   {2, 0x01, 0xFF, 0x9C},
                                 {0xFF, 0, 0, 0},     {0, 0, 0xFF, 0xFF},    {0xFF, 0, 0, 0}};
  memcpy(d.Data.Sensors, sensors, sizeof sensors);
  return d;
}

TEST(FamilyPages, SensorsAndParallelGroup) {
  Page p;
  MarkTexts();
  MakeStateIndicators(p.ui);
  SMDevice d = WithSensors();
  SensorConfig names[3] = {};
  snprintf(names[0].Name, sizeof names[0].Name, "Rack");
  names[0].IndexUPS = 2;
  names[0].IndexSensor = 3;
  snprintf(names[1].Name, sizeof names[1].Name, "Far");
  names[1].IndexUPS = 1;
  names[1].IndexSensor = 1;
  // A sensor without a name: the language's "Sensor %d" with its number.
  snprintf(LanguageStrings[763], kLanguageTextSize, "Czujnik %%d");
  LayoutSensorPages(p.ui, d, names, 3, 2);
  ShowSensorValues(p.ui, d);
  EXPECT_EQ(Str(p.ui.labelSystemSensor3Name->text()), "Rack");
  EXPECT_EQ(Str(p.ui.labelSystemSensor1Name->text()), "Czujnik 1");
  EXPECT_EQ(Str(p.ui.labelSystemSensor2Type->text()), "T621");
  EXPECT_EQ(p.ui.circleSensor2Temp->getValue(), 25.0);
  EXPECT_EQ(p.ui.circleSensor2Hum->getValue(), 45.0);
  EXPECT_TRUE(p.ui.circleSensor2Hum->isVisibleTo(p.ui.pageSensor));
  EXPECT_FALSE(p.ui.circleSensor1Hum->isVisibleTo(p.ui.pageSensor));
  EXPECT_EQ(p.ui.circleSensor3Temp->getValue(), -10.0);
  EXPECT_TRUE(p.ui.switchSensor3Output->isChecked());
  EXPECT_FALSE(p.ui.switchSensor3Input->isChecked());
  EXPECT_TRUE(p.ui.frameSensor3InOut->isVisibleTo(p.ui.pageSensor));
  EXPECT_FALSE(p.ui.frameSensor4->isVisibleTo(p.ui.pageSensorPlus));
  EXPECT_EQ(Str(p.ui.labelSystemSensor5Type->text()), "T547");
  EXPECT_FALSE(p.ui.circleSensor5Temp->isVisibleTo(p.ui.pageSensorPlus));
  EXPECT_TRUE(p.ui.tabSystemSensorPlus->isVisibleTo(p.ui.pageSystem));
  p.Save(p.ui.pageSensor, "sensors.png");
  // The contact switches only show the device's state.
  p.Draw(p.ui.pageSensor);
  QTest::mouseClick(p.ui.switchSensor3Output, Qt::LeftButton);
  EXPECT_TRUE(p.ui.switchSensor3Output->isChecked());

  SMDevice none = WithSensors();
  for (int n = 3; n < 6; ++n) none.Data.Sensors[n].Kind = 0xFF;
  LayoutSensorPages(p.ui, none, names, 3, 2);
  EXPECT_FALSE(p.ui.tabSystemSensorPlus->isVisibleTo(p.ui.pageSystem));

  // A three-member group: slots 0, 2 and 5, redundancy level 1.
  SMDevice segment[16] = {};
  UpsConfig devices[16] = {};
  const struct {
    int slot;
    const char *name;
    uint16_t minutes, charge, load, statusWord;
  } units[] = {{0, "North", 40, 90, 30, 0}, {2, "South", 12, 60, 50, 1u << 2}, {5, "East", 25, 80, 70, 1u << 15}};
  for (const auto &u : units) {
    snprintf(segment[u.slot].Name, sizeof segment[u.slot].Name, "%s", u.name);
    snprintf(devices[u.slot].Name, sizeof devices[u.slot].Name, "%s", u.name);
    segment[u.slot].BatteryMinutes = u.minutes;
    segment[u.slot].BatteryPercent = u.charge;
    segment[u.slot].StatusWord = u.statusWord;
    for (uint16_t &l : segment[u.slot].Data.Load) l = u.load;
  }
  GroupConfig g{};
  snprintf(g.Name, sizeof g.Name, "Trio");
  const uint16_t members[8] = {1, 3, 6};
  memcpy(g.Members, members, sizeof members);
  g.RedundancyLevel = 1;
  ShowParallelPage(p.ui, g, devices, segment, 16, 2);
  EXPECT_EQ(Str(p.ui.labelParallelGroupName->text()), "Trio");
  EXPECT_EQ(Str(p.ui.labelUPSParallel2->text()), "South");
  EXPECT_FALSE(p.ui.frameUPSParallel4->isVisibleTo(p.ui.pageParallel));
  EXPECT_EQ(p.ui.imageStateUPSParallel3->pixmap(Qt::ReturnByValue).toImage(),
            QPixmap(":/images/merilon/module_status_commlost.png").toImage());
  EXPECT_EQ(Str(p.ui.labelParallelAutonomy->text()), "0h 25m");  // rank 1 of 12, 25, 40
  EXPECT_EQ(p.ui.circleParallelBatteryCharge->getValue(), 80.0);
  EXPECT_EQ(p.ui.circleParallelLoad1->getValue(), 50.0);  // (30 + 50 + 70) / 3
  EXPECT_TRUE(p.ui.circleParallelLoad3->isVisibleTo(p.ui.pageParallel));
  p.ui.switchParallelRedundancy->setChecked(true);
  ShowParallelPage(p.ui, g, devices, segment, 16, 1);
  EXPECT_EQ(p.ui.circleParallelLoad1->getValue(), 75.0);  // divided by 3 - 1
  EXPECT_FALSE(p.ui.circleParallelLoad2->isVisibleTo(p.ui.pageParallel));
  p.Save(p.ui.pageParallel, "parallel.png");
  g.RedundancyLevel = 3;
  ShowParallelPage(p.ui, g, devices, segment, 16, 1);
  EXPECT_FALSE(p.ui.frameParallelAutonomy->isVisibleTo(p.ui.pageParallel));
  EXPECT_EQ(p.ui.circleParallelLoad1->getValue(), 0.0);
}

}  // namespace

namespace {

// One condition as the device shows it: the record that raises it, the
// text that names it, and the status line's label that says it (nullptr
// where the line names another state meanwhile, as "on battery" above
// "battery low").
struct ConditionCase {
  const char *what;
  SMDevice device;
  int text;
  QLabel *Ui_MainWindow::*line;
};

SMDevice Record(uint8_t type, uint16_t word, std::initializer_list<std::pair<int, uint8_t>> bits,
                const char *modules = nullptr) {
  SMDevice d{};
  d.DeviceType = type;
  d.StatusWord = word;
  if (type == 21) d.Data.StatusByteCopy = static_cast<uint8_t>(word & 0x7F);  // as the daemon confirmed it
  for (const auto &b : bits) Bytes(d.Data)[b.first] |= static_cast<uint8_t>(1u << b.second);
  if (type == 31) memcpy(d.Data.StatusBytes + 4, modules != nullptr ? modules : "11111111", 8);
  return d;
}

void ShowLine(Ui_MainWindow &ui, const SMDevice &d) {
  switch (d.DeviceType) {
    case 30: ShowStsState(ui, d); break;
    case 31: ShowKzdState(ui, d); break;
    default: ShowStandardStatusLine(ui, d.StatusWord, 2); break;
  }
}

}  // namespace

// Every condition has one text and one class wherever the viewer names it:
// the status line, the alarm list and its badge read as the table says, and
// the words are those the daemon's event log writes, in every language shown.
TEST(FamilyPages, OneConditionOneTextAndClassEverywhere) {
  Page p;
  const ConditionCase cases[] = {
      {"VARKO UPS fault", Record(21, 0x0001, {{420, 2}}), 369, &Ui_MainWindow::labelStandardState},
      {"PLOXA UPS fault", Record(14, 0x0001, {{398, 7}}), 369, &Ui_MainWindow::labelStandardState},
      {"PLOXA battery low", Record(14, 0x0006, {{398, 4}}), 351, nullptr},
      {"VARKO battery fault", Record(21, 0x0100, {{418, 0}}), 359, &Ui_MainWindow::labelStandardState},
      {"VARKO on battery", Record(21, 0x0004, {{416, 1}}), 352, &Ui_MainWindow::labelStandardState},
      {"switch source 1 failure", Record(30, 0, {{417, 3}}), 638, &Ui_MainWindow::labelStandardAlarm},
      {"switch source 2 failure", Record(30, 0, {{417, 2}}), 637, &Ui_MainWindow::labelStandardAlarm},
      {"switch warning", Record(30, 0, {{419, 2}}), 645, &Ui_MainWindow::labelStandardAlarm},
      {"multi-module system fault", Record(31, 0, {{417, 2}}), 824, &Ui_MainWindow::labelStandardState},
      {"multi-module input out of tolerance", Record(31, 0, {{416, 2}}), 820, &Ui_MainWindow::labelStandardState},
      {"multi-module output module 3 fault", Record(31, 0, {}, "11511111"), kKzdModuleFaultFirst + 2,
       &Ui_MainWindow::labelStandardState},
  };
  for (int language : {0, 2, 6}) {
    TempProgramDir dir;
    ASSERT_TRUE(LoadShippedTexts(dir, kLangViewer, language));
    for (const ConditionCase &c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", language " + std::to_string(language));
      const Condition *row = ConditionOfText(c.text);
      ASSERT_NE(row, nullptr);
      const QString words = ConditionWords(c.text);
      const QColor &colour = ClassColour(row->cls);
      // The event log.
      if (row->eventText != 0) {
        EXPECT_EQ(Str(words), ShippedLanguageText(language, "[KORVanix]", row->eventText));
      }
      // The status line.
      ShowLine(p.ui, c.device);
      if (c.line != nullptr) {
        QLabel *label = p.ui.*c.line;
        EXPECT_EQ(Str(label->text()), Str(words));
        EXPECT_EQ(Letter(TextColour(label)), Letter(colour));
      }
      // The alarm list: one entry, in the class's colour.
      p.ui.listWidgetStandardAlarm->clear();
      UpdateAlarmLists(p.ui, c.device, 2, true, 0);
      const QList<QListWidgetItem *> found = p.ui.listWidgetStandardAlarm->findItems(words, Qt::MatchFixedString);
      ASSERT_EQ(found.size(), 1) << Str(words);
      EXPECT_EQ(Letter(found[0]->foreground().color()), Letter(colour));
      // The badge counts it in its class.
      EXPECT_TRUE(p.ui.buttonStandardAlarm->isVisibleTo(p.ui.pageUps));
      EXPECT_EQ(Str(p.ui.buttonStandardAlarm->text()), "1");
      EXPECT_EQ(p.ui.buttonStandardAlarm->icon().pixmap(46, 53).toImage(),
                QIcon(NotificationPicture(colour)).pixmap(46, 53).toImage());
      if (c.device.DeviceType == 30 && c.text == 638) {
        const char *const names[] = {"conditions-switch-en.png", "", "conditions-switch-de.png", "", "", "",
                                     "conditions-switch-zh.png"};
        p.Save(p.ui.pageUps, names[language]);
      }
    }
  }
}

// A VARKO condition that the daemon has not confirmed yet (its status
// character shows it, its status byte not before DelayOfAlarm) is on neither
// the status line nor the alarm list nor the badge; once confirmed, on all
// three at once.
TEST(FamilyPages, UnconfirmedConditionWaitsEverywhere) {
  Page p;
  TempProgramDir dir;
  ASSERT_TRUE(LoadShippedTexts(dir, kLangViewer, 0));
  for (const auto &c : {std::make_pair(416 * 8 + 1, 0x04), std::make_pair(420 * 8 + 2, 0x01)}) {
    SMDevice d = Record(21, 0, {{c.first / 8, static_cast<uint8_t>(c.first % 8)}});
    p.ui.listWidgetStandardAlarm->clear();
    ShowLine(p.ui, d);
    UpdateAlarmLists(p.ui, d, 2, true, 0);
    EXPECT_EQ(p.ui.listWidgetStandardAlarm->count(), 0) << c.first;
    EXPECT_FALSE(p.ui.buttonStandardAlarm->isVisibleTo(p.ui.pageUps)) << c.first;
    const QString before = p.ui.labelStandardState->text();
    d.StatusWord = static_cast<uint16_t>(c.second);
    d.Data.StatusByteCopy = static_cast<uint8_t>(c.second);
    ShowLine(p.ui, d);
    UpdateAlarmLists(p.ui, d, 2, true, 0);
    EXPECT_EQ(p.ui.listWidgetStandardAlarm->count(), 1) << c.first;
    EXPECT_TRUE(p.ui.buttonStandardAlarm->isVisibleTo(p.ui.pageUps)) << c.first;
    EXPECT_NE(p.ui.labelStandardState->text(), before) << c.first;
  }
}

// The source a switch's load is on: the same colour on the status line and in
// the alarm list, whatever alarm the second line names, and no count on the
// badge (it is no alarm).
TEST(FamilyPages, SwitchSourceOneLookEverywhere) {
  Page p;
  TempProgramDir dir;
  ASSERT_TRUE(LoadShippedTexts(dir, kLangViewer, 3));
  for (bool preferred2 : {false, true}) {
    SMDevice d = Record(30, 0, {{416, 0}, {417, 3}});
    if (preferred2) Bytes(d.Data)[418] |= 1u << 3;
    p.ui.listWidgetStandardAlarm->clear();
    ShowLine(p.ui, d);
    UpdateAlarmLists(p.ui, d, 2, true, 0);
    const QString words = ConditionWords(631);
    EXPECT_EQ(Str(p.ui.labelStandardState->text()), Str(words));
    const QList<QListWidgetItem *> found = p.ui.listWidgetStandardAlarm->findItems(words, Qt::MatchFixedString);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(Letter(found[0]->foreground().color()), Letter(TextColour(p.ui.labelStandardState)));
    EXPECT_EQ(Letter(TextColour(p.ui.labelStandardState)), preferred2 ? 'L' : 'D');
    EXPECT_EQ(Letter(TextColour(p.ui.labelStandardAlarm)), 'R');
    EXPECT_EQ(Str(p.ui.buttonStandardAlarm->text()), "1");  // the source 1 failure only
  }
}

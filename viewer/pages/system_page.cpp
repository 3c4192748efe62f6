/*
 * Fills the sensor pages of one device and the page of a parallel group. The sensor work is split:
 * LayoutSensorPages decides which frames and tabs are available and names the sensors, and
 * ShowSensorValues then refreshes readings without ever showing or hiding a frame, so the layout
 * has to run first, and again when a sensor appears or goes. ShowParallelPage needs no such step,
 * as each call sets both visibility and values from the group and segment it is given.
 */
#include "system_page.h"

#include "family_pages.h"
#include "standard_page.h"
#include "system_rules.h"
#include "value_text.h"

#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "shm/shm_layout.h"
#include "ui_mainwindow.h"

#include <QLabel>

#include <cstring>

namespace {

constexpr int kTextUnnamedSensor = 763;  // "Sensor %d"

// A sensor without a name, by its number.
QString UnnamedSensor(int number) {
  // Twelve characters hold the longest 32-bit number, eleven with its minus sign, plus the
  // terminator; the text buffer is larger than a language text by the same amount.
  char digits[12], text[kLanguageTextSize + 12];
  snprintf(digits, sizeof digits, "%d", number);
  LangFormat(text, sizeof text, kTextUnnamedSensor, digits);
  return QString::fromUtf8(text);
}

struct SensorWidgets {
  QWidget *frame;
  QLabel *name, *type;
  MetroCirclerate *temperature, *humidity;
  QWidget *contacts;
  QAbstractButton *input, *output;
};

// Pastes the sensor number into the widget names and expects a variable called ui in scope. The
// struct is filled by position, so the order here must follow the members of SensorWidgets.
#define KV_SENSOR(n)                                                                                         \
  SensorWidgets {                                                                                            \
    ui.frameSensor##n, ui.labelSystemSensor##n##Name, ui.labelSystemSensor##n##Type, ui.circleSensor##n##Temp, \
        ui.circleSensor##n##Hum, ui.frameSensor##n##InOut, ui.switchSensor##n##Input, ui.switchSensor##n##Output \
  }

std::array<SensorWidgets, kSensorsPerDevice> Sensors(Ui_MainWindow &ui) {
  return {KV_SENSOR(1), KV_SENSOR(2), KV_SENSOR(3), KV_SENSOR(4), KV_SENSOR(5), KV_SENSOR(6)};
}
#undef KV_SENSOR

QString Text(int n) { return QString::fromUtf8(LangText(n)); }

template <size_t N>
QString Name(const char (&field)[N]) {
  // The length is capped at the field size, so a name that fills its field without a terminator is
  // not read past the end.
  return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

// The widgets a sensor kind shows: 0 temperature, 1 with humidity, 2 with contacts.
void ShowKind(const SensorWidgets &w, uint8_t kind) {
  const int text = SensorKindText(kind);
  // A kind without a text leaves the label and the widgets as they were.
  if (text == 0) return;
  w.humidity->setVisible(kind == 1);
  w.contacts->setVisible(kind == 2);
  w.type->setText(Text(text));
}

}  // namespace

void LayoutSensorPages(Ui_MainWindow &ui, const SMDevice &device, const SensorConfig *records, int recordCount,
                       int slot) {
  const auto named = SensorNameRecords(records, recordCount, slot);
  const auto widgets = Sensors(ui);
  const SensorRecord *s = device.Data.Sensors;
  // The first tab covers sensors 1 to 3 and is only disabled when they are all absent; the second
  // covers 4 to 6 and disappears.
  ui.tabSystemSensor->setEnabled(s[0].Kind != kNoSensor || s[1].Kind != kNoSensor || s[2].Kind != kNoSensor);
  ui.tabSystemSensorPlus->setVisible(s[3].Kind != kNoSensor || s[4].Kind != kNoSensor || s[5].Kind != kNoSensor);
  for (int n = 0; n < kSensorsPerDevice; ++n) {
    const SensorWidgets &w = widgets[n];
    if (s[n].Kind == kNoSensor) {
      w.frame->hide();
      continue;
    }
    w.frame->show();
    w.name->setText(named[n] >= 0 ? Name(records[named[n]].Name) : UnnamedSensor(n + 1));
    if (s[n].Kind == 0) {
      w.humidity->hide();
      w.contacts->hide();
    }
    ShowKind(w, s[n].Kind);
  }
}

void ShowSensorValues(Ui_MainWindow &ui, const SMDevice &device) {
  const auto widgets = Sensors(ui);
  for (int n = 0; n < kSensorsPerDevice; ++n) {
    const SensorRecord &s = device.Data.Sensors[n];
    const SensorWidgets &w = widgets[n];
    if (s.Kind == kNoSensor) continue;
    double degrees = 0;
    if (!SensorTemperature(s, &degrees)) {
      // The type label is borrowed for the missing reading. Once the sensor delivers a temperature
      // again, ShowKind below restores the label and the widgets of its kind, while the
      // temperature circle has to be shown explicitly.
      w.type->setText(Text(547));
      w.temperature->hide();
      w.humidity->hide();
      w.contacts->hide();
      continue;
    }
    w.temperature->show();
    w.temperature->setValue(degrees);
    if (s.Kind == 1) w.humidity->setValue(s.Value);
    // For this kind Value is a set of contact bits, not a humidity: a Value of 2 checks the input
    // and leaves the output unchecked.
    if (s.Kind == 2) {
      w.output->setChecked((s.Value & 0x01) != 0);
      w.input->setChecked((s.Value & 0x02) != 0);
    }
    ShowKind(w, s.Kind);
  }
}

namespace {

struct UnitWidgets {
  QWidget *frame;
  QLabel *name, *state;
};
#define KV_UNIT(k) \
  UnitWidgets { ui.frameUPSParallel##k, ui.labelUPSParallel##k, ui.imageStateUPSParallel##k }

}  // namespace

void ShowParallelPage(Ui_MainWindow &ui, const GroupConfig &group, const UpsConfig *devices, const SMDevice *segment,
                      int segmentCount, int topology) {
  const UnitWidgets units[kGroupMembers] = {KV_UNIT(1), KV_UNIT(2), KV_UNIT(3), KV_UNIT(4),
                                            KV_UNIT(5), KV_UNIT(6), KV_UNIT(7), KV_UNIT(8)};
  ui.labelParallelGroupName->setText(Name(group.Name));
  for (int k = 0; k < kGroupMembers; ++k) {
    const int slot = MemberSlot(group.Members[k]);
    // An entry naming no slot of the segment is shown like an empty one.
    if (slot < 0 || slot >= segmentCount || segment == nullptr || devices == nullptr) {
      units[k].frame->hide();
      continue;
    }
    // The slot has been checked against segmentCount only, so devices must hold at least that many
    // entries as well.
    units[k].name->setText(Name(devices[slot].Name));
    SetModuleStatusPixmap(units[k].state, UnitStateCode(segment[slot].StatusWord, topology));
    units[k].frame->show();
  }

  uint16_t autonomy = 0, charge = 0;
  ParallelUnitByRank(group, segment, segmentCount, &autonomy, &charge);
  // 0xFFFF marks a figure as not available. One missing figure hides both, so a charge is not
  // shown without its autonomy or the other way round.
  if (autonomy == 0xFFFF || charge == 0xFFFF) {
    ui.circleParallelBatteryCharge->hide();
    ui.frameParallelAutonomy->hide();
  } else {
    ui.labelParallelAutonomy->setText(AutonomyText(autonomy));
    SetWidgetTextColour(ParallelAutonomyColour(autonomy), ui.labelParallelAutonomy);
    ui.circleParallelBatteryCharge->setValue(charge);
    ui.circleParallelBatteryCharge->setCursor(ParallelChargeColour(charge));
    ui.circleParallelBatteryCharge->show();
    ui.frameParallelAutonomy->show();
  }

  // Without a divisor (no unit, or no more units than the redundancy level
  // with the switch on) the gauges show 0.
  std::array<uint32_t, 3> loads{};
  // The redundancy switch is read on each call, so toggling it takes effect at the next refresh.
  if (!ParallelMeanLoad(group, segment, segmentCount, ui.switchParallelRedundancy->isChecked(), &loads)) loads.fill(0);
  MetroCirclerate *const circles[3] = {ui.circleParallelLoad1, ui.circleParallelLoad2, ui.circleParallelLoad3};
  for (int p = 0; p < 3; ++p) {
    circles[p]->setValue(loads[p]);
    // The first circle is shown for every topology; the other two are hidden only for topology 1,
    // the drawing with one phase.
    circles[p]->setVisible(p == 0 || topology != 1);
  }
}

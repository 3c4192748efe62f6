/*
 * Turns a device record into display texts, plain numbers and icon colours held in a DeviceEntry,
 * then copies that entry onto the widgets of several pages. The entry is the only link between the
 * two steps, so it has to be filled before it is shown; the one value passed beside it is the
 * record's own charge. Both steps run over local tables that pair a source with its targets, so a
 * new measurement needs a row in each. The cabinet temperature is read straight from the record
 * and does not pass through the entry.
 */
#include "standard_values.h"

#include <QLabel>

#include "device_entry.h"
#include "metrocirclerate.h"
#include "metroxbar.h"
#include "shm/shm_layout.h"
#include "standard_page.h"
#include "standard_status.h"
#include "ui_mainwindow.h"
#include "value_text.h"

// Loads, minutes and charge are stored twice, as text and as number, because the circles and the
// colour choices work on numbers.
void FillStandardValues(DeviceEntry &e, const SMDevice &device, int topology) {
  const DeviceData &d = device.Data;
  const struct {
    QString *text;
    uint16_t value;
    bool tenths;
  } measures[] = {
      {&e.vin1, d.Vin[0], false},      {&e.vin2, d.Vin[1], false},      {&e.vin3, d.Vin[2], false},
      {&e.iin1, d.Iin[0], true},       {&e.iin2, d.Iin[1], true},       {&e.iin3, d.Iin[2], true},
      {&e.fin, d.Fin, true},           {&e.vout1, d.Vout[0], false},    {&e.vout2, d.Vout[1], false},
      {&e.vout3, d.Vout[2], false},    {&e.iout1, d.Iout[0], true},     {&e.iout2, d.Iout[1], true},
      {&e.iout3, d.Iout[2], true},     {&e.ipkout1, d.Ipkout[0], true}, {&e.ipkout2, d.Ipkout[1], true},
      {&e.ipkout3, d.Ipkout[2], true}, {&e.load1, d.Load[0], false},    {&e.load2, d.Load[1], false},
      {&e.load3, d.Load[2], false},    {&e.fout, d.Fout, true},         {&e.vbypass1, d.Vbypass[0], false},
      {&e.vbypass2, d.Vbypass[1], false}, {&e.vbypass3, d.Vbypass[2], false}, {&e.fbypass, d.Fbypass, true},
  };
  // Currents and frequencies are flagged for TenthsText, voltages and loads for WholeText. Each
  // row points into the entry, so this loop writes its fields directly.
  for (const auto &m : measures) *m.text = m.tenths ? TenthsText(m.value) : WholeText(m.value);
  e.load1Value = d.Load[0];
  e.load2Value = d.Load[1];
  e.load3Value = d.Load[2];
  e.vbat = BatteryVoltageText(device.DeviceType, d.Vbat);
  QString ibat;
  // The text goes to a local string first, so when the helper returns false the entry's field
  // keeps what it held before.
  if (BatteryCurrentText(device.DeviceType, d.Ibat, static_cast<uint8_t>(d.RawByte47), &ibat)) e.ibat = ibat;
  e.autonomy = AutonomyText(device.BatteryMinutes);
  e.autonomyMinutes = device.BatteryMinutes;
  e.batteryCharge = WholeText(device.BatteryPercent);
  e.batteryChargeValue = device.BatteryPercent;
  e.nomPowerKVA = WholeText(d.NominalPower);
  e.nomPowerKW = WholeText(d.NominalActivePower);
  e.nomVBatt = WholeText(d.NominalVBatt);
  e.auxValue = WholeText(d.GnValue2);

  // The colours depend on the status word and the topology alone, not on the measurements above.
  const StandardColours c = StandardIconColours(device.StatusWord, topology);
  e.inputColor = c.input;
  e.systemColor = c.system;
  e.batteryColor = c.battery;
  e.outputColor = c.output;
  e.bypassColor = c.bypass;
}

namespace {

// Comparing first spares a repaint when a refresh brings the same value again.
void SetBar(MetroXbar *bar, int value) {
  if (bar->getValue() != value) bar->setValue(value);  // the bar repaints itself
}

// With a null colour the circle keeps the colour it has, as the load circles do. The pointer is
// used only during the call, so a caller may pass the address of a local.
void SetCircle(MetroCirclerate *circle, double value, const QColor *colour = nullptr) {
  circle->setValue(value);  // a circle repaints only on a change
  if (colour != nullptr) circle->setCursor(*colour);
}

}  // namespace

void ShowDisplayStrings(Ui_MainWindow &ui, const DeviceEntry &e, uint16_t recordCharge) {
  const struct {
    const QString &text;
    std::initializer_list<QLabel *> labels;
  } texts[] = {
      {e.vin1, {ui.labelStandardVin1ValueOffLine, ui.labelStandardVin1ValueOnLine, ui.labelDetailVin1, ui.labelJQWVin1}},
      {e.vin2, {ui.labelStandardVin2ValueOnLine, ui.labelDetailVin2, ui.labelJQWVin2}},
      {e.vin3, {ui.labelStandardVin3ValueOnLine, ui.labelDetailVin3, ui.labelJQWVin3}},
  };
  for (const auto &t : texts)
    for (QLabel *l : t.labels) l->setText(t.text);
  // The bars read their number back from the display text, which works because input voltages are
  // formatted whole. toInt gives 0 for text that is not a whole number: "230" sets 230, but "23.1"
  // would drop the bar to 0.
  SetBar(ui.metroxbarStandardVin1OnLine, e.vin1.toInt());
  SetBar(ui.metroxbarStandardVin1OffLine, e.vin1.toInt());
  SetBar(ui.metroxbarStandardVin2OnLine, e.vin2.toInt());
  SetBar(ui.metroxbarStandardVin3OnLine, e.vin3.toInt());

  // Chosen once from the minutes, not from the text, so the four labels always agree.
  const QColor autonomyColour = AutonomyColour(static_cast<uint32_t>(e.autonomyMinutes));
  for (QLabel *l : {ui.labelStandardAutonomy, ui.labelStandardAutonomyOffLine, ui.labelDetailAutonomy,
                    ui.labelJQWAutonomy}) {
    l->setText(e.autonomy);
    SetWidgetTextColour(autonomyColour, l);
  }

  const struct {
    int value;
    std::initializer_list<MetroCirclerate *> circles;
  } loads[] = {
      {e.load1Value,
       {ui.circleDetailLoad1, ui.circleStandardLoad1OnLine, ui.circleStandardLoad1OffLine, ui.circleJQWLoad1}},
      {e.load2Value, {ui.circleDetailLoad2, ui.circleStandardLoad2OnLine, ui.circleJQWLoad2}},
      {e.load3Value, {ui.circleDetailLoad3, ui.circleStandardLoad3OnLine, ui.circleJQWLoad3}},
  };
  // No colour is passed here, so a load changes only the circle's value.
  for (const auto &l : loads)
    for (MetroCirclerate *c : l.circles) SetCircle(c, l.value);
  // The colour is chosen from the entry's charge together with the record's own, while the value
  // shown in the circles comes from the entry alone.
  const QColor chargeColour = ChargeColour(static_cast<uint32_t>(e.batteryChargeValue), recordCharge);
  for (MetroCirclerate *c : {ui.circleDetailBatteryCharge, ui.circleStandardBatteryChargeOnLine,
                             ui.circleStandardBatteryChargeOffLine, ui.circleJQWBatteryCharge})
    SetCircle(c, e.batteryChargeValue, &chargeColour);

  // The remaining texts, which need no bar or colour. The entry's load, charge and auxValue texts
  // are in neither table; load and charge reach the pages as numbers through the circles.
  const struct {
    const QString &text;
    std::initializer_list<QLabel *> labels;
  } rest[] = {
      {e.iin1, {ui.labelDetailIin1, ui.labelJQWIin1}},
      {e.iin2, {ui.labelDetailIin2, ui.labelJQWIin2}},
      {e.iin3, {ui.labelDetailIin3, ui.labelJQWIin3}},
      {e.fin, {ui.labelDetailFin, ui.labelJQWFin}},
      {e.vout1, {ui.labelDetailVout1, ui.labelJQWVout1}},
      {e.vout2, {ui.labelDetailVout2, ui.labelJQWVout2}},
      {e.vout3, {ui.labelDetailVout3, ui.labelJQWVout3}},
      {e.iout1, {ui.labelDetailIout1, ui.labelJQWIout1}},
      {e.iout2, {ui.labelDetailIout2, ui.labelJQWIout2}},
      {e.iout3, {ui.labelDetailIout3, ui.labelJQWIout3}},
      {e.ipkout1, {ui.labelDetailIpkout1, ui.labelJQWIpkout1}},
      {e.ipkout2, {ui.labelDetailIpkout2, ui.labelJQWIpkout2}},
      {e.ipkout3, {ui.labelDetailIpkout3, ui.labelJQWIpkout3}},
      {e.fout, {ui.labelDetailFout, ui.labelJQWFout}},
      {e.vbypass1, {ui.labelDetailVbypass1, ui.labelJQWVbypass1}},
      {e.vbypass2, {ui.labelDetailVbypass2, ui.labelJQWVbypass2}},
      {e.vbypass3, {ui.labelDetailVbypass3, ui.labelJQWVbypass3}},
      {e.fbypass, {ui.labelDetailFbypass, ui.labelJQWFbypass}},
      {e.vbat, {ui.labelDetailVbat1, ui.labelJQWVbat1}},
      {e.ibat, {ui.labelDetailIbat1, ui.labelJQWIbat1}},
      {e.nomPowerKVA, {ui.labelNomPowerKVAValue}},
      {e.nomPowerKW, {ui.labelNomPowerKWValue}},
      {e.nomVBatt, {ui.labelNomVBattValue}},
  };
  for (const auto &t : rest)
    for (QLabel *l : t.labels) l->setText(t.text);

  // The colours are told apart by position alone, so swapping two here would colour the wrong
  // icons.
  ShowIconStates(ui, {e.inputColor, e.systemColor, e.batteryColor, e.outputColor, e.bypassColor});
}

int CabinetBatteryTemperature(const SMDevice &device) {
  const int r = CabinetRecordIndex(device.Data.JqwCabinet, device.Data.Jqw.JqwCabinetLetter);
  // A negative index means that no record matched, and it must be caught before the array is
  // indexed. Callers have to treat -1 as no reading, not as a temperature.
  if (r < 0) return -1;
  const JqwCabinetRecord &cab = device.Data.JqwCabinet[r];
  // With 31 and 28 the result is 31; when both are equal, either one serves.
  return cab.BatteryTempA > cab.BatteryTempB ? cab.BatteryTempA : cab.BatteryTempB;
}

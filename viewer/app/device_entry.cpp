/*
 * Gives new DeviceEntry records their starting values. Both builders begin with the struct's own
 * defaults and overwrite them field by field, so a display text later added to the struct stays
 * empty until it is listed here too. MakeDeviceEntry serves real list rows, while
 * PlaceholderDeviceEntry fills a widget that has no device yet.
 */
#include "device_entry.h"

DeviceEntry MakeDeviceEntry(uint32_t deviceIndex, uint32_t jqwSystemIndex, uint32_t groupIndex, uint32_t kind,
                            const QString &name, const QString &property, const QString &address) {
  DeviceEntry e;
  e.deviceIndex = deviceIndex;
  e.jqwSystemIndex = jqwSystemIndex;
  e.groupIndex = groupIndex;
  e.kind = kind;
  e.name = name;
  e.property = property;
  e.address = address;
  for (QString *s : {&e.vin1, &e.vin2, &e.vin3, &e.vout1, &e.vout2, &e.vout3, &e.vbypass1, &e.vbypass2, &e.vbypass3})
    *s = "230";
  for (QString *s : {&e.iin1, &e.iin2, &e.iin3, &e.iout1, &e.iout2, &e.iout3}) *s = "10";
  for (QString *s : {&e.ipkout1, &e.ipkout2, &e.ipkout3}) *s = "20";
  for (QString *s : {&e.fin, &e.fout, &e.fbypass}) *s = "50";
  e.load1 = "2";
  e.load2 = e.load3 = "3";
  // Load, autonomy and charge each exist as text and as number; change both together, as in "240"
  // and 240.
  e.load1Value = 2;
  e.load2Value = e.load3Value = 3;
  e.vbat = "500";
  e.ibat = "100";
  e.autonomy = "240";
  e.autonomyMinutes = 240;
  e.batteryCharge = "100";
  e.batteryChargeValue = 100;
  e.nomPowerKVA = "2000";
  e.nomPowerKW = "1000";
  e.nomVBatt = "300";
  e.auxValue = "200";
  const QColor blue(0, 174, 240);
  for (QColor *c : {&e.inputColor, &e.systemColor, &e.batteryColor, &e.outputColor, &e.bypassColor}) *c = blue;
  return e;
}

DeviceEntry PlaceholderDeviceEntry() {
  DeviceEntry e;
  e.deviceIndex = 0;
  // Zero is the cabinet key for none, and CabinetSlot turns it into -1. The numeric load, autonomy
  // and charge values already default to 0, matching the texts below.
  for (uint32_t &c : e.cabinetIndex) c = 0;
  e.name = e.property = e.address = "default";
  for (QString *s : {&e.vin1, &e.vin2, &e.vin3, &e.iin1, &e.iin2, &e.iin3, &e.fin, &e.vout1, &e.vout2, &e.vout3,
                     &e.iout1, &e.iout2, &e.iout3, &e.ipkout1, &e.ipkout2, &e.ipkout3, &e.load1, &e.load2, &e.load3,
                     &e.fout, &e.vbypass1, &e.vbypass2, &e.vbypass3, &e.fbypass, &e.vbat, &e.ibat, &e.autonomy,
                     &e.batteryCharge, &e.nomPowerKVA, &e.nomPowerKW, &e.nomVBatt, &e.auxValue})
    *s = "0";
  return e;
}

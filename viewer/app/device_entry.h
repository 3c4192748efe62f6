// The record behind every row of the viewer's two device lists, and the
// display record of the device on screen (the page updaters write its
// display fields every second).
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

enum DeviceEntryKind : uint32_t {
  LocalSingle = 0,
  LocalGroupMember = 1,
  LocalSts = 2,
  LocalJqwSystem = 3,
  RemoteSingle = 4,
  RemoteStsKzd = 5,
  RemoteJqwSystem = 6,
};

constexpr uint32_t kNoIndex = 0xFFFF;
constexpr uint32_t kRemoteIndexBase = 16;  // deviceIndex - 16 = browse table index

struct DeviceEntry {
  uint32_t deviceIndex = 0;
  uint32_t jqwSystemIndex = kNoIndex;
  uint32_t groupIndex = kNoIndex;
  uint32_t cabinetIndex[4] = {kNoIndex, kNoIndex, kNoIndex, kNoIndex};
  uint32_t kind = RemoteSingle;
  QString name, property, address;
  QString vin1, vin2, vin3, iin1, iin2, iin3, fin;
  QString vout1, vout2, vout3, iout1, iout2, iout3, ipkout1, ipkout2, ipkout3;
  QString load1, load2, load3;
  int32_t load1Value = 0, load2Value = 0, load3Value = 0;
  QString fout, vbypass1, vbypass2, vbypass3, fbypass, vbat, ibat, autonomy;
  int32_t autonomyMinutes = 0;
  QString batteryCharge;
  int32_t batteryChargeValue = 0;
  QString nomPowerKVA, nomPowerKW, nomVBatt, auxValue;
  QColor inputColor, systemColor, batteryColor, outputColor, bypassColor;
};

// The one builder of every list entry: identity as given, no cabinets, and
// the placeholder display values every new row shows until it is refreshed.
DeviceEntry MakeDeviceEntry(uint32_t deviceIndex, uint32_t jqwSystemIndex, uint32_t groupIndex, uint32_t kind,
                            const QString &name, const QString &property, const QString &address);

// The placeholder entry of a row widget before its data arrive.
DeviceEntry PlaceholderDeviceEntry();

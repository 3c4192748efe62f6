#include "html/data_log_tick.h"

#include <cstdint>
#include <cstdio>

#include "clock.h"
#include "ini/ini_image.h"
#include "logs/data_log.h"
#include "shm/device_lock.h"
#include "shm/shm.h"
#include "trace.h"

namespace {
int64_t gTimers[kDeviceSlots];
}

void ResetDataLogTimers() {
  for (int64_t& t : gTimers) t = 0;
}

namespace {

std::string RecordText(const SMDevice& s) {
  const DeviceData& d = s.Data;
  unsigned vbat = s.DeviceType == 14 ? d.Vbat : d.Vbat / 10u;
  unsigned capacity = s.BatteryPercent == 0xFFFF ? 0 : s.BatteryPercent;
  unsigned battime = s.BatteryMinutes == 0xFFFF ? 0 : s.BatteryMinutes;
  char rec[160];
  snprintf(rec, sizeof rec, "%4u %4u %4u %4u %4u %4u %4u %4u %4u %4u %4u %4u %2.1f %2.1f %4u", d.Vin[0],
           d.Vin[1], d.Vin[2], vbat, capacity, battime, d.Load[0], d.Load[1], d.Load[2], d.Vout[0],
           d.Vout[1], d.Vout[2], d.Fin / 10.0, d.Fout / 10.0, d.SystemTemp);
  return rec;
}

}  // namespace

std::string DataLogRecord(int device) {
  // The request step updates the record meanwhile: one consistent copy.
  SMDevice s;
  if (!CopyDeviceRecord(device, &s)) return "";
  return RecordText(s);
}

void DataLogTick(int device) {
  if (device < 0 || device >= kDeviceSlots) return;
  unsigned rate = INI.System.DataLogRate;
  if (rate == 0 || Now - gTimers[device] < static_cast<int64_t>(rate)) return;
  // Until the first decoded answer the measurements are zeros, not values:
  // the timer starts with the first record that holds data.
  SMDevice s;
  if (!CopyDeviceRecord(device, &s) || s.DataValid == 0) return;
  if (TraceLevel > 3) DebugMessage(":D");
  // Records keep their cadence and catch up after a delay.
  gTimers[device] = gTimers[device] == 0 ? Now.load() : gTimers[device] + rate;
  char name[16];
  snprintf(name, sizeof name, "%s%02u%s", "data_", static_cast<unsigned>(device), ".log");
  uint32_t minRecords = static_cast<uint32_t>(INI.System.DataLogMin) * 3600u / rate;
  uint32_t maxRecords = static_cast<uint32_t>(INI.System.DataLogMax) * 3600u / rate;
  DataLogWrite(name, RecordText(s).c_str(), minRecords, maxRecords, static_cast<unsigned>(device));
}

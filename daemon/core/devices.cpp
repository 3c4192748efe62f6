#include "core/devices.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "core/build_switches.h"
#include "core/steps.h"
#include "core/threads.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "logs/event_log.h"
#include "shm/shm.h"
#include "startup_report.h"
#include "status_word.h"
#include "trace.h"

ConnectionCounts Connections;

namespace {

constexpr int kCommLostStatusText = 91;  // "Communication lost"

void FillSlot(SMDevice& s, const UpsConfig& u) {
  StoreFieldN(s.Name, sizeof s.Name, u.Name, sizeof u.Name);
  StoreFieldN(s.AddressText, sizeof s.AddressText, u.IPAddress, sizeof u.IPAddress);
  StoreFieldN(s.PRTK, sizeof s.PRTK, u.Type, sizeof u.Type);
  StoreFieldN(s.SerialNumber, sizeof s.SerialNumber, u.Serial, sizeof u.Serial);
  s.ConnectionKind = static_cast<uint8_t>(u.Connection & 0xFF);
  s.RemoteDevice = u.Device;
  s.Password = u.Password;
  s.SerialAddress = u.Address;
  s.PloxaVariant = 0;
  s.PortIndex = 0;
  // The type comes from the whole Type text, not the 20 characters kept in PRTK.
  s.DeviceType = GetDeviceTypeFromId(u.Type, sizeof u.Type);
  // Computed wide: minutes to seconds must not wrap into a short delay.
  uint32_t delay = static_cast<uint32_t>(u.SystemShutdownDelay) * 60u;
  s.ShutdownDelaySeconds = static_cast<uint16_t>(delay > 0xFFFEu ? 0xFFFEu : delay);
  s.ShutdownLeadMinutes = u.SystemShutdownLead;
  s.SetupCleared = 0;
  s.RTGConnTime = u.RTGConnTime;
  s.RTGTimeout = u.RTGTimeout;
  s.ShutdownRules = static_cast<uint16_t>((u.SystemShutDelayAllow ? 1 : 0) | (u.SystemShutLeadAllow ? 2 : 0));
  s.ShutdownRequired = 0xFFFF;
  s.UpsShutdownDelay = u.UPSShutdown ? u.UPSShutdownDelay : 0xFFFF;
  s.UpsRestart = u.UPSReboot ? 1 : 0xFFFF;
  s.LastSeenTime = Now;
  reinterpret_cast<uint8_t*>(&s.Data)[564] = 1;
  if (s.DeviceType == kDevVarko || s.DeviceType == kDevJqw) s.Data.StatusBytes[0] = 8;
  for (SensorRecord& r : s.Data.Sensors) r.Kind = 255;
}

void TakeSerialSettings(const UpsConfig& u, bool modemLine) {
  StoreFieldN(INI.Serial.Device, sizeof INI.Serial.Device, u.Port, sizeof u.Port);
  INI.Serial.Baudrate = LineSpeedFromType(u);
  uint8_t& rate = INI.Serial.CheckRate;
  if (modemLine) {
    if (rate <= 2 || rate > 99) rate = 3;
  } else if (rate == 0 || rate > 99) {
    rate = 1;
  }
  INI.Serial.Bits = 8;
  INI.Serial.Stop = 0;
  INI.Serial.Parity = 0;
}

void TraceDevice(const SMDevice& s) {
  char name[sizeof s.Name + 1], prtk[sizeof s.PRTK + 1], addr[sizeof s.AddressText + 1];
  FIELD_TO_STRING(s.Name, name);
  FIELD_TO_STRING(s.PRTK, prtk);
  FIELD_TO_STRING(s.AddressText, addr);
  DebugPrintf("Device type: %u   ", s.DeviceType);
  switch (s.ConnectionKind) {
    case 0: DebugPrintf("Connection: %s   ", "Serial"); break;
    case 1: DebugPrintf("Connection: %s   ", "Modem "); break;
    case 2: DebugPrintf("Connection: %s (%s)  ", "SNMP  ", addr); break;
    case 3: case 4: case 5: DebugPrintf("Connection: %s (%s)  ", "TCPIP ", addr); break;
    default: DebugPrintf("Connection: %s   ", "?     "); break;
  }
  DebugPrintf("Name: %s  PRTK: %s\n\r", name, prtk);
}

// A device shown as lost from the start: its communication status and text,
// its status text, their copies in the device data and the status word.
void ShowLost(SMDevice* s, const char* commText, const char* statusText) {
  s->CS = 255;
  StoreField(s->CommText, sizeof s->CommText, commText);
  StoreField(s->StatusText, sizeof s->StatusText, statusText);
  s->Data.CommStatusCopy = s->CS;
  memcpy(s->Data.CommTextCopy, s->CommText, sizeof s->CommText);
  memcpy(s->Data.StatusTextCopy, s->StatusText, sizeof s->StatusText);
  CalcStatusWord(s);
}

// A device whose channel could not be opened shows a general error from the start.
// Its status text says communication is lost, as for a device that stopped
// answering, so every page and viewer shows it, not only the event log.
void MarkChannelFailed(bool (*kindMatches)(uint8_t)) {
  for (SMDevice* s : SM_DEV) {
    if (s == nullptr || s->Name[0] == '\0' || !kindMatches(s->ConnectionKind)) continue;
    ShowLost(s, "! General error !", StatusTexts[kCommLostStatusText - 80]);
  }
}

// The language texts of a connection kind this daemon never polls (a modem
// line, SNMP): the status text and the event-log text; both 0 for a kind it polls.
struct NotPolledTexts {
  int status;
  int log;
};

NotPolledTexts NotPolledTextsOf(uint8_t kind) {
  switch (kind) {
    case 1: return {235, 237};
    case 2: return {236, 238};
    default: return {0, 0};
  }
}

// Such a device would otherwise keep the empty state of a healthy UPS for
// ever: it shows communication lost from the start with its reason as status
// text, and the event log names it once.
void MarkNotPolled() {
  for (SMDevice* s : SM_DEV) {
    if (s == nullptr || s->Name[0] == '\0') continue;
    const NotPolledTexts texts = NotPolledTextsOf(s->ConnectionKind);
    if (texts.status == 0) continue;
    ShowLost(s, "! Not polled !", LangText(texts.status));
    char name[sizeof s->Name + 1];
    FIELD_TO_STRING(s->Name, name);
    char line[kEventLogTextMax];
    snprintf(line, sizeof line, "%s: %s", name, LangText(texts.log));
    WriteEventLog(line, 99, 0);
  }
}

}  // namespace

uint16_t LineSpeedFromType(const UpsConfig& ups) {
  char c = static_cast<char>(toupper(static_cast<unsigned char>(ups.Type[6])));
  switch (c) {
    case '1': return 1200;
    case '2': return 2400;
    case '4': return 4800;
    default: return 9600;
  }
}

int InitDevices() {
  // SMS work in every build (from the main loop in the single-threaded one).
  StartupReport(BuildOptions{false, true, true, KV_WITH_THREADS != 0, KV_WITH_USB != 0, false});
  StartGate.store(false);
  Connections = ConnectionCounts{0, 0, 0};
  SMHeader->ShutdownCountdown = 0xFFFF;
  SMHeader->ShutdownConfigured = 0;
  SMHeader->EventLogOn = INI.System.EventLog;
  SMHeader->RemotePollPeriod = INI.Network.CheckRate;
  if (INI.System.EnabledGroups == 0) {
    INI.System.DeviceActions = 0;
    INI.System.DisableShutdownForSingleUPS = 0;
  }
  DebugMessage("\n\r");
  for (int i = 0; i < kMaxDevices; ++i) {
    SMDevice& s = *SM_DEV[i];
    const UpsConfig& u = INI.Ups[i];
    // Nothing is known of a device before its first answer. A segment left by
    // a daemon that died still holds the state it last saw (on battery, low);
    // taken as this start's state, it would be reported at once and then
    // "return" as soon as an answer without status characters decoded.
    memset(&s, 0, sizeof s);
    if (u.Name[0] == '\0') continue;
    FillSlot(s, u);
    switch (s.ConnectionKind) {
      case 0: TakeSerialSettings(u, false); ++Connections.local; break;
      case 1: TakeSerialSettings(u, true); ++Connections.local; break;
      case 2: ++Connections.snmp; break;
      case 3: case 4: case 5: ++Connections.network; break;
      default: break;
    }
    if (u.SystemShutdown) SMHeader->ShutdownConfigured = 1;
    TraceDevice(s);
    if (Steps.initDeviceJobs) Steps.initDeviceJobs(i);
  }
  DebugMessage("\n\r");
  if (Connections.local > 0) {
    int rc = Steps.openSerialPort ? Steps.openSerialPort() : 1;
    if (rc != 0) {
      WriteEventLog(LangText(25), 99, 0);
      MarkChannelFailed([](uint8_t kind) { return kind == 0 || kind == 1; });
    }
  }
  DebugMessage("\n\r");
  uint16_t port = EffectivePort(INI);
  SMHeader->PassivePort = port;
  SMHeader->ActivePort = 0;  // the network layer puts the client port it bound here
  // Without a UDP layer in this program, network devices have no channel.
  int net = Steps.openNetwork ? Steps.openNetwork() : (Connections.network > 0 ? 1 : 0);
  if (net != 0) {
    DebugMessage("\n\rTCP/IP error: Maybe different Korvanix running on machine! ");
    WriteEventLog(LangText(26), 99, 0);
    MarkChannelFailed([](uint8_t kind) { return kind >= 3 && kind <= 5; });
  }
  // Last: whatever became of the line, such a device is lost because it is never asked.
  MarkNotPolled();
  DebugMessage("\n\r");
  if (DM) SleepSeconds(1);
  StartGate.store(true);
  return 0;
}

void CloseDevices() {
  for (SMDevice* s : SM_DEV)
    if (s != nullptr) s->DataValid = 0;
  if (Steps.closeSerialPort) Steps.closeSerialPort();
  if (Steps.closeGsm) Steps.closeGsm();
}

#include "ini/ini_store.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "ini/ini_names.h"

namespace {

enum FieldType : uint8_t { kNone = 0, kText, kNumber };

struct FieldDesc {
  uint32_t offset;  // from the start of the record the section selects
  uint8_t type;
  uint16_t width;  // bytes: text width, or 1/2 for numbers
};

constexpr FieldDesc MakeField(size_t offset, size_t width, bool isText) {
  return FieldDesc{static_cast<uint32_t>(offset), static_cast<uint8_t>(isText ? kText : kNumber),
                   static_cast<uint16_t>(width)};
}

#define FLD(T, m)                                   \
  MakeField(offsetof(T, m), sizeof(std::declval<T&>().m), \
            std::is_array<decltype(std::declval<T&>().m)>::value)
#define NOFIELD FieldDesc{0, kNone, 0}

using I = IniStructure;
const FieldDesc kSystemFields[] = {
    FLD(I, System.Name), FLD(I, System.Location), FLD(I, System.Contact), FLD(I, System.Language),
    FLD(I, System.EventLog), FLD(I, System.DataLog), FLD(I, System.DataLogRate),
    FLD(I, System.DataLogMin), FLD(I, System.DataLogMax), FLD(I, System.IgnoreMouseMove),
    FLD(I, System.EnabledGroups), FLD(I, System.DeviceActions), FLD(I, System.LostCommRaiseAlarm),
    FLD(I, System.DisableShutdownForSingleUPS), FLD(I, System.AutoClose),
    FLD(I, System.DisableJobs), FLD(I, System.IgnoreRemoteUPSCommands), FLD(I, System.OEMMode),
    FLD(I, System.DebugMode), FLD(I, System.PasswordProtection), FLD(I, System.ShutdownType),
    FLD(I, System.HibernateSupport), FLD(I, System.DebugLog), FLD(I, System.DelayOfAlarm),
    FLD(I, Network.DelayApplication), FLD(I, Network.Nodemon), FLD(I, System.Tooltip)};
const FieldDesc kSerialFields[] = {FLD(I, Serial.Device), FLD(I, Serial.Baudrate),
                                   FLD(I, Serial.Bits),   FLD(I, Serial.Stop),
                                   FLD(I, Serial.Parity), FLD(I, Serial.CheckRate)};
const FieldDesc kNetworkFields[] = {
    FLD(I, Network.CheckRate), FLD(I, Network.Server), FLD(I, Network.Port),
    FLD(I, Network.SNMP), FLD(I, Network.HTTP), FLD(I, Network.HTTPPath),
    FLD(I, Network.RemoteIPAddress), FLD(I, Network.RemoteDevice),
    FLD(I, Network.RemoteConnection), FLD(I, Network.RemoteAutoStart)};
const FieldDesc kEmailConfigFields[] = {
    FLD(I, EmailConfig.Allowed), FLD(I, EmailConfig.Server), FLD(I, EmailConfig.Domain),
    FLD(I, EmailConfig.Port), FLD(I, EmailConfig.Name), FLD(I, EmailConfig.Address),
    FLD(I, EmailConfig.Timeout), FLD(I, EmailConfig.Subject), FLD(I, EmailConfig.AuthAllowed),
    FLD(I, EmailConfig.Login), FLD(I, EmailConfig.Password), FLD(I, EmailConfig.Crypto)};
const FieldDesc kSmsConfigFields[] = {FLD(I, SMSConfig.Allowed), FLD(I, SMSConfig.Port),
                                      FLD(I, SMSConfig.SMSCentre), FLD(I, SMSConfig.Type)};
const FieldDesc kModemConfigFields[] = {
    FLD(I, ModemConfig.Allowed), FLD(I, ModemConfig.Port), FLD(I, ModemConfig.Number1),
    FLD(I, ModemConfig.Number2), FLD(I, ModemConfig.Repeat), FLD(I, ModemConfig.Delay),
    FLD(I, ModemConfig.InitString), FLD(I, ModemConfig.DialString),
    FLD(I, ModemConfig.IncommingAllowed)};
const FieldDesc kMessConfigFields[] = {FLD(I, MessConfig.Type)};
const FieldDesc kEmailFields[] = {FLD(EmailRecipient, Name), FLD(EmailRecipient, EmailAddress)};
const FieldDesc kSmsFields[] = {FLD(SmsRecipient, Name), FLD(SmsRecipient, TelNumber)};
const FieldDesc kScheduleFields[] = {FLD(ScheduleEntry, Data)};
const FieldDesc kMessFields[] = {FLD(MessRecipient, Name)};
const FieldDesc kUpsFields[] = {
    FLD(UpsConfig, Name), FLD(UpsConfig, Type), FLD(UpsConfig, Serial),
    FLD(UpsConfig, Connection), FLD(UpsConfig, Port), FLD(UpsConfig, Address),
    FLD(UpsConfig, IPAddress), FLD(UpsConfig, Device), FLD(UpsConfig, Message),
    FLD(UpsConfig, MessageDelay), FLD(UpsConfig, MessageRate), FLD(UpsConfig, MessageType),
    FLD(UpsConfig, SystemShutdown), FLD(UpsConfig, SystemShutDelayAllow),
    FLD(UpsConfig, SystemShutLeadAllow), FLD(UpsConfig, SystemShutdownDelay),
    FLD(UpsConfig, SystemShutdownLead), FLD(UpsConfig, UPSShutdown),
    FLD(UpsConfig, UPSShutdownDelay), FLD(UpsConfig, UPSReboot), FLD(UpsConfig, Password),
    FLD(UpsConfig, HaveSensor), FLD(UpsConfig, RTGConnTime), FLD(UpsConfig, RTGTimeout),
    FLD(UpsConfig, SNMPGetComm), FLD(UpsConfig, SNMPSetComm)};
const FieldDesc kJobFields[] = {
    FLD(JobRecord, Log), FLD(JobRecord, LogDelay), FLD(JobRecord, Execute),
    FLD(JobRecord, ExecuteDelay), FLD(JobRecord, ExecuteInterval), FLD(JobRecord, File),
    FLD(JobRecord, LocalMessage), FLD(JobRecord, LocalMessageDelay),
    FLD(JobRecord, LocalMessageInterval), FLD(JobRecord, NetMessage),
    FLD(JobRecord, NetMessageDelay), FLD(JobRecord, NetMessageInterval), FLD(JobRecord, Shutdown),
    FLD(JobRecord, ShutdownDelay), FLD(JobRecord, Email), FLD(JobRecord, EmailDelay),
    FLD(JobRecord, SMS), FLD(JobRecord, SMSDelay), FLD(JobRecord, Call), FLD(JobRecord, CallDelay),
    FLD(JobRecord, Fax), FLD(JobRecord, FaxDelay), FLD(JobRecord, Voice),
    FLD(JobRecord, VoiceDelay), FLD(JobRecord, Message), FLD(JobRecord, FileParameter)};
constexpr int kJobShutdownSlot = 12;
const FieldDesc kCommonFields[] = {
    FLD(GroupConfig, Name), FLD(GroupConfig, AllowedBatteryShutdown),
    FLD(GroupConfig, AllowedSystemShutdown), FLD(GroupConfig, AllowedUPSShutdown),
    FLD(GroupConfig, AllowedUPSReboot), FLD(GroupConfig, BatteryRuntimeShutdown),
    FLD(GroupConfig, SystemShutdownDelay), FLD(GroupConfig, UPSShutdownDelay),
    FLD(GroupConfig, RedundancyLevel)};
const FieldDesc kSensorFields[] = {
    FLD(SensorConfig, Name), FLD(SensorConfig, SensorType), FLD(SensorConfig, IndexUPS),
    FLD(SensorConfig, IndexSensor), FLD(SensorConfig, HumThrUp), FLD(SensorConfig, HumThrDown),
    FLD(SensorConfig, TempThrUp), FLD(SensorConfig, TempThrDown),
    FLD(SensorConfig, DgInputNormalOpen), FLD(SensorConfig, DgOutputEnableUps),
    FLD(SensorConfig, DgOutputUps), FLD(SensorConfig, DgOutputEnableSensor),
    FLD(SensorConfig, DgOutputSensor)};
const FieldDesc kModularFields[] = {FLD(ModularConfig, Name), MakeField(offsetof(ModularConfig, BPUIndex), 2, false),
                                    MakeField(offsetof(ModularConfig, BPUIndex) + 2, 2, false),
                                    MakeField(offsetof(ModularConfig, BPUIndex) + 4, 2, false),
                                    MakeField(offsetof(ModularConfig, BPUIndex) + 6, 2, false)};

template <size_t N>
FieldDesc Pick(const FieldDesc (&table)[N], int slot) {
  return (slot >= 0 && static_cast<size_t>(slot) < N) ? table[slot] : NOFIELD;
}

// Member k of a group, and the fields of a group event: types, priorities, job.
FieldDesc GroupMemberField(int slot) {
  if (slot < 0 || slot >= kGroupMembers) return NOFIELD;
  return MakeField(offsetof(GroupConfig, Members) + 2 * static_cast<size_t>(slot), 2, false);
}

FieldDesc GroupEventField(int slot) {
  if (slot < 0) return NOFIELD;
  if (slot < 6) return MakeField(offsetof(GroupEventRecord, Type) + 2 * static_cast<size_t>(slot), 2, false);
  if (slot < 12)
    return MakeField(offsetof(GroupEventRecord, Priority) + 2 * static_cast<size_t>(slot - 6), 2, false);
  FieldDesc f = Pick(kJobFields, slot - 12);
  if (f.type != kNone) f.offset += static_cast<uint32_t>(offsetof(GroupEventRecord, Job));
  return f;
}

JobRecord* JobTable(IniStructure& ini, int kind, int* count) {
  switch (kind) {
    case kIniJobs: *count = kJobsUps; return ini.Jobs;
    case kIniJobsSTS: *count = kJobsSTS; return ini.JobsSTS;
    case kIniJobsJQW: *count = kJobsJQW; return ini.JobsJQW;
    case kIniJobsKZD: *count = kJobsKZD; return ini.JobsKZD;
    default: *count = 0; return nullptr;
  }
}

// Only the shutdown-capable events of jobs.ini and jobsKZD.ini may carry a
// Shutdown action: job 0 and the even jobs from 6 on.
bool JobMayShutdown(int kind, int job) {
  if (kind != kIniJobs && kind != kIniJobsKZD) return false;
  return job == 0 || (job >= 6 && job % 2 == 0);
}

// Finds the record base and the field for a triple; false when it names no field.
bool Resolve(IniStructure& ini, int kind, int section, int slot, int group, unsigned char** base,
             FieldDesc* field) {
  unsigned char* whole = reinterpret_cast<unsigned char*>(&ini);
  *field = NOFIELD;
  *base = nullptr;
  switch (kind) {
    case kIniDravel:
      switch (IniKeyGroup(kind, section)) {
        case 0: *field = Pick(kSystemFields, slot); *base = whole; break;
        case 1: *field = Pick(kSerialFields, slot); *base = whole; break;
        case 2: *field = Pick(kNetworkFields, slot); *base = whole; break;
        case 3: *field = Pick(kEmailConfigFields, slot); *base = whole; break;
        case 4: *field = Pick(kSmsConfigFields, slot); *base = whole; break;
        case 5: *field = Pick(kModemConfigFields, slot); *base = whole; break;
        case 6:
          *field = Pick(kEmailFields, slot);
          *base = reinterpret_cast<unsigned char*>(&ini.EmailRecipients[section - kSecEmail0]);
          break;
        case 7:
          *field = Pick(kSmsFields, slot);
          *base = reinterpret_cast<unsigned char*>(&ini.SmsRecipients[section - kSecSMS0]);
          break;
        case 8:  // Schedule_16 .. Schedule_19 have no record
          if (section - kSecSchedule0 >= kMaxSchedules) return false;
          *field = Pick(kScheduleFields, slot);
          *base = reinterpret_cast<unsigned char*>(&ini.Schedules[section - kSecSchedule0]);
          break;
        case 9:
          *field = Pick(kMessFields, slot);
          *base = reinterpret_cast<unsigned char*>(&ini.MessRecipients[section - kSecMess0]);
          break;
        case 10:  // UPS_16 .. UPS_31 have no record
          if (section - kSecUPS0 >= kMaxDevices) return false;
          *field = Pick(kUpsFields, slot);
          *base = reinterpret_cast<unsigned char*>(&ini.Ups[section - kSecUPS0]);
          break;
        case 11: *field = Pick(kMessConfigFields, slot); *base = whole; break;
        default: return false;
      }
      break;
    case kIniJobs:
    case kIniJobsSTS:
    case kIniJobsJQW:
    case kIniJobsKZD: {
      int count = 0;
      JobRecord* table = JobTable(ini, kind, &count);
      if (table == nullptr || section < 0 || section >= count) return false;
      *field = Pick(kJobFields, slot);
      *base = reinterpret_cast<unsigned char*>(&table[section]);
      break;
    }
    case kIniGroup: {
      if (group < 0 || group >= kMaxGroups) return false;
      GroupConfig& g = ini.Groups[group];
      if (section == kSecCommon) {
        *field = Pick(kCommonFields, slot);
        *base = reinterpret_cast<unsigned char*>(&g);
      } else if (section == kSecGroupUPS) {
        *field = GroupMemberField(slot);
        *base = reinterpret_cast<unsigned char*>(&g);
      } else if (section >= kSecEvent0 && section < kSecEvent0 + kGroupEvents) {
        *field = GroupEventField(slot);
        *base = reinterpret_cast<unsigned char*>(&g.Events[section - kSecEvent0]);
      }
      break;
    }
    case kIniSensor:
      if (section < 0 || section >= kMaxSensors) return false;
      *field = Pick(kSensorFields, slot);
      *base = reinterpret_cast<unsigned char*>(&ini.Sensors[section]);
      break;
    case kIniModular:
      if (section < 0 || section >= kMaxModular) return false;
      *field = Pick(kModularFields, slot);
      *base = reinterpret_cast<unsigned char*>(&ini.Modular[section]);
      break;
    default:
      return false;
  }
  return field->type != kNone && *base != nullptr;
}

}  // namespace

uint32_t ParseIniNumber(const char* value) {
  if (value == nullptr) return 0;
  const char* p = value;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Wrapping arithmetic keeps the low bits exact however long the number is.
  uint32_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  return negative ? 0u - v : v;
}

void SetIniValue(IniStructure& ini, int kind, int section, int slot, int group, const char* value) {
  unsigned char* base = nullptr;
  FieldDesc f{};
  if (!Resolve(ini, kind, section, slot, group, &base, &f)) return;
  unsigned char* dst = base + f.offset;
  if (f.type == kText) {
    StoreField(reinterpret_cast<char*>(dst), f.width, value);
    return;
  }
  uint32_t v = ParseIniNumber(value);
  if (kind != kIniGroup && slot == kJobShutdownSlot && kind != kIniDravel && kind != kIniSensor &&
      kind != kIniModular && !JobMayShutdown(kind, section))
    v = 0;
  if (f.width == 1) {
    dst[0] = static_cast<uint8_t>(v);
  } else {
    uint16_t w = static_cast<uint16_t>(v);
    memcpy(dst, &w, sizeof w);
  }
}

bool GetIniField(IniStructure& ini, int kind, int section, int slot, int group, IniField* out) {
  if (out == nullptr) return false;
  *out = IniField{nullptr, false, 0};
  unsigned char* base = nullptr;
  FieldDesc f{};
  if (!Resolve(ini, kind, section, slot, group, &base, &f)) return false;
  *out = IniField{base + f.offset, f.type == kText, f.width};
  return true;
}

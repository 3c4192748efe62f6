/*
 * Leads from a file kind, section index and key name to the bytes of the configuration image that
 * hold the value. Constant tables list each file's section families, each family's key rows and a
 * function that picks the record a section fills. Callers take that record from IniSectionRecord
 * and add the offset of a row from IniSectionKeys, which IniKeySlot finds by name. FamilyOf and
 * Names both derive section indexes from the order of the families, so reordering a table changes
 * what the indexes mean.
 */
#include "ini/ini_keys.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

#include "ini/ini_image.h"

namespace {

// The offset needs 32 bits: EmailConfig lies behind the groups, whose events alone take 10 x 64 x
// 570 = 364800 bytes, more than 16 bits can count.
constexpr IniKey MakeKey(const char* name, size_t offset, size_t width, bool isText) {
  return IniKey{name, static_cast<uint32_t>(offset),
                static_cast<uint8_t>(isText ? kIniText : kIniNumber),
                static_cast<uint16_t>(width)};
}

// A key named name that fills member m of record type T: text when the member
// is a character array, else an unsigned number of its size.
#define KEY(name, T, m)                                          \
  MakeKey(name, offsetof(T, m), sizeof(std::declval<T&>().m),    \
          std::is_array<std::remove_reference_t<decltype(std::declval<T&>().m)>>::value)

using I = IniStructure;
// Offsets here count from the start of the whole image, which lets two rows reach into the network
// block. The section must therefore take its record from WholeImage.
const IniKey kSystemKeys[] = {
    KEY("Name", I, System.Name),
    KEY("Location", I, System.Location),
    KEY("Contact", I, System.Contact),
    KEY("Language", I, System.Language),
    KEY("EventLog", I, System.EventLog),
    KEY("DataLog", I, System.DataLog),
    KEY("DataLogRate", I, System.DataLogRate),
    KEY("DataLogMin", I, System.DataLogMin),
    KEY("DataLogMax", I, System.DataLogMax),
    KEY("IgnoreMouseMove", I, System.IgnoreMouseMove),
    KEY("EnabledGroups", I, System.EnabledGroups),
    KEY("DeviceActions", I, System.DeviceActions),
    KEY("LostCommRaiseAlarm", I, System.LostCommRaiseAlarm),
    KEY("DisableShutdownForSingleUPS", I, System.DisableShutdownForSingleUPS),
    KEY("AutoClose", I, System.AutoClose),
    KEY("DisableJobs", I, System.DisableJobs),
    KEY("IgnoreRemoteUPSCommands", I, System.IgnoreRemoteUPSCommands),
    KEY("OEMMode", I, System.OEMMode),
    KEY("DebugMode", I, System.DebugMode),
    KEY("PasswordProtection", I, System.PasswordProtection),
    KEY("ShutdownType", I, System.ShutdownType),
    KEY("HibernateSupport", I, System.HibernateSupport),
    KEY("DebugLog", I, System.DebugLog),
    KEY("DelayOfAlarm", I, System.DelayOfAlarm),
    KEY("DelayApplication", I, Network.DelayApplication),  // kept in the network block
    KEY("Nodemon", I, Network.Nodemon),                    // kept in the network block
    KEY("Tooltip", I, System.Tooltip),
};
const IniKey kSerialKeys[] = {
    KEY("Device", I, Serial.Device), KEY("Baudrate", I, Serial.Baudrate),
    KEY("Bits", I, Serial.Bits),     KEY("Stop", I, Serial.Stop),
    KEY("Parity", I, Serial.Parity), KEY("CheckRate", I, Serial.CheckRate),
};
const IniKey kNetworkKeys[] = {
    KEY("CheckRate", I, Network.CheckRate),
    KEY("Server", I, Network.Server),
    KEY("Port", I, Network.Port),
    KEY("SNMP", I, Network.SNMP),
    KEY("HTTP", I, Network.HTTP),
    KEY("HTTPPath", I, Network.HTTPPath),
    KEY("RemoteIPAddress", I, Network.RemoteIPAddress),
    KEY("RemoteDevice", I, Network.RemoteDevice),
    KEY("RemoteConnection", I, Network.RemoteConnection),
    KEY("RemoteAutoStart", I, Network.RemoteAutoStart),
};
const IniKey kEmailConfigKeys[] = {
    KEY("Allowed", I, EmailConfig.Allowed),
    KEY("Server", I, EmailConfig.Server),
    KEY("Domain", I, EmailConfig.Domain),
    KEY("Port", I, EmailConfig.Port),
    KEY("Name", I, EmailConfig.Name),
    KEY("Address", I, EmailConfig.Address),
    KEY("Timeout", I, EmailConfig.Timeout),
    KEY("Subject", I, EmailConfig.Subject),
    KEY("AuthAllowed", I, EmailConfig.AuthAllowed),
    KEY("Login", I, EmailConfig.Login),
    KEY("Password", I, EmailConfig.Password),
    KEY("Crypto", I, EmailConfig.Crypto),
};
const IniKey kSmsConfigKeys[] = {
    KEY("Allowed", I, SMSConfig.Allowed),
    KEY("Port", I, SMSConfig.Port),
    KEY("SMSCentre", I, SMSConfig.SMSCentre),
    KEY("Type", I, SMSConfig.Type),
};
const IniKey kModemConfigKeys[] = {
    KEY("Allowed", I, ModemConfig.Allowed),
    KEY("Port", I, ModemConfig.Port),
    KEY("Number1", I, ModemConfig.Number1),
    KEY("Number2", I, ModemConfig.Number2),
    KEY("Repeat", I, ModemConfig.Repeat),
    KEY("Delay", I, ModemConfig.Delay),
    KEY("InitString", I, ModemConfig.InitString),
    KEY("DialString", I, ModemConfig.DialString),
    KEY("IncommingAllowed", I, ModemConfig.IncommingAllowed),
};
const IniKey kMessConfigKeys[] = {KEY("Type", I, MessConfig.Type)};
// Offsets count from one EmailRecipient, so the same rows serve Email_00 to Email_09.
const IniKey kEmailKeys[] = {
    KEY("Name", EmailRecipient, Name),
    KEY("EmailAddress", EmailRecipient, EmailAddress),
};
const IniKey kSmsKeys[] = {
    KEY("Name", SmsRecipient, Name),
    KEY("TelNumber", SmsRecipient, TelNumber),
};
// Time, UpsIndex, Action and the other fields have no key, so storing through this list leaves
// them unchanged.
const IniKey kScheduleKeys[] = {KEY("Data", ScheduleEntry, Data)};
const IniKey kMessKeys[] = {KEY("Name", MessRecipient, Name)};
const IniKey kUpsKeys[] = {
    KEY("Name", UpsConfig, Name),
    KEY("Type", UpsConfig, Type),
    KEY("Serial", UpsConfig, Serial),
    KEY("Connection", UpsConfig, Connection),
    KEY("Port", UpsConfig, Port),
    KEY("Address", UpsConfig, Address),
    KEY("IPAddress", UpsConfig, IPAddress),
    KEY("Device", UpsConfig, Device),
    KEY("Message", UpsConfig, Message),
    KEY("MessageDelay", UpsConfig, MessageDelay),
    KEY("MessageRate", UpsConfig, MessageRate),
    KEY("MessageType", UpsConfig, MessageType),
    KEY("SystemShutdown", UpsConfig, SystemShutdown),
    KEY("SystemShutDelayAllow", UpsConfig, SystemShutDelayAllow),
    KEY("SystemShutLeadAllow", UpsConfig, SystemShutLeadAllow),
    KEY("SystemShutdownDelay", UpsConfig, SystemShutdownDelay),
    KEY("SystemShutdownLead", UpsConfig, SystemShutdownLead),
    KEY("UPSShutdown", UpsConfig, UPSShutdown),
    KEY("UPSShutdownDelay", UpsConfig, UPSShutdownDelay),
    KEY("UPSReboot", UpsConfig, UPSReboot),
    KEY("Password", UpsConfig, Password),
    KEY("HaveSensor", UpsConfig, HaveSensor),
    KEY("RTGConnTime", UpsConfig, RTGConnTime),
    KEY("RTGTimeout", UpsConfig, RTGTimeout),
    KEY("SNMPGetComm", UpsConfig, SNMPGetComm),
    KEY("SNMPSetComm", UpsConfig, SNMPSetComm),
};

// The keys of a job, in the job files and inside each group event alike; the
// key is named as the member it fills.
#define JOB_KEYS(ROW)                                                                     \
  ROW(Log) ROW(LogDelay) ROW(Execute) ROW(ExecuteDelay) ROW(ExecuteInterval) ROW(File)    \
  ROW(LocalMessage) ROW(LocalMessageDelay) ROW(LocalMessageInterval) ROW(NetMessage)      \
  ROW(NetMessageDelay) ROW(NetMessageInterval) ROW(Shutdown) ROW(ShutdownDelay) ROW(Email) \
  ROW(EmailDelay) ROW(SMS) ROW(SMSDelay) ROW(Call) ROW(CallDelay) ROW(Fax) ROW(FaxDelay)  \
  ROW(Voice) ROW(VoiceDelay) ROW(Message) ROW(FileParameter)
// The key's name is the member's own name, so renaming a member changes the key in the files. The
// comma separates the expanded rows.
#define JOB_FILE_KEY(m) KEY(#m, JobRecord, m),
// Same names, but offsets count from the event record, where the job starts at 24: File is at 10
// in a job and at 34 here.
#define EVENT_JOB_KEY(m) KEY(#m, GroupEventRecord, Job.m),

const IniKey kJobKeys[] = {JOB_KEYS(JOB_FILE_KEY)};
// Keys are numbered from 1 and the arrays from 0. These 12 rows precede the 26 of the job, so Log
// has slot 12 here and slot 0 in a job file.
const IniKey kGroupEventKeys[] = {
    KEY("Type1", GroupEventRecord, Type[0]),
    KEY("Type2", GroupEventRecord, Type[1]),
    KEY("Type3", GroupEventRecord, Type[2]),
    KEY("Type4", GroupEventRecord, Type[3]),
    KEY("Type5", GroupEventRecord, Type[4]),
    KEY("Type6", GroupEventRecord, Type[5]),
    KEY("Priority1", GroupEventRecord, Priority[0]),
    KEY("Priority2", GroupEventRecord, Priority[1]),
    KEY("Priority3", GroupEventRecord, Priority[2]),
    KEY("Priority4", GroupEventRecord, Priority[3]),
    KEY("Priority5", GroupEventRecord, Priority[4]),
    KEY("Priority6", GroupEventRecord, Priority[5]),
    JOB_KEYS(EVENT_JOB_KEY)};
// Members and Events are missing here because [UPS] and [Event_nn] fill them in the same
// GroupConfig.
const IniKey kCommonKeys[] = {
    KEY("Name", GroupConfig, Name),
    KEY("AllowedBatteryShutdown", GroupConfig, AllowedBatteryShutdown),
    KEY("AllowedSystemShutdown", GroupConfig, AllowedSystemShutdown),
    KEY("AllowedUPSShutdown", GroupConfig, AllowedUPSShutdown),
    KEY("AllowedUPSReboot", GroupConfig, AllowedUPSReboot),
    KEY("BatteryRuntimeShutdown", GroupConfig, BatteryRuntimeShutdown),
    KEY("SystemShutdownDelay", GroupConfig, SystemShutdownDelay),
    KEY("UPSShutdownDelay", GroupConfig, UPSShutdownDelay),
    KEY("RedundancyLevel", GroupConfig, RedundancyLevel),
};
// The members of a group; the writer numbers them without gaps.
const IniKey kGroupMemberKeys[] = {
    KEY("UPS_00", GroupConfig, Members[0]), KEY("UPS_01", GroupConfig, Members[1]),
    KEY("UPS_02", GroupConfig, Members[2]), KEY("UPS_03", GroupConfig, Members[3]),
    KEY("UPS_04", GroupConfig, Members[4]), KEY("UPS_05", GroupConfig, Members[5]),
    KEY("UPS_06", GroupConfig, Members[6]), KEY("UPS_07", GroupConfig, Members[7]),
};
// A member without a row could not be reached by any key, so the build stops if the two differ.
static_assert(sizeof kGroupMemberKeys / sizeof kGroupMemberKeys[0] == kGroupMembers,
              "one key per group member");
const IniKey kSensorKeys[] = {
    KEY("Name", SensorConfig, Name),
    KEY("SensorType", SensorConfig, SensorType),
    KEY("IndexUPS", SensorConfig, IndexUPS),
    KEY("IndexSensor", SensorConfig, IndexSensor),
    KEY("HumThrUp", SensorConfig, HumThrUp),
    KEY("HumThrDown", SensorConfig, HumThrDown),
    KEY("TempThrUp", SensorConfig, TempThrUp),
    KEY("TempThrDown", SensorConfig, TempThrDown),
    KEY("DgInputNormalOpen", SensorConfig, DgInputNormalOpen),
    KEY("DgOutputEnableUps", SensorConfig, DgOutputEnableUps),
    KEY("DgOutputUps", SensorConfig, DgOutputUps),
    KEY("DgOutputEnableSensor", SensorConfig, DgOutputEnableSensor),
    KEY("DgOutputSensor", SensorConfig, DgOutputSensor),
};
const IniKey kModularKeys[] = {
    KEY("Name", ModularConfig, Name),
    KEY("BPUIndex1", ModularConfig, BPUIndex[0]),
    KEY("BPUIndex2", ModularConfig, BPUIndex[1]),
    KEY("BPUIndex3", ModularConfig, BPUIndex[2]),
    KEY("BPUIndex4", ModularConfig, BPUIndex[3]),
};
static_assert(sizeof kModularKeys / sizeof kModularKeys[0] == 5, "one key per cabinet");

// N comes from the array's type, so a row added to a list is counted without changing a constant.
template <size_t N>
constexpr IniKeyList Keys(const IniKey (&keys)[N]) {
  return IniKeyList{keys, static_cast<int>(N)};
}

template <typename T>
unsigned char* Bytes(T* record) {
  return reinterpret_cast<unsigned char*>(record);
}

// Record n of an array of the image; nullptr when it has no such record.
template <typename T, size_t N>
unsigned char* Slot(T (&records)[N], int n) {
  // Ups has 16 records: n 15 gives the last one, n 16 gives nullptr.
  return (n >= 0 && static_cast<size_t>(n) < N) ? Bytes(&records[n]) : nullptr;
}

using RecordOf = unsigned char* (*)(IniStructure& ini, int index, int group);

// A section, or a numbered family of sections name_00, name_01, ...: the keys
// of each and the record that section n of the family fills.
struct SectionFamily {
  const char* name;  // the section's name, or the prefix of the numbered ones
  int count;         // 0 for a single section
  IniKeyList keys;
  // group matters only for group files. The result may be nullptr for a section that has a name
  // and keys.
  RecordOf record;
};

// Ignores both indexes. It fits only key lists whose offsets count from IniStructure; with a list
// made for one record, values would land at the front of the image.
unsigned char* WholeImage(IniStructure& ini, int, int) { return Bytes(&ini); }

// dravel.ini: the order fixes the section indexes of DravelSection.
const SectionFamily kDravelSections[] = {
    {"System", 0, Keys(kSystemKeys), WholeImage},
    {"Serial", 0, Keys(kSerialKeys), WholeImage},
    {"Network", 0, Keys(kNetworkKeys), WholeImage},
    {"EmailConfig", 0, Keys(kEmailConfigKeys), WholeImage},
    {"SMSConfig", 0, Keys(kSmsConfigKeys), WholeImage},
    {"ModemConfig", 0, Keys(kModemConfigKeys), WholeImage},
    {"Email", 10, Keys(kEmailKeys),
     [](IniStructure& i, int n, int) { return Slot(i.EmailRecipients, n); }},
    {"SMS", 10, Keys(kSmsKeys),
     [](IniStructure& i, int n, int) { return Slot(i.SmsRecipients, n); }},
    // Schedule_16 .. Schedule_19 and UPS_16 .. UPS_31 are named but have no record.
    {"Schedule", 20, Keys(kScheduleKeys),
     [](IniStructure& i, int n, int) { return Slot(i.Schedules, n); }},
    {"Mess", 10, Keys(kMessKeys),
     [](IniStructure& i, int n, int) { return Slot(i.MessRecipients, n); }},
    {"UPS", 32, Keys(kUpsKeys), [](IniStructure& i, int n, int) { return Slot(i.Ups, n); }},
    {"MessConfig", 0, Keys(kMessConfigKeys), WholeImage},
};

// [Common] and [UPS] fill the same GroupConfig and differ only in their keys.
unsigned char* GroupRecord(IniStructure& i, int, int g) { return Slot(i.Groups, g); }
// The order must match GroupSection. Events start at index 2, so Event_63 is section 65.
const SectionFamily kGroupSections[] = {
    {"Common", 0, Keys(kCommonKeys), GroupRecord},
    {"UPS", 0, Keys(kGroupMemberKeys), GroupRecord},
    {"Event", kGroupEvents, Keys(kGroupEventKeys),
     [](IniStructure& i, int n, int g) {
       // Slot checks n only, so g has to be checked before it indexes Groups.
       return (g >= 0 && g < kMaxGroups) ? Slot(i.Groups[g].Events, n) : nullptr;
     }},
};

// The four job files share one key list. Each count is the constant that sizes its array, so every
// named job has a record.
const SectionFamily kJobsSections[] = {
    {"Job", kJobsUps, Keys(kJobKeys), [](IniStructure& i, int n, int) { return Slot(i.Jobs, n); }}};
const SectionFamily kJobsSTSSections[] = {
    {"Job", kJobsSTS, Keys(kJobKeys),
     [](IniStructure& i, int n, int) { return Slot(i.JobsSTS, n); }}};
const SectionFamily kJobsJQWSections[] = {
    {"Job", kJobsJQW, Keys(kJobKeys),
     [](IniStructure& i, int n, int) { return Slot(i.JobsJQW, n); }}};
const SectionFamily kJobsKZDSections[] = {
    {"Job", kJobsKZD, Keys(kJobKeys),
     [](IniStructure& i, int n, int) { return Slot(i.JobsKZD, n); }}};
const SectionFamily kSensorSections[] = {
    {"Sensor", kMaxSensors, Keys(kSensorKeys),
     [](IniStructure& i, int n, int) { return Slot(i.Sensors, n); }}};
const SectionFamily kModularSections[] = {
    {"Mod", kMaxModular, Keys(kModularKeys),
     [](IniStructure& i, int n, int) { return Slot(i.Modular, n); }}};

struct FileSections {
  const SectionFamily* families;
  int count;
};
template <size_t N>
constexpr FileSections Families(const SectionFamily (&families)[N]) {
  return FileSections{families, static_cast<int>(N)};
}

// Indexed by IniFileKind.
const FileSections kFiles[kIniKindCount] = {
    Families(kDravelSections), Families(kJobsSections),    Families(kGroupSections),
    Families(kSensorSections), Families(kJobsSTSSections), Families(kModularSections),
    Families(kJobsJQWSections), Families(kJobsKZDSections),
};

// kind reaches the public functions as a plain int and indexes kFiles and the name table, so it is
// checked before use.
bool KindOk(int kind) { return kind >= 0 && kind < kIniKindCount; }

// The family that holds section index section of a file kind, and the index
// of the section inside it; nullptr when there is none.
const SectionFamily* FamilyOf(int kind, int section, int* index) {
  // *index is left as it was here, so callers must test the pointer before using it.
  if (!KindOk(kind) || section < 0) return nullptr;
  const FileSections& file = kFiles[kind];
  // first is the index at which the current family starts. For dravel.ini section 17, the six
  // single sections take 0 to 5 and Email 6 to 15; SMS starts at 16, so the result is SMS with
  // index 1, which is SMS_01.
  int first = 0;
  for (int f = 0; f < file.count; ++f) {
    const SectionFamily& family = file.families[f];
    // A single section has count 0 yet occupies one index; taking the 0 would make it unreachable
    // and shift the sections behind it.
    int sections = family.count > 0 ? family.count : 1;
    if (section < first + sections) {
      *index = section - first;
      return &family;
    }
    first += sections;
  }
  return nullptr;
}

// The printed section names, built once from the families.
struct SectionNames {
  char names[kIniKindCount][kIniSectionSlots][kIniNameSize];
  int count[kIniKindCount];
};

// Built on the first call, once even if several threads arrive together. The table is static, so
// pointers to its names stay valid.
const SectionNames& Names() {
  static const SectionNames* table = [] {
    static SectionNames t;
    // Slots without a section keep an empty name, which IniSectionName hands out as it is.
    memset(&t, 0, sizeof t);
    for (int kind = 0; kind < kIniKindCount; ++kind) {
      for (int f = 0; f < kFiles[kind].count; ++f) {
        const SectionFamily& family = kFiles[kind].families[f];
        int sections = family.count > 0 ? family.count : 1;
        // The slot limit keeps writes inside the table. dravel.ini takes the most, 6 + 10 + 10 +
        // 20 + 10 + 32 + 1 = 89 of 120.
        for (int n = 0; n < sections && t.count[kind] < kIniSectionSlots; ++n) {
          char* out = t.names[kind][t.count[kind]++];
          // Numbers are padded to two digits, so Event with n 5 gives Event_05. snprintf ends the
          // name even if it has to cut it to 49 characters.
          if (family.count > 0)
            snprintf(out, kIniNameSize, "%s_%02d", family.name, n);
          else
            snprintf(out, kIniNameSize, "%s", family.name);
        }
      }
    }
    return &t;
  }();
  return *table;
}

}  // namespace

const char* IniSectionName(int kind, int section) {
  if (!KindOk(kind) || section < 0 || section >= kIniSectionSlots) return "";
  return Names().names[kind][section];
}

int IniSectionCount(int kind) { return KindOk(kind) ? Names().count[kind] : 0; }

// The rows are static, so the list stays valid. Schedule_16 returns its family's keys although it
// has no record, so a key alone does not prove there is a place for its value.
IniKeyList IniSectionKeys(int kind, int section) {
  int index = 0;
  const SectionFamily* family = FamilyOf(kind, section, &index);
  return family != nullptr ? family->keys : IniKeyList{nullptr, 0};
}

// Compares the names in list order, case included. The result is a position in the IniSectionKeys
// list of the same section; a section that does not exist has an empty list and gives -1 too.
int IniKeySlot(int kind, int section, const char* name, size_t len) {
  IniKeyList list = IniSectionKeys(kind, section);
  for (int k = 0; k < list.count; ++k) {
    const char* key = list.keys[k].name;
    // Comparing lengths first means name needs no terminator and memcmp stays inside both texts.
    // It also keeps Log from matching the start of LogDelay.
    if (strlen(key) == len && memcmp(key, name, len) == 0) return k;
  }
  return -1;
}

// Gives the address that the offsets of the section's keys count from. Test it before adding an
// offset: UPS_16 has keys but no record, and in group files a group outside 0 to 9 has none.
unsigned char* IniSectionRecord(IniStructure& ini, int kind, int section, int group) {
  int index = 0;
  const SectionFamily* family = FamilyOf(kind, section, &index);
  return family != nullptr ? family->record(ini, index, group) : nullptr;
}

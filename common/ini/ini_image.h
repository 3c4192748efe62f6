// The configuration image: one flat record holding every value of the INI file
// family in fixed-width fields. Every program owns one (INI); the configurators
// own a working copy (INI1) and detect changes by comparing the two byte for byte,
// so the image is always cleared before it is filled.
//
// Text fields: at most their width; a full field carries no terminator, so every
// reader takes at most the width (see bounded_text.h). Numbers: unsigned 8/16 bit.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMaxDevices = 16;
constexpr int kMaxSchedules = 16;
constexpr int kMaxGroups = 10;
constexpr int kGroupMembers = 8;
constexpr int kGroupEvents = 64;
constexpr int kMaxSensors = 32;
constexpr int kMaxModular = 10;
constexpr int kMaxRecipients = 10;
constexpr int kJobsUps = 30;  // jobs.ini
constexpr int kJobsSTS = 32;  // jobsSTS.ini
constexpr int kJobsKZD = 36;  // jobsKZD.ini
constexpr int kJobsJQW = 12;  // jobsJQW.ini
// The UPS-off delay (s) a configurator offers where none is stored: the
// command goes out before the shutdown script runs, so it covers a shutdown.
constexpr uint16_t kNewUpsOffDelay = 180;

struct SystemBlock {
  char Name[64];
  char Location[64];
  char Contact[64];
  uint8_t Language;
  uint8_t EventLog;
  uint16_t DataLog;
  uint16_t DataLogRate;
  uint16_t DataLogMin;
  uint16_t DataLogMax;
  uint8_t IgnoreMouseMove;
  uint8_t ShutdownType;
  uint8_t HibernateSupport;
  uint8_t Tooltip;
  uint8_t DelayOfAlarm;
  uint8_t EnabledGroups;
  uint8_t DeviceActions;
  uint8_t LostCommRaiseAlarm;
  uint8_t DisableShutdownForSingleUPS;
  uint8_t DebugLog;
  uint8_t AutoClose;
  uint8_t DisableJobs;
  uint8_t IgnoreRemoteUPSCommands;
  uint8_t OEMMode;
  uint8_t DebugMode;
  uint16_t PasswordProtection;
};

struct SerialBlock {
  char Device[64];
  uint16_t Baudrate;
  uint8_t Bits;
  uint8_t Stop;
  uint8_t Parity;
  uint8_t CheckRate;
};

struct NetworkBlock {
  uint8_t CheckRate;
  uint8_t Server;
  uint8_t DelayApplication;  // key of [System]
  uint8_t SNMP;
  uint16_t Port;
  uint8_t HTTP;
  uint8_t Nodemon;  // key of [System]
  char HTTPPath[256];
  char RemoteIPAddress[32];
  uint16_t RemoteDevice;
  uint8_t RemoteConnection;
  uint8_t RemoteAutoStart;
};

struct EmailRecipient {
  char Name[64];
  char EmailAddress[128];
};

struct SmsRecipient {
  char Name[64];
  char TelNumber[64];
};

struct MessRecipient {
  char Name[64];
};

struct ScheduleEntry {
  char Data[20];      // 18 hexadecimal digits as written by the configurators
  int64_t Time;       // seconds since 1970
  uint16_t UpsIndex;  // device slot
  uint8_t Action;     // 0 = unused
  uint8_t Recurrence;
  uint8_t Day;
  int64_t LastRun;    // run-time only
};
static_assert(sizeof(ScheduleEntry) == 48, "ScheduleEntry layout");

struct UpsConfig {
  char Name[32];  // empty = free slot
  char Type[32];
  char Serial[32];
  uint16_t Connection;
  char Port[64];
  uint8_t Address;
  char IPAddress[32];
  uint16_t Device;
  uint8_t Message;
  uint8_t MessageDelay;
  uint16_t MessageRate;
  uint8_t MessageType;
  uint8_t SystemShutdown;
  uint8_t SystemShutDelayAllow;
  uint8_t SystemShutLeadAllow;
  uint16_t SystemShutdownDelay;
  uint16_t SystemShutdownLead;
  uint8_t UPSShutdown;
  uint8_t UPSReboot;
  uint16_t UPSShutdownDelay;
  uint16_t Password;
  uint8_t HaveSensor;
  uint16_t RTGConnTime;
  uint16_t RTGTimeout;
  char SNMPGetComm[32];
  char SNMPSetComm[32];
};

// One job: the seven actions of an event with their delays and intervals. The
// console configurator's group-event export carries it whole, so its layout is
// fixed (little-endian). Packed, yet word-aligned so that its numbers are
// aligned wherever a record sits.
#define KV_RECORD __attribute__((packed, aligned(2)))
struct KV_RECORD JobRecord {
  uint16_t Log;
  uint16_t LogDelay;
  uint16_t Execute;
  uint16_t ExecuteDelay;
  uint16_t ExecuteInterval;
  char File[260];
  uint16_t LocalMessage;
  uint16_t LocalMessageDelay;
  uint16_t LocalMessageInterval;
  uint16_t NetMessage;
  uint16_t NetMessageDelay;
  uint16_t NetMessageInterval;
  uint16_t Shutdown;
  uint16_t ShutdownDelay;
  uint16_t Email;
  uint16_t EmailDelay;
  uint16_t SMS;
  uint16_t SMSDelay;
  uint16_t Call;
  uint16_t CallDelay;
  uint16_t Fax;
  uint16_t FaxDelay;
  uint16_t Voice;
  uint16_t VoiceDelay;
  char Message[120];
  char FileParameter[120];
};

struct KV_RECORD GroupEventRecord {
  uint16_t Type[6];
  uint16_t Priority[6];
  JobRecord Job;
};
static_assert(sizeof(JobRecord) == 546, "JobRecord layout");
static_assert(offsetof(JobRecord, File) == 10, "JobRecord layout");
static_assert(offsetof(JobRecord, LocalMessage) == 270, "JobRecord layout");
static_assert(offsetof(JobRecord, VoiceDelay) == 304, "JobRecord layout");
static_assert(offsetof(JobRecord, Message) == 306, "JobRecord layout");
static_assert(offsetof(JobRecord, FileParameter) == 426, "JobRecord layout");
static_assert(sizeof(GroupEventRecord) == 570, "GroupEventRecord layout");
static_assert(offsetof(GroupEventRecord, Job) == 24, "GroupEventRecord layout");

struct GroupConfig {
  char Name[64];  // empty = no group
  uint16_t Members[kGroupMembers];  // device slot + 1, 0 = none
  uint8_t AllowedBatteryShutdown;
  uint8_t AllowedSystemShutdown;
  uint8_t AllowedUPSShutdown;
  uint8_t AllowedUPSReboot;
  uint16_t BatteryRuntimeShutdown;
  uint16_t SystemShutdownDelay;
  uint16_t UPSShutdownDelay;
  uint8_t RedundancyLevel;
  GroupEventRecord Events[kGroupEvents];
};

struct EmailConfigBlock {
  uint8_t Allowed;
  uint8_t Timeout;
  char Server[128];
  char Domain[128];
  uint16_t Port;
  char Name[64];
  char Address[128];
  char Subject[128];
  uint8_t AuthAllowed;
  char Login[64];
  char Password[64];
  uint8_t Crypto;
};

struct SmsConfigBlock {
  uint8_t Allowed;
  uint8_t Type;
  char Port[64];
  char SMSCentre[64];
};

struct ModemConfigBlock {
  uint8_t Allowed;
  uint8_t IncommingAllowed;
  char Port[64];
  char Number1[32];
  char Number2[32];
  uint8_t Repeat;
  uint8_t Delay;
  char InitString[32];
  char DialString[32];
};

struct MessConfigBlock {
  uint8_t Type;
};

struct SensorConfig {
  char Name[64];
  uint8_t SensorType;
  uint8_t IndexUPS;
  uint8_t IndexSensor;
  uint8_t HumThrUp;
  uint8_t HumThrDown;
  uint16_t TempThrUp;
  uint16_t TempThrDown;
  uint8_t DgInputNormalOpen;
  uint8_t DgOutputEnableUps;
  uint8_t DgOutputUps;
  uint8_t DgOutputEnableSensor;
  uint8_t DgOutputSensor;
};

struct ModularConfig {
  char Name[64];
  uint16_t BPUIndex[4];  // device slot + 1 of cabinets 1..4, 0 = none
};

struct IniStructure {
  SystemBlock System;
  SerialBlock Serial;
  NetworkBlock Network;
  EmailRecipient EmailRecipients[kMaxRecipients];
  SmsRecipient SmsRecipients[kMaxRecipients];
  MessRecipient MessRecipients[kMaxRecipients];
  ScheduleEntry Schedules[kMaxSchedules];
  UpsConfig Ups[kMaxDevices];
  JobRecord Jobs[kJobsUps];
  JobRecord JobsSTS[kJobsSTS];
  JobRecord JobsKZD[kJobsKZD];
  JobRecord JobsJQW[kJobsJQW];
  GroupConfig Groups[kMaxGroups];
  EmailConfigBlock EmailConfig;
  SmsConfigBlock SMSConfig;
  ModemConfigBlock ModemConfig;
  MessConfigBlock MessConfig;
  SensorConfig Sensors[kMaxSensors];
  ModularConfig Modular[kMaxModular];
};

extern IniStructure INI;

// Default UDP port and shared-memory key when [Network] Port is 0 (or missing):
// key 0 would be a private segment that no other program can find.
constexpr uint16_t kDefaultPort = 33000;
uint16_t EffectivePort(const IniStructure& ini);
static_assert(alignof(JobRecord) == 2 && alignof(GroupEventRecord) == 2, "record alignment");

// The shared-memory segment between daemon and viewer: a 1456-byte header and
// 16 device slots of 1232 bytes. Both programs are built separately, so the
// layout is an interchange format: every offset is fixed and checked here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shm/device_data.h"

constexpr int kDeviceSlots = 16;
constexpr int64_t kSegmentSize = 21168;
constexpr int64_t kOperatorSegmentSize = 1168;
// The operators' segment sits at a key of its own beside the port's: above
// every port number, so no port's device-data key can be it.
constexpr uint32_t kOperatorKeyBase = 0x4B560000u;
constexpr size_t kMailboxBytes = 270;

// Packed so that no padding can creep in, and aligned so that every field
// sits at its natural alignment wherever a record is placed.
#pragma pack(push, 1)

// Raw requests and commands for devices on the serial line.
struct __attribute__((aligned(2))) CommandMailbox {
  uint8_t PortLock;    // 0 free, 1/2 requested, 100 granted by the engine
  uint8_t Pad1;
  uint16_t Device;     // slot index 0..15
  uint8_t DeviceType;  // frame rules of request and answer
  uint8_t Pad2;
  uint16_t Command;    // 3001 or 3002
  uint8_t Flags;       // carried along, not interpreted
  uint8_t RQStatus;    // 255 waiting, 254 sent, 0 answer stored, 3 time-out
  uint8_t Request[kMailboxBytes];
  uint16_t RequestLength;
  uint8_t Answer[kMailboxBytes];
  uint16_t AnswerLength;  // at most 270
  uint8_t Reserved[14];
};

// The same for devices of other daemons, handed to the UDP client.
struct __attribute__((aligned(2))) RemoteMailbox {
  uint8_t Busy;  // 0 free
  uint8_t Device;
  uint8_t DeviceType;
  uint8_t Pad;
  uint16_t Command;
  uint8_t Flags;
  uint8_t Status;  // 255 waiting, 254 sent, below 200 finished
  uint8_t Request[kMailboxBytes];
  uint16_t RequestLength;
  uint8_t Answer[kMailboxBytes];
  uint16_t AnswerLength;
  uint8_t Reserved[8];
  char Address[20];  // address text of the remote daemon
  uint16_t RemoteDevice;
  uint8_t Pad2[2];
};

struct __attribute__((aligned(8))) SM_HEADER {
  int64_t SegmentSize;  // 0
  uint16_t ActivePort;  // 8
  uint16_t PassivePort;  // 10
  uint16_t RemotePollPeriod;  // 12
  uint16_t Dev_RRQ_i;         // 14
  CommandMailbox Mailbox;     // 16
  RemoteMailbox Remote;       // 584
  uint16_t ShutdownCountdown;  // 1168, 0xFFFF none
  uint8_t TraceLevel;          // 1170
  uint8_t DL;                  // 1171
  char ProgramDir[250];        // 1172
  uint8_t Running;             // 1422
  uint8_t Reserved1423;
  int64_t Heartbeat;           // 1424
  uint8_t ShutdownConfigured;  // 1432
  uint8_t EventLogOn;          // 1433
  char EventLogFile[16];       // 1434
  uint8_t Reserved1450[2];
  uint16_t AttachCount;        // 1452
  uint8_t Reserved1454[2];
};

struct __attribute__((aligned(8))) SMDevice {
  DeviceData Data;          // 0
  uint8_t DecodeGuard;      // 676
  uint8_t DataValid;        // 677
  char Name[20];            // 678, empty = free slot
  char AddressText[20];     // 698
  uint8_t SerialAddress;    // 718
  uint8_t DeviceType;       // 719
  uint16_t Password;        // 720
  uint8_t ConnectionKind;   // 722
  uint8_t RetryLimit;       // 723
  char SerialNumber[16];    // 724
  uint16_t RemoteDevice;    // 740
  uint8_t ErrorCount;       // 742
  uint8_t CS;               // 743, above 200 = communication lost
  char CommText[30];        // 744
  uint8_t Reserved774[2];
  int64_t LastRequestTime;  // 776
  int64_t LastAnswerTime;   // 784
  char LastAnswerText[30];  // 792
  char StatusText[30];      // 822
  uint8_t StatusByte;       // 852
  uint8_t NP;               // 853
  uint16_t UpsShutdownDelay;  // 854, 0xFFFF none
  uint16_t UpsRestart;        // 856, 1 restart, 0xFFFF none
  uint8_t IdentBlock[150];    // 858
  uint8_t PloxaVariant;       // 1008
  uint8_t PortIndex;          // 1009
  uint8_t Reserved1010[6];
  int64_t LastSeenTime;       // 1016
  uint16_t StatusWord;        // 1024
  uint8_t Reserved1026[2];
  uint32_t BatteryStartTime;  // 1028, 0 = not on battery
  uint16_t BatteryMinutes;    // 1032
  uint16_t BatteryPercent;    // 1034, 0xFFFF no value
  uint16_t BatterySeconds;    // 1036
  uint16_t BatteryOperations;  // 1038
  uint16_t ShutdownDelaySeconds;  // 1040
  uint16_t ShutdownLeadMinutes;   // 1042
  uint16_t RTGTimeout;            // 1044
  uint16_t RTGConnTime;           // 1046
  uint16_t ShutdownRules;         // 1048: bit 0 time on battery, bit 1 remaining time
  uint16_t ShutdownRequired;      // 1050, 0xFFFF none
  uint16_t IdentWord;             // 1052
  char PRTK[20];                  // 1054
  uint8_t SendUpsOff;             // 1074: 0 none, 1 to be sent, 2 sent
  uint8_t SetupCleared;           // 1075
  uint8_t ViewerArea[156];        // 1076, used only by the viewer's working copy
};

// The operators' segment: the only shared memory members of the operators'
// group may write. The mailboxes sit at the offsets they have in SM_HEADER,
// so a request is written there as it always was; the daemon takes from it
// only the command frames the viewer builds, and copies them into its own.
struct __attribute__((aligned(8))) OperatorArea {
  int64_t SegmentSize;    // 0: kOperatorSegmentSize
  uint16_t ActivePort;    // 8: the viewer's client port
  uint16_t PassivePort;   // 10: the server port the viewer asks
  uint8_t Reserved12[4];
  CommandMailbox Mailbox;  // 16
  RemoteMailbox Remote;    // 584: the viewer's own; the daemon never reads it
};

#pragma pack(pop)

static_assert(sizeof(CommandMailbox) == 568, "CommandMailbox size");
static_assert(offsetof(CommandMailbox, Request) == 10, "CommandMailbox layout");
static_assert(offsetof(CommandMailbox, RequestLength) == 280, "CommandMailbox layout");
static_assert(offsetof(CommandMailbox, AnswerLength) == 552, "CommandMailbox layout");
static_assert(sizeof(RemoteMailbox) == 584, "RemoteMailbox size");
static_assert(offsetof(RemoteMailbox, Address) == 560, "RemoteMailbox layout");
static_assert(sizeof(SM_HEADER) == 1456, "SM_HEADER size");
static_assert(offsetof(SM_HEADER, Mailbox) == 16, "SM_HEADER layout");
static_assert(offsetof(SM_HEADER, Remote) == 584, "SM_HEADER layout");
static_assert(offsetof(SM_HEADER, ShutdownCountdown) == 1168, "SM_HEADER layout");
static_assert(offsetof(SM_HEADER, ProgramDir) == 1172, "SM_HEADER layout");
static_assert(offsetof(SM_HEADER, Running) == 1422, "SM_HEADER layout");
static_assert(offsetof(SM_HEADER, Heartbeat) == 1424, "SM_HEADER layout");
static_assert(offsetof(SM_HEADER, EventLogFile) == 1434, "SM_HEADER layout");
static_assert(offsetof(SM_HEADER, AttachCount) == 1452, "SM_HEADER layout");
static_assert(sizeof(SMDevice) == 1232, "SMDevice size");
static_assert(offsetof(SMDevice, DecodeGuard) == 676, "SMDevice layout");
static_assert(offsetof(SMDevice, Name) == 678, "SMDevice layout");
static_assert(offsetof(SMDevice, DeviceType) == 719, "SMDevice layout");
static_assert(offsetof(SMDevice, SerialNumber) == 724, "SMDevice layout");
static_assert(offsetof(SMDevice, CS) == 743, "SMDevice layout");
static_assert(offsetof(SMDevice, LastRequestTime) == 776, "SMDevice layout");
static_assert(offsetof(SMDevice, StatusText) == 822, "SMDevice layout");
static_assert(offsetof(SMDevice, UpsShutdownDelay) == 854, "SMDevice layout");
static_assert(offsetof(SMDevice, IdentBlock) == 858, "SMDevice layout");
static_assert(offsetof(SMDevice, PloxaVariant) == 1008, "SMDevice layout");
static_assert(offsetof(SMDevice, LastSeenTime) == 1016, "SMDevice layout");
static_assert(offsetof(SMDevice, StatusWord) == 1024, "SMDevice layout");
static_assert(offsetof(SMDevice, BatteryStartTime) == 1028, "SMDevice layout");
static_assert(offsetof(SMDevice, ShutdownRequired) == 1050, "SMDevice layout");
static_assert(offsetof(SMDevice, PRTK) == 1054, "SMDevice layout");
static_assert(offsetof(SMDevice, SendUpsOff) == 1074, "SMDevice layout");
static_assert(offsetof(SMDevice, ViewerArea) == 1076, "SMDevice layout");
static_assert(sizeof(SM_HEADER) + kDeviceSlots * sizeof(SMDevice) == kSegmentSize,
              "segment size");
static_assert(sizeof(OperatorArea) == kOperatorSegmentSize, "OperatorArea size");
static_assert(offsetof(OperatorArea, Mailbox) == offsetof(SM_HEADER, Mailbox), "OperatorArea layout");
static_assert(offsetof(OperatorArea, Remote) == offsetof(SM_HEADER, Remote), "OperatorArea layout");
static_assert(alignof(SMDevice) == 8 && alignof(SM_HEADER) == 8, "slot alignment");

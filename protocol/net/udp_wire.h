// The UDP protocol between daemons and viewers: a 16-byte header followed by a
// payload whose layout depends on the packet type. Peers outside this program
// speak it too, so every record below is a fixed wire layout: packed, sizes
// checked, multi-byte numbers little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

// Packet types (UDPHeader::Ident).
enum UdpPacketType : uint16_t {
  GET_IDENTIF = 1,
  GET_STATUS = 3,
  GET_DEVDATA = 4,
  SET_RQ = 5,
  SET_UPSSHUTDOWN = 14,
  SET_UPSCOMMAND = 15,
  GET_BROWSEDATA = 16,
  UDP_ERROR = 250,
};

// Error codes carried by a UDP_ERROR answer.
enum UdpErrorCode : uint16_t {
  kUdpNoError = 0,
  kUdpBadDeviceNumber = 1,
  kUdpBadDevice = 2,
  kUdpIncompatible = 3,
  kUdpWrongPassword = 4,
  kUdpRqLock = 5,
  kUdpBadBlock = 6,
  kUdpBadIpAddress = 7,
  kUdpFileError = 8,
  kUdpUnknownRequest = 99,
};

constexpr uint16_t kUdpAllDevices = 0xFFFF;  // UDPHeader::Dev for "all"
constexpr uint16_t kUdpRequest = 0;           // UDPHeader::RR
constexpr uint16_t kUdpResponse = 1;
constexpr size_t kUdpHeaderSize = 16;
constexpr size_t kUdpReceiveMax = 2500;  // bytes read per datagram
constexpr size_t kUdpRqBytes = 270;      // request and answer area of a raw request
// The payload of the small request types, not interpreted by the daemon.
constexpr char kUdpPollPayload[] = "**0200";
constexpr size_t kUdpPollPayloadSize = 6;

#pragma pack(push, 1)

struct UDPHeader {
  uint16_t Ident;         // packet type
  uint16_t Dev;           // device number on the answering daemon, 1..16 or 0xFFFF
  uint16_t ActualPacket;  // always 0
  uint16_t TotalPackets;  // always 1
  uint32_t Size;          // request: whole datagram; answer: payload only
  uint16_t Password;      // password value (character sum), 0 = none
  uint16_t RR;            // 0 request, 1 response
};

// Answer to GET_IDENTIF.
struct IdentifRecord {
  char Name[20];
  char Address[20];
  uint16_t RemoteDevice;
  uint8_t SerialAddress;
  char SystemText[30];  // no terminator when full
  uint8_t DeviceType;
  uint8_t ConnectionKind;
  uint16_t IdentWord;
  char ProgramText[14];  // "DRAVEL - 6.1.2", no terminator
  uint16_t ShutdownCountdown;
  uint8_t Reserved[14];
  char PRTK[20];
};

// Answer to GET_STATUS.
struct StatusRecord {
  uint8_t Answered;
  uint8_t StatusByte;
  char StatusText[30];
  uint8_t CS;
  char CommText[30];
  uint16_t ShutdownCountdown;
  uint8_t Reserved[16];
};

// Payload of SET_RQ: the sender's RemoteMailbox from its first byte on.
struct RQRequest {
  uint8_t Busy;
  uint8_t Device;  // index in the sender's own list; used only with Dev 0xFFFF
  uint8_t DeviceType;
  uint8_t Pad;
  uint16_t Command;  // 3001 or 3002
  uint8_t Flags;
  uint8_t Status;
  uint8_t Request[kUdpRqBytes];
  uint16_t RequestLength;
  uint8_t AnswerHead[6];  // not interpreted
};

// Answer to SET_RQ.
struct RQAnswer {
  uint8_t Answer[kUdpRqBytes];
  uint16_t AnswerLength;  // at most 270
  uint8_t RQStatus;       // 0 answer present, 3 time-out or refused
};

// One datagram of the answer to GET_BROWSEDATA per device.
struct BrowseRecord {
  char Title[32];       // "DRAVEL - Version 6.1.2"
  char SystemText[72];
  char OwnAddress[20];  // the answering computer's address text
  char Name[20];
  uint8_t DeviceType;
  uint8_t ConnectionKind;
  char Serial[16];
  uint16_t DeviceNumber;  // slot index + 1
  char PRTK[20];
  char CommText[30];
  char StatusText[30];
  uint16_t ShutdownCountdown;
  uint8_t PasswordLow;  // always 0: the password value is never disclosed
  uint8_t RowMarker;    // 0
};

// Payload of UDP_ERROR.
struct ErrorRecord {
  uint8_t RequestIdent;  // low byte of the refused request's type
  uint16_t Code;
};

// Payload of SET_UPSSHUTDOWN (delay s, restart min) and SET_UPSCOMMAND
// (command, value).
struct UpsCommandRecord {
  uint16_t First;
  uint16_t Second;
};

#pragma pack(pop)

static_assert(sizeof(UDPHeader) == 16, "UDPHeader size");
static_assert(offsetof(UDPHeader, Size) == 8 && offsetof(UDPHeader, Password) == 12 &&
                  offsetof(UDPHeader, RR) == 14,
              "UDPHeader layout");
static_assert(sizeof(IdentifRecord) == 127, "IdentifRecord size");
static_assert(offsetof(IdentifRecord, RemoteDevice) == 56 - 16 &&
                  offsetof(IdentifRecord, SystemText) == 59 - 16 &&
                  offsetof(IdentifRecord, DeviceType) == 89 - 16 &&
                  offsetof(IdentifRecord, IdentWord) == 91 - 16 &&
                  offsetof(IdentifRecord, ProgramText) == 93 - 16 &&
                  offsetof(IdentifRecord, ShutdownCountdown) == 107 - 16 &&
                  offsetof(IdentifRecord, PRTK) == 123 - 16,
              "IdentifRecord layout");
static_assert(sizeof(StatusRecord) == 81, "StatusRecord size");
static_assert(offsetof(StatusRecord, CS) == 48 - 16 && offsetof(StatusRecord, ShutdownCountdown) == 79 - 16,
              "StatusRecord layout");
static_assert(sizeof(RQRequest) == 286, "RQRequest size");
static_assert(offsetof(RQRequest, Command) == 4 && offsetof(RQRequest, Request) == 8 &&
                  offsetof(RQRequest, RequestLength) == 278,
              "RQRequest layout");
static_assert(sizeof(RQAnswer) == 273, "RQAnswer size");
static_assert(offsetof(RQAnswer, AnswerLength) == 286 - 16 && offsetof(RQAnswer, RQStatus) == 288 - 16,
              "RQAnswer layout");
static_assert(sizeof(BrowseRecord) == 248, "BrowseRecord size");
static_assert(offsetof(BrowseRecord, OwnAddress) == 104 && offsetof(BrowseRecord, Name) == 124 &&
                  offsetof(BrowseRecord, DeviceType) == 144 && offsetof(BrowseRecord, Serial) == 146 &&
                  offsetof(BrowseRecord, DeviceNumber) == 162 && offsetof(BrowseRecord, PRTK) == 164 &&
                  offsetof(BrowseRecord, CommText) == 184 && offsetof(BrowseRecord, StatusText) == 214 &&
                  offsetof(BrowseRecord, ShutdownCountdown) == 244 &&
                  offsetof(BrowseRecord, PasswordLow) == 246,
              "BrowseRecord layout");
static_assert(sizeof(ErrorRecord) == 3, "ErrorRecord size");
static_assert(sizeof(UpsCommandRecord) == 4, "UpsCommandRecord size");

// Whole datagram sizes.
constexpr size_t kIdentifAnswerSize = kUdpHeaderSize + sizeof(IdentifRecord);  // 143
constexpr size_t kStatusAnswerSize = kUdpHeaderSize + sizeof(StatusRecord);    // 97
constexpr size_t kDevDataAnswerSize = kUdpHeaderSize + 676;                     // 692
constexpr size_t kSetRqRequestSize = kUdpHeaderSize + sizeof(RQRequest);        // 302
constexpr size_t kSetRqAnswerSize = kUdpHeaderSize + sizeof(RQAnswer);          // 289
constexpr size_t kBrowseAnswerSize = kUdpHeaderSize + sizeof(BrowseRecord);     // 264
constexpr size_t kErrorAnswerSize = kUdpHeaderSize + sizeof(ErrorRecord);       // 19
constexpr size_t kUpsCommandRequestSize = kUdpHeaderSize + sizeof(UpsCommandRecord);  // 20
// The daemon's acknowledgment of SET_UPSSHUTDOWN and SET_UPSCOMMAND: the header
// and one result byte (0 handed on, 1 refused), so that it is actually sent.
constexpr size_t kUpsCommandAnswerSize = kUdpHeaderSize + 1;
constexpr size_t kUdpResponseMax = kDevDataAnswerSize;

// The smallest datagram an answer of this type must be (the UDP_ERROR answer
// included); shorter ones are dropped. The server's request table holds the
// sizes of the requests.
size_t MinAnswerSize(uint16_t ident);

// Whether an answer belongs to a slot that holds slotPassword: a protected
// peer puts its password into every answer to a request that carried it, so
// any other value, 0 included, did not come from it. Error answers carry 0 by
// design and stand for themselves.
bool AnswerPasswordFits(uint16_t ident, uint16_t answerPassword, uint16_t slotPassword);

// Text of an error code as clients trace it.
const char* UdpErrorText(uint16_t code);

// A number between host order and wire order (little-endian); the same
// conversion both ways, nothing to do on a little-endian host.
uint16_t LeWord(uint16_t v);
uint32_t LeDword(uint32_t v);

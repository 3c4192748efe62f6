// Writes the seed corpus and the dictionary of net_fuzz from the wire layouts:
// a valid datagram of every request type (with the daemon's password, with a
// wrong one and without, for a device on its own line, one it relays to a
// peer, and all devices), an answer of every type to the requests its client
// has open, error answers, and the operators' mailbox with each frame the
// viewer builds. Usage: net_fuzz_seeds CORPUS_DIR DICTIONARY_FILE
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "check_value.h"
#include "net/udp_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The fuzz target's set-up: slot 0 a remote device (peer's number 1), slot 1
// a PLOXA and slot 4 a VARKO UPS on the line (address 1), slot 3 a remote
// device polled with password 77. Device numbers on the wire are slot + 1.
constexpr uint16_t kPassword = 77;
constexpr uint8_t kFlagProtected = 1, kFlagIgnoreCommands = 2, kFlagGate = 4;
constexpr uint16_t kRemoteDev = 1, kLocalPloxaDev = 2, kLocalVarkoDev = 5, kRemotePwDev = 4;
// The peers' own numbers of the remote devices, which their answers carry.
constexpr uint16_t kPeerDev = 1, kPeerPwDev = 2;
// The frame rules of a mailbox request: the PLOXA and VARKO families' device types.
constexpr uint8_t kDevPloxaWire = 14;
constexpr uint8_t kDevVarkoWire = 21;

void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

Bytes Datagram(uint16_t ident, uint16_t dev, uint16_t password, uint16_t rr, const Bytes& payload) {
  Bytes d(kUdpHeaderSize, 0);
  Put16(d, 0, ident);
  Put16(d, 2, dev);
  Put16(d, 6, 1);  // TotalPackets
  // A request gives the whole datagram's size, an answer its payload's.
  const uint32_t size = static_cast<uint32_t>(rr == kUdpRequest ? kUdpHeaderSize + payload.size() : payload.size());
  for (int i = 0; i < 4; ++i) d[8 + i] = static_cast<uint8_t>(size >> (8 * i));
  Put16(d, 12, password);
  Put16(d, 14, rr);
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}

Bytes PloxaFrame(uint8_t address, uint8_t command, uint16_t value) {
  Bytes f = {static_cast<uint8_t>(0xB0 + address), command, static_cast<uint8_t>(value),
             static_cast<uint8_t>(value >> 8), 0};
  f[4] = static_cast<uint8_t>(f[0] + f[1] + f[2] + f[3]);
  return f;
}

Bytes VarkoFrame(uint8_t address, const char* letters, const std::string& data) {
  Bytes f = {0x02,
             0x20,
             static_cast<uint8_t>(address + 0x21),
             static_cast<uint8_t>(letters[0]),
             static_cast<uint8_t>(letters[1]),
             static_cast<uint8_t>('0' + data.size() / 10),
             static_cast<uint8_t>('0' + data.size() % 10)};
  f.insert(f.end(), data.begin(), data.end());
  uint8_t check[4];
  EncodeCheckChars(VarkoCrc16(f.data() + 1, f.size() - 1), check);
  f.insert(f.end(), check, check + 4);
  f.push_back(0x03);
  return f;
}

Bytes RawRequest(const Bytes& frame) {
  Bytes p(sizeof(RQRequest), 0);
  p[2] = kDevPloxaWire;
  Put16(p, offsetof(RQRequest, Command), 3002);
  memcpy(&p[offsetof(RQRequest, Request)], frame.data(), frame.size());
  Put16(p, offsetof(RQRequest, RequestLength), static_cast<uint16_t>(frame.size()));
  return p;
}

int gWritten = 0;
std::string gDir;

void Seed(const std::string& name, uint8_t flags, const Bytes& body) {
  const std::string path = gDir + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) {
    perror(path.c_str());
    return;
  }
  fputc(flags, f);
  fwrite(body.data(), 1, body.size(), f);
  fclose(f);
  ++gWritten;
}

std::string Escaped(const Bytes& b) {
  std::string out;
  char hex[8];
  for (uint8_t c : b) {
    snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s CORPUS_DIR DICTIONARY_FILE\n", argv[0]);
    return 2;
  }
  gDir = argv[1];
  const Bytes poll(kUdpPollPayload, kUdpPollPayload + kUdpPollPayloadSize);
  const Bytes upsOff = {120, 0, 5, 0};    // delay 120 s, restart after 5 min
  const Bytes upsCommand = {4, 0, 0, 0};  // battery test
  const struct {
    const char* name;
    uint16_t ident;
    Bytes payload;
  } requests[] = {{"identif", GET_IDENTIF, poll},
                  {"status", GET_STATUS, poll},
                  {"devdata", GET_DEVDATA, poll},
                  {"upsoff", SET_UPSSHUTDOWN, upsOff},
                  {"upscmd", SET_UPSCOMMAND, upsCommand},
                  {"rq", SET_RQ, RawRequest(PloxaFrame(0, 0x04, 0))},
                  {"unknown", 77, poll}};
  const struct {
    const char* name;
    uint16_t dev;
  } devices[] = {{"local", kLocalPloxaDev},
                 {"varko", kLocalVarkoDev},
                 {"relayed", kRemoteDev},
                 {"relayed-pw", kRemotePwDev},
                 {"all", kUdpAllDevices},
                 {"none", 16}};
  // The daemon without a password, and protected: the right one, a wrong one, none.
  const struct {
    const char* name;
    uint8_t flags;
    uint16_t password;
  } passwords[] = {{"open", 0, 0},
                   {"pw-right", kFlagProtected, kPassword},
                   {"pw-wrong", kFlagProtected, 12345},
                   {"pw-none", kFlagProtected, 0}};
  for (const auto& r : requests)
    for (const auto& d : devices)
      for (const auto& p : passwords)
        Seed(std::string("rq-") + r.name + "-" + d.name + "-" + p.name, p.flags,
             Datagram(r.ident, d.dev, p.password, kUdpRequest, r.payload));
  Seed("rq-upsoff-ignored", kFlagProtected | kFlagIgnoreCommands,
       Datagram(SET_UPSSHUTDOWN, kLocalPloxaDev, kPassword, kUdpRequest, upsOff));
  Seed("rq-browse", 0, Datagram(GET_BROWSEDATA, kUdpAllDevices, 0, kUdpRequest, poll));
  Seed("rq-browse-pw", kFlagProtected, Datagram(GET_BROWSEDATA, kUdpAllDevices, 0, kUdpRequest, poll));

  // Answers to the client's open requests: slot 0 (no password) and slot 3
  // (password 77: the right value, a wrong one).
  const struct {
    const char* name;
    uint16_t ident;
    size_t size;
  } answers[] = {{"identif", GET_IDENTIF, sizeof(IdentifRecord)},
                 {"status", GET_STATUS, sizeof(StatusRecord)},
                 {"devdata", GET_DEVDATA, kDevDataAnswerSize - kUdpHeaderSize},
                 {"rq", SET_RQ, sizeof(RQAnswer)}};
  for (const auto& a : answers) {
    Bytes payload(a.size, 0);
    if (a.ident == GET_STATUS) payload[0] = 1;
    if (a.ident == SET_RQ) {
      payload[0] = 0xB1;
      Put16(payload, offsetof(RQAnswer, AnswerLength), 2);
    }
    Seed(std::string("ans-") + a.name + "-remote", 0, Datagram(a.ident, kPeerDev, 0, kUdpResponse, payload));
    Seed(std::string("ans-") + a.name + "-pw-right", 0,
         Datagram(a.ident, kPeerPwDev, kPassword, kUdpResponse, payload));
    Seed(std::string("ans-") + a.name + "-pw-wrong", 0, Datagram(a.ident, kPeerPwDev, 78, kUdpResponse, payload));
    for (uint16_t code : {kUdpWrongPassword, kUdpBadDeviceNumber, kUdpRqLock}) {
      const Bytes error = {static_cast<uint8_t>(a.ident), static_cast<uint8_t>(code), 0};
      Seed(std::string("ans-error-") + a.name + "-" + std::to_string(code), 0,
           Datagram(UDP_ERROR, kPeerPwDev, 0, kUdpResponse, error));
    }
  }

  // The operators' mailbox: slot, frame rules, frame.
  auto gate = [](const std::string& name, uint8_t slot, uint8_t type, const Bytes& frame) {
    Bytes body = {slot, type};
    body.insert(body.end(), frame.begin(), frame.end());
    Seed("gate-" + name, kFlagGate, body);
  };
  gate("ploxa-off", 1, kDevPloxaWire, PloxaFrame(0, 0x06, 1));
  gate("ploxa-off-restart", 1, kDevPloxaWire, PloxaFrame(0, 0x01, 1));
  gate("ploxa-restart-time", 1, kDevPloxaWire, PloxaFrame(0, 0x02, 30));
  gate("ploxa-test", 1, kDevPloxaWire, PloxaFrame(0, 0x04, 0));
  gate("ploxa-cancel", 1, kDevPloxaWire, PloxaFrame(0, 0x05, 0));
  gate("ploxa-bypass", 1, kDevPloxaWire, PloxaFrame(0, 0x03, 0));
  gate("ploxa-other-delay", 1, kDevPloxaWire, PloxaFrame(0, 0x06, 120));
  gate("ploxa-remote-slot", 0, kDevPloxaWire, PloxaFrame(0, 0x06, 1));
  gate("varko-off", 4, kDevVarkoWire, VarkoFrame(1, "CS", "0001"));
  gate("varko-off-restart", 4, kDevVarkoWire, VarkoFrame(1, "CR", "00010005"));
  gate("varko-test", 4, kDevVarkoWire, VarkoFrame(1, "TB", "005"));
  gate("varko-cancel", 4, kDevVarkoWire, VarkoFrame(1, "CD", ""));
  gate("varko-bypass", 4, kDevVarkoWire, VarkoFrame(1, "CB", "B"));
  gate("varko-inverter", 4, kDevVarkoWire, VarkoFrame(1, "CB", "I"));
  gate("varko-as-ploxa", 4, kDevPloxaWire, VarkoFrame(1, "CS", "0001"));

  // The dictionary: the wire's identifiers and the frames' parts.
  FILE* dict = fopen(argv[2], "w");
  if (dict == nullptr) {
    perror(argv[2]);
    return 1;
  }
  auto word = [&](const char* name, const Bytes& b) { fprintf(dict, "%s=\"%s\"\n", name, Escaped(b).c_str()); };
  auto le16 = [](uint16_t v) { return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
  auto le32 = [](uint32_t v) {
    return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                 static_cast<uint8_t>(v >> 24)};
  };
  const struct {
    const char* name;
    uint16_t v;
  } idents[] = {{"get_identif", GET_IDENTIF},
                {"get_status", GET_STATUS},
                {"get_devdata", GET_DEVDATA},
                {"set_rq", SET_RQ},
                {"set_upsshutdown", SET_UPSSHUTDOWN},
                {"set_upscommand", SET_UPSCOMMAND},
                {"get_browsedata", GET_BROWSEDATA},
                {"udp_error", UDP_ERROR},
                {"all_devices", kUdpAllDevices},
                {"password", kPassword},
                {"raw_command_a", 3001},
                {"raw_command_b", 3002},
                {"err_wrong_password", kUdpWrongPassword},
                {"err_rq_lock", kUdpRqLock},
                {"err_unknown", kUdpUnknownRequest}};
  for (const auto& i : idents) word(i.name, le16(i.v));
  const struct {
    const char* name;
    size_t v;
  } sizes[] = {{"size_header", kUdpHeaderSize},
               {"size_poll", kUdpHeaderSize + kUdpPollPayloadSize},
               {"size_command", kUpsCommandRequestSize},
               {"size_rq", kSetRqRequestSize},
               {"size_identif", sizeof(IdentifRecord)},
               {"size_status", sizeof(StatusRecord)},
               {"size_devdata", kDevDataAnswerSize - kUdpHeaderSize},
               {"size_rq_answer", sizeof(RQAnswer)},
               {"size_error", sizeof(ErrorRecord)}};
  for (const auto& z : sizes) word(z.name, le32(static_cast<uint32_t>(z.v)));
  word("poll_payload", poll);
  word("request_marker", le16(kUdpRequest));
  word("response_marker", le16(kUdpResponse));
  word("ploxa_off", PloxaFrame(0, 0x06, 1));
  word("varko_head", Bytes{0x02, 0x20, 0x22});
  for (const char* letters : {"CS", "CR", "TB", "CD", "CB", "GI", "GN", "RS", "RE", "RC"})
    word(letters, Bytes(letters, letters + 2));
  fclose(dict);
  printf("net_fuzz_seeds: %d seeds in %s, dictionary %s\n", gWritten, argv[1], argv[2]);
  return 0;
}

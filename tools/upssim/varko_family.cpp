#include "varko_family.h"

#include <cstdio>
#include <cstring>

#include "check_values.h"

namespace {

// STX, 0x20, address, two letters, two count characters, data, four check
// characters, ETX; the count is one byte written as two characters.
constexpr size_t kRequestOverhead = 12;
constexpr size_t kMaxRequest = kRequestOverhead + 255;
constexpr size_t kMaxData = 128;

// Builds the data characters of one answer.
struct DataText {
  char text[kMaxData];
  size_t len;
  bool overflow;
};

// Writes value as `width` characters, one nibble each, most significant first.
void PutValue(DataText* data, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    if (data->len >= kMaxData) {
      data->overflow = true;
      return;
    }
    // Widths beyond eight characters only pad with leading zeros.
    const unsigned nibble = i < 8 ? (value >> (4 * i)) & 0x0Fu : 0u;
    data->text[data->len++] = static_cast<char>('0' + nibble);
  }
}

void PutText(DataText* data, const char* text, size_t width) {
  const size_t n = std::strlen(text);
  for (size_t i = 0; i < width; ++i) {
    if (data->len >= kMaxData) {
      data->overflow = true;
      return;
    }
    data->text[data->len++] = i < n ? text[i] : ' ';
  }
}

bool UsesCrc(const SimDevice& dev) { return dev.family == FAM_VARKO21CRC; }

unsigned TypeOf(const SimDevice& dev) {
  switch (dev.family) {
    case FAM_VARKO30: return 30;
    case FAM_VARKO31: return 31;
    default: return 21;
  }
}

// Measurements shared by the three device kinds.
struct Measures {
  unsigned vin, fin, vbypass, fbypass;
  unsigned charge, autonomy, vbat;  // vbat in 0.1 V
};

Measures MeasuresOf(SimState state) {
  switch (state) {
    case STATE_BATTERY: return {0, 0, 0, 0, 80, 30, 744};
    case STATE_LOWBATTERY: return {0, 0, 0, 0, 10, 2, 660};
    case STATE_NORMAL:
    case STATE_ALARM: break;
  }
  return {230, 500, 230, 500, 100, 40, 816};
}

// Status characters of the RS answer; bits 0..3 of each carry the states.
const char* StatusChars(const SimDevice& dev) {
  switch (TypeOf(dev)) {
    case 30:  // s0.1 load on source 1, s0.0 on source 2, s0.2 fault, s1.3 / s1.2 source alarms
      switch (dev.state) {
        case STATE_BATTERY: return "180000000000";
        case STATE_LOWBATTERY: return "1<0000000000";
        case STATE_ALARM: return "600000000000";
        case STATE_NORMAL: break;
      }
      return "200000000000";
    case 31:  // s0.0 input fault, s1.1 warning, s1.2 fault; then the eight module states
      switch (dev.state) {
        case STATE_BATTERY: return "100011111111";
        case STATE_LOWBATTERY: return "120011111111";
        case STATE_ALARM: return "040051111111";
        case STATE_NORMAL: break;
      }
      return "000011111111";
    default:  // s0.3 output on, s0.1 on battery, s0.0 battery low, s4.2 UPS fault
      switch (dev.state) {
        case STATE_BATTERY: return ":0000";
        case STATE_LOWBATTERY: return ";0000";
        case STATE_ALARM: return "80004";
        case STATE_NORMAL: break;
      }
      return "80000";
  }
}

void BuildGi(const SimDevice& dev, DataText* data) {
  const unsigned type = TypeOf(dev);
  char id[24];
  std::snprintf(id, sizeof id, "SIM%02u-%03u", type, dev.addr);
  PutText(data, id, 16);
  PutText(data, type == 30 ? "SimSTS 32A" : (type == 31 ? "SimKZD 8x16A" : "SimUPS 3000VA"), 16);
  PutText(data, "V1.00", 12);
  // Configuration characters: powers in VA, UPS type 1, CRC flag, one battery
  // bench of six batteries, model kind 1.
  char config[13] = "110000160100";
  config[4] = UsesCrc(dev) ? '1' : '0';
  PutText(data, config, 12);
}

void BuildGn(const SimDevice& dev, DataText* data) {
  if (TypeOf(dev) == 30) {
    PutValue(data, 0, 13);
    PutValue(data, 0, 3);  // no battery
  } else {
    PutValue(data, 3000, 5);  // VA
    PutValue(data, 2700, 5);  // W
    PutValue(data, 72, 3);    // nominal battery voltage
    PutValue(data, 9, 3);     // Ah
  }
  PutValue(data, 230, 3);
  PutValue(data, 50, 3);
}

// Characters an "rstruncated" status answer loses at its end.
constexpr size_t kRsCut = 10;

// The count an RS answer announces: its characters without the repeated
// status count (when the layout leaves it out of L). A cut answer loses its
// last characters after the count was written.
size_t Announce(const SimDevice& dev, DataText* data, size_t left_out) {
  const size_t count = data->len - left_out;
  if (dev.fault == FAULT_RSTRUNCATED && data->len > kRsCut) data->len -= kRsCut;
  return count;
}

// Returns the count to announce: every data character, or with
// --rs-status-twice those after the status characters. In "rsliteral" the
// status count is repeated as with --rs-status-twice but L counts it as well,
// which matches neither layout.
size_t BuildRs(const SimDevice& dev, DataText* data) {
  const Measures m = MeasuresOf(dev.state);
  const unsigned type = TypeOf(dev);
  PutText(data, StatusChars(dev), type == 21 ? 5 : 12);
  const size_t status_len = dev.rs_status_twice ? data->len : 0;
  if (dev.rs_status_twice || dev.fault == FAULT_RSLITERAL) PutValue(data, 0, type == 21 ? 5 : 12);
  PutValue(data, m.fin, 3);
  PutValue(data, m.vin, 3);
  if (type == 31) {
    PutValue(data, m.vin != 0 ? 120 : 0, 3);  // input current 12.0 A
    for (int module = 0; module < 8; ++module) PutValue(data, 15, 3);  // 1.5 A each
    PutValue(data, 25, 2);
    return Announce(dev, data, status_len);
  }
  // Type 21: output frequency and voltage; type 30: the second source.
  PutValue(data, 500, 3);
  PutValue(data, 230, 3);
  PutValue(data, 35, 2);
  if (type == 30) {
    PutValue(data, 11, 3);                 // current of load 1
    PutValue(data, m.vin != 0 ? 2 : 0, 3);  // synchronisation angle
    PutValue(data, 0, 2);
  } else {
    PutValue(data, m.fbypass, 3);
    PutValue(data, m.vbypass, 3);
    PutValue(data, m.vbat, 4);
    PutValue(data, m.charge, 2);
    PutValue(data, m.autonomy, 3);
  }
  PutValue(data, 25, 2);
  // Single phase: the count is 36 either way, so no phase 2 and 3 values follow.
  return Announce(dev, data, status_len);
}

void BuildRe(const SimDevice& dev, DataText* data) {
  if (TypeOf(dev) == 30) {
    PutValue(data, 0, 3);
    PutValue(data, 15, 3);
    PutValue(data, 0, 3);
    PutValue(data, 0, 6);
    PutValue(data, 0, 3);
    PutValue(data, 0, 3);
    PutValue(data, 0, 3);
  } else if (TypeOf(dev) == 21) {
    PutValue(data, 0, 16);
    PutValue(data, 46, 4);  // 4.6 A
    PutValue(data, 0, 4);
    PutValue(data, 0, 4);
  }
}

void BuildRc(DataText* data) { PutValue(data, 0, 44); }

// Frames an answer: STX, address + 0x21, 0x20, letters, count, data, check, ETX.
void Frame(const SimDevice& dev, const char letters[2], const DataText& data, size_t count, bool sum_check,
           SimAnswer* out) {
  unsigned addr = dev.addr;
  if (dev.fault == FAULT_WRONGADDR) addr = (addr + 1) % (kVarkoMaxAddr + 1);
  uint8_t* b = out->bytes;
  size_t n = 0;
  b[n++] = kStx;
  b[n++] = static_cast<uint8_t>(addr + 0x21);
  b[n++] = 0x20;
  b[n++] = static_cast<uint8_t>(letters[0]);
  b[n++] = static_cast<uint8_t>(letters[1]);
  b[n++] = static_cast<uint8_t>('0' + ((count >> 4) & 0x0Fu));
  b[n++] = static_cast<uint8_t>('0' + (count & 0x0Fu));
  std::memcpy(b + n, data.text, data.len);
  n += data.len;
  uint16_t check = sum_check || !UsesCrc(dev) ? CheckSum16(b + 1, n - 1) : CheckCrc16(b + 1, n - 1);
  if (dev.fault == FAULT_BADCHECK || (dev.fault == FAULT_RSBADCHECK && letters[0] == 'R' && letters[1] == 'S'))
    check = static_cast<uint16_t>(~check);
  PutCheckChars(check, b + n);
  n += 4;
  b[n++] = kEtx;
  out->len = n;
}

void Refuse(const SimDevice& dev, char second_letter, bool sum_check, SimAnswer* out) {
  const char letters[2] = {static_cast<char>(kNak), second_letter};
  DataText none{};
  Frame(dev, letters, none, 0, sum_check, out);
}

bool Is(const uint8_t* letters, const char* name) { return letters[0] == name[0] && letters[1] == name[1]; }

// Commands the device carries out (or pretends to): letters and their count of data characters.
bool IsKnownCommand(const uint8_t* letters, size_t count) {
  static const struct {
    const char* letters;
    size_t count;
  } kCommands[] = {{"CR", 8}, {"CS", 4}, {"TG", 0}, {"TB", 3}, {"TP", 0}, {"CD", 0}, {"CA", 1}, {"CB", 1}};
  for (const auto& c : kCommands) {
    if (Is(letters, c.letters) && c.count == count) return true;
  }
  return false;
}

void Answer(const SimDevice& dev, const uint8_t* frame, size_t count, bool sum_check, SimAnswer* out) {
  const uint8_t* letters = frame + 3;
  if (dev.fault == FAULT_NAK) {
    Refuse(dev, static_cast<char>(letters[1]), sum_check, out);
    return;
  }
  DataText data{};
  size_t announced = 0;
  bool known = true;
  if (count == 0 && Is(letters, "GI")) {
    BuildGi(dev, &data);
  } else if (count == 0 && Is(letters, "GN")) {
    BuildGn(dev, &data);
  } else if (count == 0 && Is(letters, "RS")) {
    announced = BuildRs(dev, &data);
  } else if (count == 0 && Is(letters, "RE")) {
    BuildRe(dev, &data);
  } else if (count == 0 && Is(letters, "RC") && TypeOf(dev) == 21) {
    BuildRc(&data);
  } else {
    // A command is acknowledged by its own letters without data.
    known = IsKnownCommand(letters, count);
  }
  if (!known || data.overflow) {
    Refuse(dev, static_cast<char>(letters[1]), sum_check, out);
    return;
  }
  if (announced == 0) announced = data.len;
  const char echo[2] = {static_cast<char>(letters[0]), static_cast<char>(letters[1])};
  Frame(dev, echo, data, announced, sum_check, out);
}

int FindDevice(const SimDevice* devs, size_t count, unsigned addr) {
  for (size_t i = 0; i < count; ++i) {
    if (!IsPloxa(devs[i].family) && devs[i].addr == addr) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

SimTake VarkoTake(const uint8_t* buf, size_t len, const SimDevice* devs, size_t count, SimAnswer* out) {
  out->len = 0;
  size_t end = 1;
  while (end < len && end < kMaxRequest && buf[end] != kEtx) {
    // A second STX before any ETX means the first one was noise.
    if (buf[end] == kStx) return {1, -1};
    ++end;
  }
  if (end >= kMaxRequest) return {1, -1};
  if (end >= len) return {0, -1};
  const size_t frame_len = end + 1;
  // Requests carry 0x20 where answers carry the address; anything else on the
  // line is somebody else's traffic.
  if (frame_len < kRequestOverhead || buf[1] != 0x20 || buf[2] < 0x21) return {frame_len, -1};
  const int dev = FindDevice(devs, count, buf[2] - 0x21u);
  if (dev < 0) return {frame_len, -1};
  const SimDevice& device = devs[dev];
  uint16_t received = 0;
  const bool readable = ReadCheckChars(buf + frame_len - 5, &received);
  // The identification request is always summed: the poller learns only from
  // its answer whether the device wants the CRC.
  const bool sum_check = Is(buf + 3, "GI") || !UsesCrc(device);
  const uint16_t expected =
      sum_check ? CheckSum16(buf + 1, frame_len - 6) : CheckCrc16(buf + 1, frame_len - 6);
  if (!readable || received != expected) {
    std::fprintf(stderr, "upssim: request to address %u dropped: bad %s check value\n", device.addr,
                 sum_check ? "sum" : "CRC");
    return {frame_len, -1};
  }
  size_t data_count = 0;
  const bool count_ok = buf[5] >= '0' && buf[5] <= '?' && buf[6] >= '0' && buf[6] <= '?';
  if (count_ok) data_count = static_cast<size_t>((buf[5] - '0') * 16 + (buf[6] - '0'));
  if (!count_ok || data_count != frame_len - kRequestOverhead) {
    Refuse(device, static_cast<char>(buf[4]), sum_check, out);
  } else {
    Answer(device, buf, data_count, sum_check, out);
  }
  return {frame_len, dev};
}

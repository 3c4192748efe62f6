#include "ploxa_family.h"

#include <cstring>
#include <ctime>

#include "check_values.h"

namespace {

constexpr uint8_t kVariant2Poll[5] = {0xB0, 0x67, 0x01, 0x00, 0x18};
constexpr size_t kShortBlock = 103;  // answer to 0xC0 + a and 0xF0 + a
constexpr size_t kLongBlock = 164;   // answer to the five-byte poll

struct Measures {
  unsigned vin, fin, vbypass, fbypass;
  unsigned charge, autonomy, vbat, ibat;
  uint8_t status;  // byte 31 of the block
};

// 10 kVA single-phase UPS on 230 V / 50 Hz carrying 35 % load.
Measures MeasuresOf(SimState state) {
  switch (state) {
    case STATE_BATTERY: return {0, 0, 0, 0, 80, 30, 204, 170, 0x08};
    case STATE_LOWBATTERY: return {0, 0, 0, 0, 10, 2, 186, 170, 0x18};
    case STATE_ALARM: return {230, 500, 230, 500, 100, 40, 220, 0, 0x80};
    case STATE_NORMAL: break;
  }
  return {230, 500, 230, 500, 100, 40, 220, 0, 0x00};
}

void PutWord(uint8_t* block, size_t at, unsigned value) {
  block[at] = static_cast<uint8_t>(value & 0xFFu);
  block[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFFu);
}

int FindDevice(const SimDevice* devs, size_t count, unsigned addr, bool variant1_only) {
  for (size_t i = 0; i < count; ++i) {
    if (!IsPloxa(devs[i].family) || devs[i].addr != addr) continue;
    if (variant1_only && devs[i].family != FAM_PLOXA1) continue;
    return static_cast<int>(i);
  }
  return -1;
}

int FindVariant2Device(const SimDevice* devs, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (devs[i].family == FAM_PLOXA2) return static_cast<int>(i);
  }
  return -1;
}

// Bytes 2..100, laid out alike in both blocks.
void FillCommon(const SimDevice& dev, uint8_t h0, uint8_t* block) {
  const Measures m = MeasuresOf(dev.state);
  // Nominal code 100 or 104: 10 kVA single-phase; a last digit of 4 tells the
  // poller that bit 0 of byte 100 chooses between the 0xF0 and the 0xB0 poll.
  PutWord(block, 2, dev.family == FAM_PLOXA0 ? 100 : 104);
  PutWord(block, 4, 1234);  // firmware 12.34
  PutWord(block, 6, m.autonomy);
  block[8] = static_cast<uint8_t>(m.charge);
  const time_t now = time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local) != nullptr) {
    block[12] = static_cast<uint8_t>(local.tm_sec);
    block[13] = static_cast<uint8_t>(local.tm_min);
    block[14] = static_cast<uint8_t>(local.tm_hour);
    block[15] = static_cast<uint8_t>(local.tm_mday);
    block[16] = static_cast<uint8_t>(local.tm_mon + 1);
    block[17] = static_cast<uint8_t>(local.tm_year % 100);
  }
  block[31] = m.status;
  PutWord(block, 41, m.fin);
  // A block headed exactly 0xF0 carries the battery voltage halved in two bytes.
  if (h0 == 0xF0) {
    block[43] = static_cast<uint8_t>(m.vbat / 2);
    block[44] = static_cast<uint8_t>(m.vbat / 2);
  } else {
    PutWord(block, 43, m.vbat);
  }
  PutWord(block, 45, m.ibat);
  block[48] = 25;  // system temperature
  PutWord(block, 57, m.fbypass);
  block[65] = 50;  // peak load, gives 21.5 A
  PutWord(block, 68, 500);
  block[73] = 230;  // nominal voltage, divides VA into currents
  PutWord(block, 74, 9);  // battery Ah
  // Production date "1x.06.2023"; the last day digit doubles as the flag byte
  // whose bit 0 asks for the five-byte poll.
  std::memcpy(block + 91, "2023.06.1", 9);
  block[100] = dev.family == FAM_PLOXA2 ? '1' : (dev.family == FAM_PLOXA1 ? '2' : '0');
}

void PutCheckWord(uint8_t* block, size_t block_len, size_t summed, bool spoil) {
  uint16_t check = CheckSum16(block, summed);
  if (spoil) check = static_cast<uint16_t>(~check);
  PutWord(block, block_len - 2, check);
}

void BuildShortBlock(const SimDevice& dev, bool variant1, SimAnswer* out) {
  unsigned addr = dev.addr;
  if (dev.fault == FAULT_WRONGADDR) {
    addr = (addr + 1) % ((variant1 ? kPloxaVariant1MaxAddr : kPloxaMaxAddr) + 1);
  }
  const uint8_t h0 = static_cast<uint8_t>((variant1 ? 0xF0 : 0xC0) + addr);
  uint8_t* block = out->bytes;
  std::memset(block, 0, kShortBlock);
  block[0] = h0;
  block[1] = kShortBlock;
  FillCommon(dev, h0, block);
  const Measures m = MeasuresOf(dev.state);
  block[35] = m.vin != 0 ? 100 : 0;  // percent of 230 V
  block[38] = m.vin != 0 ? 108 : 0;  // gives 15.1 A
  if (h0 == 0xF0) {
    block[51] = static_cast<uint8_t>(m.vbypass / 2);
  } else {
    PutWord(block, 51, m.vbypass);
  }
  block[59] = 230;
  block[62] = 35;
  // Byte 100 stays outside the sum.
  PutCheckWord(block, kShortBlock, 100, dev.fault == FAULT_BADCHECK);
  out->len = kShortBlock;
}

void BuildLongBlock(const SimDevice& dev, SimAnswer* out) {
  uint8_t* block = out->bytes;
  std::memset(block, 0, kLongBlock);
  block[0] = 0xB0;  // this block carries no address, so it cannot lie about one
  block[1] = kLongBlock;
  FillCommon(dev, 0xB0, block);
  const Measures m = MeasuresOf(dev.state);
  PutWord(block, 117, m.vin * 10);
  PutWord(block, 123, m.vin != 0 ? 151 : 0);
  PutWord(block, 129, m.vbypass * 10);
  PutWord(block, 135, 2300);
  PutWord(block, 141, 150);
  block[62] = 35;
  PutCheckWord(block, kLongBlock, kLongBlock - 2, dev.fault == FAULT_BADCHECK);
  out->len = kLongBlock;
}

void OneByte(uint8_t byte, SimAnswer* out) {
  out->bytes[0] = byte;
  out->len = 1;
}

}  // namespace

SimTake PloxaTake(const uint8_t* buf, size_t len, bool quiet, const SimDevice* devs, size_t count,
                  SimAnswer* out) {
  out->len = 0;
  if (len >= 5 && static_cast<uint8_t>(buf[0] + buf[1] + buf[2] + buf[3]) == buf[4]) {
    int dev = -1;
    if (std::memcmp(buf, kVariant2Poll, sizeof kVariant2Poll) == 0) dev = FindVariant2Device(devs, count);
    if (dev >= 0) {
      if (devs[dev].fault == FAULT_NAK) {
        OneByte(kNak, out);
      } else {
        BuildLongBlock(devs[dev], out);
      }
      return {5, dev};
    }
    // A command: 0xB0 + address, command byte, 16-bit value, sum byte.
    dev = FindDevice(devs, count, buf[0] - 0xB0u, false);
    if (dev >= 0) {
      const bool known = buf[1] >= 0x01 && buf[1] <= 0x06;
      OneByte(known && devs[dev].fault != FAULT_NAK ? kAck : kNak, out);
    }
    return {5, dev};
  }
  if (len < 5 && !quiet) return {0, -1};
  int dev = -1;
  bool variant1 = false;
  if (buf[0] >= 0xF0) {
    dev = FindDevice(devs, count, buf[0] - 0xF0u, true);
    variant1 = dev >= 0;
  }
  if (dev < 0 && buf[0] >= 0xC0) dev = FindDevice(devs, count, buf[0] - 0xC0u, false);
  if (dev >= 0) {
    if (devs[dev].fault == FAULT_NAK) {
      OneByte(kNak, out);
    } else {
      BuildShortBlock(devs[dev], variant1, out);
    }
  }
  return {1, dev};
}

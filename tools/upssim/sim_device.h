// The simulated devices on the line and what the protocol families hand back
// to the I/O loop.
#pragma once
#include <cstddef>
#include <cstdint>

enum SimFamily : uint8_t {
  FAM_PLOXA0,      // PLOXA, polled with 0xC0 + address only
  FAM_PLOXA1,      // PLOXA that asks to be polled with 0xF0 + address
  FAM_PLOXA2,      // PLOXA that asks for the five-byte 0xB0 poll
  FAM_VARKO21,     // VARKO standard UPS, byte-sum checks
  FAM_VARKO21CRC,  // VARKO standard UPS announcing and using the CRC
  FAM_VARKO30,     // VARKO static transfer switch
  FAM_VARKO31,     // VARKO multi-module device
};

// What the device measures and reports.
enum SimState : uint8_t { STATE_NORMAL, STATE_BATTERY, STATE_LOWBATTERY, STATE_ALARM };

// How the device misbehaves on the line; independent of the state.
enum SimFault : uint8_t {
  FAULT_NONE,
  FAULT_SILENT,     // answers nothing
  FAULT_NAK,        // refuses every request
  FAULT_BADCHECK,   // answers with an inverted check value
  FAULT_WRONGADDR,  // answers in the name of address + 1
  FAULT_SLOW,       // answer bytes 50 ms apart
  FAULT_NOISE,      // garbage before the answer
  // Status answers (VARKO RS) that cannot be read although their check value
  // is right; the other answers stay good.
  FAULT_RSLITERAL,    // the status count repeated after the status characters, and L counting it too
  FAULT_RSTRUNCATED,  // the last characters cut off, L unchanged
  FAULT_RSBADCHECK,   // RS alone answered with an inverted check value
};

struct SimDevice {
  unsigned addr;
  SimFamily family;
  SimState state;
  SimFault fault;
  // RS answers repeat the status characters' count in zeros after them and
  // leave both out of L (--rs-status-twice); by default L counts every data
  // character and the values follow the status characters at once.
  bool rs_status_twice;
};

constexpr size_t kMaxDevices = 32;
constexpr size_t kMaxAnswer = 320;

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;

struct SimAnswer {
  uint8_t bytes[kMaxAnswer];
  size_t len;  // 0: nothing to send
};

// How much of the receive buffer a family took, and for which device.
struct SimTake {
  size_t consumed;  // 0: the frame is not complete yet, wait for more bytes
  int device;       // index of the addressed device for a well-formed request, else -1
};

inline bool IsPloxa(SimFamily f) { return f == FAM_PLOXA0 || f == FAM_PLOXA1 || f == FAM_PLOXA2; }

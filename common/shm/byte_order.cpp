/*
 * Turns the numbers of a DeviceData between host order and the little-endian wire order, in place.
 * A second swap undoes the first, so the same call serves both directions, but it must run exactly
 * once for each crossing. SwapDeviceData acts only on a big-endian host, while
 * SwapDeviceDataFields swaps unconditionally.
 */
#include <cstring>

#include "shm/shm.h"
#include "trace.h"

int IsBigEndian() {
  uint16_t probe = 0x1020;
  unsigned char first = 0;
  memcpy(&first, &probe, 1);
  return first == 0x10 ? 1 : 0;
}

uint16_t SwapWord(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t SwapDword(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

namespace {

void SwapWordAt(unsigned char* block, size_t offset) {
  unsigned char t = block[offset];
  block[offset] = block[offset + 1];
  block[offset + 1] = t;
}

void SwapWordRun(unsigned char* block, size_t first, size_t last) {
  // The word at last is swapped too: 572 to 576 covers three words.
  for (size_t off = first; off <= last; off += 2) SwapWordAt(block, off);
}

}  // namespace

void SwapDeviceDataFields(DeviceData* data) {
  if (data == nullptr) return;
  unsigned char* b = reinterpret_cast<unsigned char*>(data);
  // The numeric fields of every device family, including the reserved words.
  unsigned char t = b[32];
  b[32] = b[35];
  b[35] = t;
  t = b[33];
  b[33] = b[34];
  b[34] = t;
  SwapWordAt(b, 216);
  SwapWordRun(b, 246, 300);
  SwapWordRun(b, 328, 356);
  SwapWordRun(b, 386, 398);
  SwapWordRun(b, 546, 554);
  SwapWordAt(b, 558);
  SwapWordAt(b, 560);
  SwapWordRun(b, 572, 576);
  SwapWordAt(b, 620);
  SwapWordAt(b, 622);
  // Offsets 624 to 647 are passed over, because the sensor temperatures stay big-endian on every
  // host.
  SwapWordRun(b, 648, 656);
  SwapWordAt(b, 670);
  SwapWordAt(b, 672);
}

void SwapDeviceData(uint8_t deviceType, DeviceData* data) {
  if (!IsBigEndian()) return;
  if (TraceLevel > 2) DebugPrintf("\nInterchange data ... Device type : %u ", deviceType);
  SwapDeviceDataFields(data);
}

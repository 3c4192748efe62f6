/*
 * Replaces the clock, the shared memory and the devices for the communication tests. ManualClock
 * installs hooks that read one millisecond counter, and LocalSlots points SMHeader and SM_DEV at
 * its own memory; both undo this in their destructors, so they have to outlive the code that
 * relies on them. The answer builders seal their frames with COM_CheckValue or COM_AppendCheck,
 * and Feed passes bytes one by one to the frame layer.
 */
#include "comm_test_support.h"

#include <atomic>
#include <cstring>

#include "bounded_text.h"
#include "check_value.h"
#include "clock.h"
#include "frame_layer.h"
#include "lang.h"
#include "shm/shm.h"
#include "testing/test_support.h"

namespace {

// Read by both serial threads in the threaded tests.
std::atomic<int64_t> gManualMs{0};
int64_t ManualSeconds() { return gManualMs.load() / 1000; }
int64_t ManualMs() { return gManualMs.load(); }
// Counts whole milliseconds: a sleep below 1000 us moves nothing. Now stays behind until the next
// AdvanceMs.
void ManualSleep(uint64_t us) { gManualMs += static_cast<int64_t>(us / 1000); }

}  // namespace

ManualClock::ManualClock(int64_t start) {
  gManualMs = start * 1000;
  Now = start;
  SetClockHooks(ManualSeconds, ManualMs, ManualSleep);
}

ManualClock::~ManualClock() { SetClockHooks(nullptr, nullptr, nullptr); }

void ManualClock::Advance(int64_t seconds) { AdvanceMs(seconds * 1000); }

void ManualClock::AdvanceMs(int64_t ms) {
  gManualMs += ms;
  Now = gManualMs.load() / 1000;
}

int64_t ManualClock::Seconds() const { return gManualMs.load() / 1000; }

LocalSlots::LocalSlots() {
  header_.SegmentSize = kSegmentSize;
  SMHeader = &header_;
  for (int i = 0; i < kDeviceSlots; ++i) SM_DEV[i] = &slots_[i];
}

LocalSlots::~LocalSlots() {
  SMHeader = nullptr;
  for (SMDevice*& d : SM_DEV) d = nullptr;
}

void SetUpSlot(SMDevice* d, const char* name, uint8_t type, uint8_t address) {
  CopyText(d->Name, sizeof d->Name, name);
  d->DeviceType = type;
  d->SerialAddress = address;
  d->ConnectionKind = 0;
  d->RetryLimit = 5;
  d->Data.JqwMeasures[4] = 1;  // byte 564
  if (type == 21 || type == 24) d->Data.StatusBytes[0] = 8;
  for (SensorRecord& s : d->Data.Sensors) s.Kind = 255;
}

void LoadDaemonTexts() {
  static bool loaded = false;
  if (loaded) return;
  TempProgramDir dir;
  dir.CopyLanguage();
  if (LanguageStrings[0] == nullptr) AllocLanguageStrings();
  LoadLanguageStrings(kLangDaemon, 0);
  loaded = true;
}

Bytes PloxaShortAnswer(uint8_t h0, void (*fill)(uint8_t* a)) {
  Bytes a(103, 0);
  a[0] = h0;
  a[1] = 0x67;
  a[73] = 230;
  // Runs before the sealing, so the check value covers what fill changed.
  if (fill) fill(a.data());
  ResealPloxa(&a);
  return a;
}

Bytes PloxaLongAnswer(void (*fill)(uint8_t* a)) {
  Bytes a(164, 0);
  a[0] = 0xB0;
  a[1] = 0xA4;
  a[73] = 230;
  if (fill) fill(a.data());
  ResealPloxa(&a);
  return a;
}

void ResealPloxa(Bytes* a) {
  size_t n = a->size();
  // The last two bytes hold the sum, low byte first, so it is taken over 101 bytes of a short
  // answer and 162 of a long one.
  uint16_t sum = COM_CheckValue(14, a->data(), n - 2, 0);
  (*a)[n - 2] = static_cast<uint8_t>(sum);
  (*a)[n - 1] = static_cast<uint8_t>(sum >> 8);
}

Bytes VarkoAnswer(uint8_t address, const char* letters, unsigned L, const std::string& data, bool crc) {
  Bytes f;
  f.reserve(data.size() + 12);
  f.push_back(0x02);
  f.push_back(static_cast<uint8_t>(address + 0x21));
  f.push_back(0x20);
  f.push_back(static_cast<uint8_t>(letters[0]));
  f.push_back(static_cast<uint8_t>(letters[1]));
  // An L of 0x2C becomes '2' and '<'; bits above the low eight are dropped.
  f.push_back(static_cast<uint8_t>('0' + ((L >> 4) & 15)));
  f.push_back(static_cast<uint8_t>('0' + (L & 15)));
  for (char c : data) f.push_back(static_cast<uint8_t>(c));
  size_t pos = f.size();
  // Makes room for four check characters and the ETX before COM_AppendCheck writes at pos.
  for (int i = 0; i < 5; ++i) f.push_back(0);
  COM_AppendCheck(21, f.data(), f.size(), pos, crc ? 1 : 0);
  f[pos + 4] = 0x03;
  return f;
}

// Nibbles(0x1E, 4) gives "001>": high nibble first, with 14 written as '0' + 14.
std::string Nibbles(unsigned value, int width) {
  std::string s;
  for (int i = width - 1; i >= 0; --i) s += static_cast<char>('0' + ((value >> (4 * i)) & 15));
  return s;
}

void Feed(const Bytes& bytes) {
  for (uint8_t b : bytes) COM_ReceiveByte(b);
}

// Helpers of the communication tests: a clock the test drives, device slots in
// process memory, and builders of answer frames as the devices send them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shm/shm_layout.h"

using Bytes = std::vector<uint8_t>;

// A clock that moves only when the test says so (sleeps advance it too).
class ManualClock {
 public:
  explicit ManualClock(int64_t start = 1700000000);
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  void Advance(int64_t seconds);
  void AdvanceMs(int64_t ms);
  int64_t Seconds() const;
};

// Header and 16 slots in process memory, installed as SMHeader and SM_DEV.
class LocalSlots {
 public:
  LocalSlots();
  ~LocalSlots();
  LocalSlots(const LocalSlots&) = delete;
  LocalSlots& operator=(const LocalSlots&) = delete;
  SMDevice& operator[](int i) { return slots_[i]; }
  SM_HEADER& header() { return header_; }

 private:
  SM_HEADER header_{};
  SMDevice slots_[kDeviceSlots]{};
};

// Fills a slot as device set-up does for a device on the serial line.
void SetUpSlot(SMDevice* d, const char* name, uint8_t type, uint8_t address);

// Loads the daemon's language texts once (status texts 80..99).
void LoadDaemonTexts();

// A 103-byte PLOXA answer with header h0, 0x67 and a valid check value.
Bytes PloxaShortAnswer(uint8_t h0, void (*fill)(uint8_t* a) = nullptr);
// A 164-byte answer, header 0xB0 0xA4.
Bytes PloxaLongAnswer(void (*fill)(uint8_t* a) = nullptr);
// Recomputes the check value of a PLOXA answer after a test changed it.
void ResealPloxa(Bytes* a);

// A VARKO answer: STX, address + 0x21, 0x20, letters, L as two characters,
// data, check characters (sum, or CRC), ETX.
Bytes VarkoAnswer(uint8_t address, const char* letters, unsigned L, const std::string& data, bool crc = false);

// Characters of a value as the VARKO devices write them (one nibble each).
std::string Nibbles(unsigned value, int width);

// Feeds bytes to the receive side of the frame layer.
void Feed(const Bytes& bytes);

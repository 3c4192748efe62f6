// The daemon's threads share the device records of the segment: the request
// step writes what a line device answers, the main loop and the network
// thread read it (and the main loop writes its own few fields). Every such
// write, and every read of a field another thread writes, happens under this
// one lock, held only for field updates and copies: never across a send, a
// sleep or a wait for another thread.
#pragma once
#include "shm/shm_layout.h"

void LockDeviceRecords();
void UnlockDeviceRecords();

// Holds the lock for its scope.
class DeviceRecordsHold {
 public:
  DeviceRecordsHold() { LockDeviceRecords(); }
  ~DeviceRecordsHold() { UnlockDeviceRecords(); }
  DeviceRecordsHold(const DeviceRecordsHold&) = delete;
  DeviceRecordsHold& operator=(const DeviceRecordsHold&) = delete;
};

// A copy of slot i taken under the lock; false (out untouched) when slot i
// does not exist.
bool CopyDeviceRecord(int i, SMDevice* out);
// The status word of slot i read under the lock; 0 when slot i does not exist.
uint16_t DeviceStatusWord(int i);

// The shutdown countdown in the header, written by the main loop and read by
// the network thread: published with release/acquire ordering.
uint16_t LoadShutdownCountdown();
void StoreShutdownCountdown(uint16_t seconds);

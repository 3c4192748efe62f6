/*
 * Guards the daemon's device slots with one mutex and keeps the shutdown countdown outside it, as
 * an atomic word in the header. Readers get copies, so they can go on using a slot's values after
 * the lock is gone.
 */
#include "shm/device_lock.h"

#include <cstddef>
#include <cstring>
#include <mutex>

#include "shm/shm.h"

namespace {

// Not recursive: a thread inside a DeviceRecordsHold must not call CopyDeviceRecord or
// DeviceStatusWord, which lock it again.
std::mutex gDeviceRecords;

uint16_t* CountdownWord() {
  // An even offset of a page-aligned segment: an aligned word for the atomics.
  return reinterpret_cast<uint16_t*>(reinterpret_cast<unsigned char*>(SMHeader) +
                                     offsetof(SM_HEADER, ShutdownCountdown));
}

}  // namespace

void LockDeviceRecords() { gDeviceRecords.lock(); }
void UnlockDeviceRecords() { gDeviceRecords.unlock(); }

bool CopyDeviceRecord(int i, SMDevice* out) {
  if (i < 0 || i >= kDeviceSlots || out == nullptr) return false;
  DeviceRecordsHold hold;
  if (SM_DEV[i] == nullptr) return false;
  memcpy(out, SM_DEV[i], sizeof *out);
  return true;
}

uint16_t DeviceStatusWord(int i) {
  if (i < 0 || i >= kDeviceSlots) return 0;
  DeviceRecordsHold hold;
  return SM_DEV[i] != nullptr ? SM_DEV[i]->StatusWord : 0;
}

uint16_t LoadShutdownCountdown() {
  // Reads as the header's "none" while no segment is attached.
  if (SMHeader == nullptr) return 0xFFFF;
  return __atomic_load_n(CountdownWord(), __ATOMIC_ACQUIRE);
}

void StoreShutdownCountdown(uint16_t seconds) {
  if (SMHeader != nullptr) __atomic_store_n(CountdownWord(), seconds, __ATOMIC_RELEASE);
}

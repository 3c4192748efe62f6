// A daemon's shared-memory segment seen from a test, attached without joining
// the daemon's own attach count.
#pragma once
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>

#include "shm/shm_layout.h"

// Removes our own segment at key when nobody holds it any more (a stopped
// daemon's, left for a viewer that has gone); one still attached stays.
inline void RemoveSegmentNobodyHolds(key_t key) {
  const int id = shmget(key, 0, 0);
  shmid_ds ds{};
  if (id >= 0 && shmctl(id, IPC_STAT, &ds) == 0 && ds.shm_nattch == 0 && ds.shm_perm.uid == geteuid())
    shmctl(id, IPC_RMID, nullptr);
}

struct SegmentView {
  explicit SegmentView(uint16_t key) : key(key) {}
  ~SegmentView() { Detach(); }
  SegmentView(const SegmentView&) = delete;
  SegmentView& operator=(const SegmentView&) = delete;

  // The header, attaching on first use; nullptr while there is no segment.
  SM_HEADER* Attach() {
    if (header != nullptr) return header;
    int id = shmget(key, 0, 0);
    if (id < 0) return nullptr;
    void* p = shmat(id, nullptr, 0);
    if (p != reinterpret_cast<void*>(-1)) header = static_cast<SM_HEADER*>(p);
    return header;
  }
  SM_HEADER* Header() { return Attach(); }
  SMDevice* Slot(int i) {
    SM_HEADER* h = Attach();
    if (h == nullptr || i < 0 || i >= kDeviceSlots) return nullptr;
    return reinterpret_cast<SMDevice*>(reinterpret_cast<uint8_t*>(h) + sizeof(SM_HEADER)) + i;
  }
  // A segment nobody holds any more is removed: a daemon leaves its segment
  // in place while a viewer (here: the test) is attached, and one left over
  // would be taken by a later test on the same key for its own daemon's.
  void Detach() {
    if (header == nullptr) return;
    shmdt(header);
    header = nullptr;
    RemoveSegmentNobodyHolds(key);
  }
  bool Exists() const { return shmget(key, 0, 0) >= 0; }

  uint16_t key;
  SM_HEADER* header = nullptr;
};

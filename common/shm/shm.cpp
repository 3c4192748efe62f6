#include "shm/shm.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ini/ini_image.h"
#include "lang_format.h"
#include "prog_dir.h"
#include "trace.h"

SM_HEADER* SMHeader = nullptr;
SMDevice* SM_DEV[kDeviceSlots] = {};

namespace {

int gShmId = -1;
unsigned char* gBase = nullptr;
// The mapping of a segment the daemon removed, left mapped after the viewer
// attached again: another thread may still be reading through it. Detached by
// that reader once it is between two reads (SM_DropRetired), at the next
// change or at the close; until then the removed segment's memory stays taken.
std::atomic<unsigned char*> gRetired{nullptr};

uint16_t* AttachCountWord(SM_HEADER* h) {
  // The field sits at an even offset of a page-aligned segment, so it is a
  // properly aligned word for the atomic operations.
  return reinterpret_cast<uint16_t*>(reinterpret_cast<unsigned char*>(h) +
                                     offsetof(SM_HEADER, AttachCount));
}

// Gives the segment the group that owns the program directory.
void SetOperatorGroup(int id) {
  struct stat st {};
  if (stat(ProgramDirectory, &st) != 0) return;
  shmid_ds ds{};
  if (shmctl(id, IPC_STAT, &ds) != 0) return;
  if (ds.shm_perm.gid == st.st_gid) return;
  ds.shm_perm.gid = st.st_gid;
  if (shmctl(id, IPC_SET, &ds) != 0) DebugPrintf("\n\rshmctl (IPC_SET) failed: %s ", strerror(errno));
}

// Points the header and slots at base (nullptr: none). Other threads read the
// pointers while the viewer attaches again.
void MapObjects(unsigned char* base) {
  gBase = base;
  __atomic_store_n(&SMHeader, static_cast<SM_HEADER*>(SM_GetObject(0, 0)), __ATOMIC_RELEASE);
  for (int i = 0; i < kDeviceSlots; ++i)
    __atomic_store_n(&SM_DEV[i], static_cast<SMDevice*>(SM_GetObject(1, i)), __ATOMIC_RELEASE);
}

void Forget() {
  gShmId = -1;
  MapObjects(nullptr);
}

void TraceSizeMismatch(long long stored) {
  if (TraceLevel != 0)
    DebugPrintf("\n ERROR - not compatible module versions: %lld B <> %lld B  ", stored,
                static_cast<long long>(kSegmentSize));
}

}  // namespace

void* SM_GetObject(int kind, int index) {
  if (gBase == nullptr) return nullptr;
  if (kind == 0) return gBase;
  if (kind == 1 && index >= 0 && index < kDeviceSlots)
    return gBase + sizeof(SM_HEADER) + static_cast<size_t>(index) * sizeof(SMDevice);
  return nullptr;
}

void SM_FreeObject(void*) {}

namespace {

enum Trust { kTrustAny, kTrustOwn, kTrustDaemon };

bool WiderThanGroup(const shmid_ds& ds) { return (ds.shm_perm.mode & 0777 & ~0660) != 0; }

// A segment someone else could change under us: created or owned by another
// user, or open to more than owner and group.
bool Foreign(const shmid_ds& ds) {
  uid_t me = geteuid();
  return ds.shm_perm.uid != me || ds.shm_perm.cuid != me || WiderThanGroup(ds);
}

// Whose segment a program other than the daemon may use: the daemon runs as
// root or as the owner of the program directory, and the program's own user
// may have made it (a viewer started first).
bool TrustedUser(uid_t uid) {
  if (uid == 0 || uid == geteuid()) return true;
  struct stat st {};
  return stat(ProgramDirectory, &st) == 0 && st.st_uid == uid;
}

bool Untrusted(const shmid_ds& ds) {
  return !TrustedUser(ds.shm_perm.uid) || !TrustedUser(ds.shm_perm.cuid) || WiderThanGroup(ds);
}

shmid_ds gRefused{};  // the last segment refused or replaced, for the message
bool gReplaced = false;  // the daemon removed a segment another user held

// Creates the segment, or obtains the existing one. Under kTrustOwn a foreign
// segment nobody is attached to is removed and the creation tried again (a
// few times: someone may keep taking the key); under kTrustDaemon one of an
// untrusted user is left alone and refused.
int ObtainSegment(key_t key, Trust trust, int* idOut, bool* created) {
  const bool ownOnly = trust == kTrustOwn;
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int id = shmget(key, static_cast<size_t>(kSegmentSize), IPC_CREAT | IPC_EXCL | 0660);
    if (id >= 0) {
      *created = true;
      *idOut = id;
      DebugMessage("\nCreating SM\n");
      SetOperatorGroup(id);
      return kSmOk;
    }
    DebugMessage("\nConnecting to SM\n");
    // Size 0 obtains a segment of any size, so one left by another layout is
    // reported as such instead of as a missing segment.
    id = shmget(key, 0, 0);
    if (id < 0) {
      int e = errno;
      if (ownOnly && e == ENOENT) continue;  // removed in between: create it
      DebugPrintf("\n\r !!!!! Error %u [%X]\n\r", static_cast<unsigned>(e), static_cast<unsigned>(e));
      perror("shmget");
      return kSmNoSegment;
    }
    shmid_ds ds{};
    bool stat = shmctl(id, IPC_STAT, &ds) == 0;
    if (ownOnly && (!stat || Foreign(ds))) {
      // Root removes it even while someone holds it: whoever made a segment
      // at the daemon's key (a public number) must not keep the daemon out.
      // The holder keeps its own copy, which the daemon never writes.
      const bool mayRemove = ds.shm_nattch == 0 || geteuid() == 0;
      if (stat && mayRemove && shmctl(id, IPC_RMID, nullptr) == 0) {
        DebugPrintf("\n\rShared memory of uid %u mode %o removed ", static_cast<unsigned>(ds.shm_perm.uid),
                    static_cast<unsigned>(ds.shm_perm.mode & 0777));
        gRefused = ds;
        gReplaced = true;
        continue;
      }
      gRefused = ds;
      return kSmForeign;
    }
    if (trust == kTrustDaemon && (!stat || Untrusted(ds))) {
      gRefused = ds;
      return kSmForeign;
    }
    if (stat && ds.shm_segsz != static_cast<size_t>(kSegmentSize)) {
      TraceSizeMismatch(static_cast<long long>(ds.shm_segsz));
      return kSmWrongSize;
    }
    *created = false;
    *idOut = id;
    return kSmOk;
  }
  return kSmForeign;
}

int Open(Trust trust) {
  if (gBase != nullptr) return kSmOk;
  key_t key = static_cast<key_t>(EffectivePort(INI));
  if (DM) DebugPrintf("\n\r Shared memory - Key: %u ", static_cast<unsigned>(key));
  bool created = false;
  int id = -1;
  int rc = ObtainSegment(key, trust, &id, &created);
  if (rc != kSmOk) return rc;
  void* addr = shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    perror("shmat");
    return kSmNoAttach;
  }
  gShmId = id;
  MapObjects(static_cast<unsigned char*>(addr));
  if (SMHeader == nullptr) {
    shmdt(addr);
    Forget();
    return kSmNoMapping;
  }
  if (created) {
    SMHeader->SegmentSize = kSegmentSize;
  } else if (SMHeader->SegmentSize != kSegmentSize) {
    TraceSizeMismatch(static_cast<long long>(SMHeader->SegmentSize));
    shmdt(addr);
    Forget();
    return kSmWrongSize;
  } else {
    DebugMessage("\n\rCheck compatibility of shared memory structure ... OK  ");
  }
  __atomic_fetch_add(AttachCountWord(SMHeader), 1, __ATOMIC_SEQ_CST);
  return kSmOk;
}

}  // namespace

int SM_Open() { return Open(kTrustAny); }
int SM_OpenOwned() {
  gReplaced = false;
  return Open(kTrustOwn);
}
int SM_OpenTrusted() { return Open(kTrustDaemon); }

void SM_ForeignReason(char* out, size_t outSize, const char* pattern) {
  if (out == nullptr || outSize == 0) return;
  char key[12], owner[12], creator[12], mode[8];
  snprintf(key, sizeof key, "%u", static_cast<unsigned>(EffectivePort(INI)));
  snprintf(owner, sizeof owner, "%u", static_cast<unsigned>(gRefused.shm_perm.uid));
  snprintf(creator, sizeof creator, "%u", static_cast<unsigned>(gRefused.shm_perm.cuid));
  snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(gRefused.shm_perm.mode & 0777));
  const char* values[] = {key, owner, creator, mode};
  FillTextValues(out, outSize,
                 pattern != nullptr ? pattern
                                    : "Shared memory key %u belongs to uid %u (made by uid %u) with mode %s: not used",
                 values, 4);
}

bool SM_ReplacedForeign(char* out, size_t outSize) {
  if (!gReplaced) return false;
  if (out != nullptr && outSize > 0)
    snprintf(out, outSize, "key %u, uid %u (made by uid %u), mode %03o", static_cast<unsigned>(EffectivePort(INI)),
             static_cast<unsigned>(gRefused.shm_perm.uid), static_cast<unsigned>(gRefused.shm_perm.cuid),
             static_cast<unsigned>(gRefused.shm_perm.mode & 0777));
  return true;
}

int SM_Reattach() {
  if (gBase == nullptr) return 0;
  shmid_ds ds{};
  if (shmctl(gShmId, IPC_STAT, &ds) == 0 && (ds.shm_perm.mode & SHM_DEST) == 0) return 0;
  // Ours was removed (a daemon took the key back): the daemon's, once it is there.
  const key_t key = static_cast<key_t>(EffectivePort(INI));
  const int id = shmget(key, 0, 0);
  shmid_ds now{};
  if (id < 0 || id == gShmId || shmctl(id, IPC_STAT, &now) != 0 || Untrusted(now) ||
      now.shm_segsz != static_cast<size_t>(kSegmentSize))
    return 0;
  void* addr = shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) return 0;
  if (static_cast<SM_HEADER*>(addr)->SegmentSize != kSegmentSize) {
    shmdt(addr);
    return 0;
  }
  unsigned char* older = gRetired.exchange(gBase);
  if (older != nullptr) shmdt(older);
  gShmId = id;
  MapObjects(static_cast<unsigned char*>(addr));
  __atomic_fetch_add(AttachCountWord(SMHeader), 1, __ATOMIC_SEQ_CST);
  DebugMessage("\n\rShared memory removed by the daemon: attached to its own ");
  return 1;
}

void SM_DropRetired() {
  unsigned char* old = gRetired.exchange(nullptr);
  if (old != nullptr) shmdt(old);
}

int SM_Close() {
  if (gBase == nullptr) return kSmNotOpen;
  __atomic_fetch_sub(AttachCountWord(SMHeader), 1, __ATOMIC_SEQ_CST);
  DebugMessage("A");
  for (SMDevice* d : SM_DEV) SM_FreeObject(d);
  SM_FreeObject(SMHeader);
  DebugMessage("B");
  DebugMessage("C");
  int id = gShmId;
  shmdt(gBase);
  SM_DropRetired();
  Forget();
  // The kernel's attach count decides, so a segment left attached by a program
  // that crashed is still removed by the last clean stop.
  shmid_ds ds{};
  if (shmctl(id, IPC_STAT, &ds) == 0 && ds.shm_nattch == 0) {
    DebugMessage("\nClear SM object !\n");
    if (shmctl(id, IPC_RMID, nullptr) != 0) DebugMessage("\nshmctl (IPC_RMID) failed !");
  }
  return kSmOk;
}

int SM_Remove(uint16_t key) {
  int id = shmget(static_cast<key_t>(key != 0 ? key : kDefaultPort), 0, 0);
  if (id < 0) return 1;
  return shmctl(id, IPC_RMID, nullptr) == 0 ? 0 : 1;
}

#include "shm/shm.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "ini/ini_image.h"
#include "lang_format.h"
#include "prog_dir.h"
#include "trace.h"

SM_HEADER* SMHeader = nullptr;
SMDevice* SM_DEV[kDeviceSlots] = {};
OperatorArea* SMOperator = nullptr;

namespace {

// One of the two segments: the device data (written by the daemon only, read
// by the operators) and the operators' mailboxes (written by both).
struct Segment {
  int64_t size;
  unsigned mode;  // what the daemon gives it
  int id = -1;
  unsigned char* base = nullptr;
  // The mapping of a segment the daemon removed, left mapped after the viewer
  // attached again: another thread may still be reading through it. Detached
  // by that reader once it is between two reads (SM_DropRetired), at the next
  // change or at the close; until then the removed segment's memory stays taken.
  std::atomic<unsigned char*> retired{nullptr};
  bool counted = false;  // this program added itself to AttachCount
};

Segment gData{kSegmentSize, 0640};
Segment gOps{kOperatorSegmentSize, 0660};

key_t DataKey() { return static_cast<key_t>(EffectivePort(INI)); }
key_t OpsKey() { return static_cast<key_t>(kOperatorKeyBase + EffectivePort(INI)); }
key_t KeyOf(const Segment& s) { return &s == &gOps ? OpsKey() : DataKey(); }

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

// Points the header, slots and mailboxes at the segments (nullptr: none).
// Other threads read the pointers while the viewer attaches again.
void MapObjects() {
  __atomic_store_n(&SMHeader, static_cast<SM_HEADER*>(SM_GetObject(0, 0)), __ATOMIC_RELEASE);
  for (int i = 0; i < kDeviceSlots; ++i)
    __atomic_store_n(&SM_DEV[i], static_cast<SMDevice*>(SM_GetObject(1, i)), __ATOMIC_RELEASE);
  __atomic_store_n(&SMOperator, reinterpret_cast<OperatorArea*>(gOps.base), __ATOMIC_RELEASE);
}

int64_t gMismatchFound = 0;  // the size of the last segment refused for its size
int64_t gMismatchOwn = 0;

void TraceSizeMismatch(long long stored, long long own) {
  gMismatchFound = stored;
  gMismatchOwn = own;
  if (TraceLevel != 0) DebugPrintf("\n ERROR - not compatible module versions: %lld B <> %lld B  ", stored, own);
}

}  // namespace

void* SM_GetObject(int kind, int index) {
  if (gData.base == nullptr) return nullptr;
  if (kind == 0) return gData.base;
  if (kind == 1 && index >= 0 && index < kDeviceSlots)
    return gData.base + sizeof(SM_HEADER) + static_cast<size_t>(index) * sizeof(SMDevice);
  return nullptr;
}

void SM_FreeObject(void*) {}

namespace {

// kTrustAny: tools and tests. kTrustOwn: the daemon. kTrustDaemon: the viewer,
// which reads the device data and writes only the operators' mailboxes.
enum Trust { kTrustAny, kTrustOwn, kTrustDaemon };

bool WiderThanGroup(const shmid_ds& ds) { return (ds.shm_perm.mode & 0777 & ~0660) != 0; }

// A segment someone else could change under us, or one whose mode is not the
// one we give it (another layout of access: operators would write where they
// must only read).
bool Foreign(const shmid_ds& ds, unsigned mode) {
  uid_t me = geteuid();
  return ds.shm_perm.uid != me || ds.shm_perm.cuid != me || (ds.shm_perm.mode & 0777) != mode;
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
key_t gRefusedKey = 0;
bool gReplaced = false;  // the daemon removed a segment another user held
bool gReplacedForMode = false;  // ... or one of its own user with another mode

// Creates the segment, or obtains the existing one (create: false only looks
// for it). Under kTrustOwn a foreign segment nobody is attached to is removed
// and the creation tried again (a few times: someone may keep taking the key);
// under kTrustDaemon one of an untrusted user is left alone and refused.
int ObtainSegment(const Segment& seg, Trust trust, bool create, int* idOut, bool* created) {
  const key_t key = KeyOf(seg);
  const bool ownOnly = trust == kTrustOwn;
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int id = create ? shmget(key, static_cast<size_t>(seg.size), IPC_CREAT | IPC_EXCL | static_cast<int>(seg.mode))
                    : -1;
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
      if (create) {
        DebugPrintf("\n\r !!!!! Error %u [%X]\n\r", static_cast<unsigned>(e), static_cast<unsigned>(e));
        perror("shmget");
      }
      return kSmNoSegment;
    }
    shmid_ds ds{};
    bool stat = shmctl(id, IPC_STAT, &ds) == 0;
    if (ownOnly && (!stat || Foreign(ds, seg.mode))) {
      // Root removes it even while someone holds it: whoever made a segment
      // at the daemon's key (a public number) must not keep the daemon out.
      // The holder keeps its own copy, which the daemon never writes.
      const bool mayRemove = ds.shm_nattch == 0 || geteuid() == 0;
      if (stat && mayRemove && shmctl(id, IPC_RMID, nullptr) == 0) {
        DebugPrintf("\n\rShared memory of uid %u mode %o removed ", static_cast<unsigned>(ds.shm_perm.uid),
                    static_cast<unsigned>(ds.shm_perm.mode & 0777));
        // Said for its mode only when every segment removed was our own.
        const bool own = ds.shm_perm.uid == geteuid() && ds.shm_perm.cuid == geteuid();
        gReplacedForMode = own && (!gReplaced || gReplacedForMode);
        gRefused = ds;
        gRefusedKey = key;
        gReplaced = true;
        continue;
      }
      gRefused = ds;
      gRefusedKey = key;
      return kSmForeign;
    }
    if (trust == kTrustDaemon && (!stat || Untrusted(ds))) {
      gRefused = ds;
      gRefusedKey = key;
      return kSmForeign;
    }
    if (stat && ds.shm_segsz != static_cast<size_t>(seg.size)) {
      TraceSizeMismatch(static_cast<long long>(ds.shm_segsz), static_cast<long long>(seg.size));
      return kSmWrongSize;
    }
    *created = false;
    *idOut = id;
    return kSmOk;
  }
  return kSmForeign;
}

int64_t StoredSize(const unsigned char* base) {
  int64_t v;
  memcpy(&v, base, sizeof v);
  return v;
}

// Attaches one segment; readOnly maps it so that no write can reach it.
int AttachSegment(Segment& seg, Trust trust, bool create, bool readOnly) {
  bool created = false;
  int id = -1;
  int rc = ObtainSegment(seg, trust, create, &id, &created);
  if (rc != kSmOk) return rc;
  // The creator writes the size, so it maps its new segment for writing.
  const bool rdonly = readOnly && !created;
  void* addr = shmat(id, nullptr, rdonly ? SHM_RDONLY : 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    perror("shmat");
    return kSmNoAttach;
  }
  auto* base = static_cast<unsigned char*>(addr);
  if (created) {
    memcpy(base, &seg.size, sizeof seg.size);
  } else if (StoredSize(base) != seg.size) {
    TraceSizeMismatch(static_cast<long long>(StoredSize(base)), static_cast<long long>(seg.size));
    shmdt(addr);
    return kSmWrongSize;
  } else {
    DebugMessage("\n\rCheck compatibility of shared memory structure ... OK  ");
  }
  seg.id = id;
  seg.base = base;
  seg.counted = !rdonly && &seg == &gData;
  if (seg.counted) __atomic_fetch_add(AttachCountWord(reinterpret_cast<SM_HEADER*>(base)), 1, __ATOMIC_SEQ_CST);
  return kSmOk;
}

void DetachSegment(Segment& seg) {
  if (seg.base == nullptr) return;
  if (seg.counted) __atomic_fetch_sub(AttachCountWord(reinterpret_cast<SM_HEADER*>(seg.base)), 1, __ATOMIC_SEQ_CST);
  const int id = seg.id;
  shmdt(seg.base);
  if (unsigned char* old = seg.retired.exchange(nullptr)) shmdt(old);
  seg.base = nullptr;
  seg.id = -1;
  seg.counted = false;
  // The kernel's attach count decides, so a segment left attached by a program
  // that crashed is still removed by the last clean stop.
  shmid_ds ds{};
  if (shmctl(id, IPC_STAT, &ds) == 0 && ds.shm_nattch == 0) {
    DebugMessage("\nClear SM object !\n");
    if (shmctl(id, IPC_RMID, nullptr) != 0) DebugMessage("\nshmctl (IPC_RMID) failed !");
  }
}

int Open(Trust trust) {
  if (gData.base != nullptr) return kSmOk;
  if (DM) DebugPrintf("\n\r Shared memory - Key: %u ", static_cast<unsigned>(DataKey()));
  // The viewer only reads the device data: the kernel refuses it any write.
  int rc = AttachSegment(gData, trust, true, trust == kTrustDaemon);
  if (rc == kSmOk) {
    // The viewer never makes the operators' segment: it takes the daemon's
    // when there is one (SM_Reattach looks again).
    const int ops = AttachSegment(gOps, trust, trust != kTrustDaemon, false);
    if (ops != kSmOk && trust != kTrustDaemon) {
      DetachSegment(gData);
      rc = ops;
    }
  }
  MapObjects();
  if (rc == kSmOk && SMHeader == nullptr) return kSmNoMapping;
  return rc;
}

// The viewer follows the daemon to a segment it made anew. 1 when it attached.
int Follow(Segment& seg, bool readOnly) {
  if (seg.base != nullptr) {
    shmid_ds ds{};
    if (shmctl(seg.id, IPC_STAT, &ds) == 0 && (ds.shm_perm.mode & SHM_DEST) == 0) return 0;
  }
  // Ours was removed (a daemon took the key back), or there was none yet: the
  // daemon's, once it is there.
  const int id = shmget(KeyOf(seg), 0, 0);
  shmid_ds now{};
  if (id < 0 || id == seg.id || shmctl(id, IPC_STAT, &now) != 0 || Untrusted(now) ||
      now.shm_segsz != static_cast<size_t>(seg.size))
    return 0;
  void* addr = shmat(id, nullptr, readOnly ? SHM_RDONLY : 0);
  if (addr == reinterpret_cast<void*>(-1)) return 0;
  if (StoredSize(static_cast<unsigned char*>(addr)) != seg.size) {
    shmdt(addr);
    return 0;
  }
  // The count of the one left behind goes with it; a reader counts nowhere.
  if (seg.counted)
    __atomic_fetch_sub(AttachCountWord(reinterpret_cast<SM_HEADER*>(seg.base)), 1, __ATOMIC_SEQ_CST);
  seg.counted = !readOnly && &seg == &gData;
  if (unsigned char* older = seg.retired.exchange(seg.base)) shmdt(older);
  seg.id = id;
  seg.base = static_cast<unsigned char*>(addr);
  if (seg.counted)
    __atomic_fetch_add(AttachCountWord(reinterpret_cast<SM_HEADER*>(seg.base)), 1, __ATOMIC_SEQ_CST);
  return 1;
}

}  // namespace

int SM_Open() { return Open(kTrustAny); }
int SM_OpenOwned() {
  gReplaced = false;
  gReplacedForMode = false;
  return Open(kTrustOwn);
}
int SM_OpenTrusted() { return Open(kTrustDaemon); }

void SM_ForeignReason(char* out, size_t outSize, const char* pattern) {
  if (out == nullptr || outSize == 0) return;
  char key[12], owner[12], creator[12], mode[8];
  snprintf(key, sizeof key, "%u", static_cast<unsigned>(gRefusedKey));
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
    snprintf(out, outSize, "key %u, uid %u (made by uid %u), mode %03o", static_cast<unsigned>(gRefusedKey),
             static_cast<unsigned>(gRefused.shm_perm.uid), static_cast<unsigned>(gRefused.shm_perm.cuid),
             static_cast<unsigned>(gRefused.shm_perm.mode & 0777));
  return true;
}

bool SM_ReplacedForMode() { return gReplaced && gReplacedForMode; }

void SM_WrongSize(int64_t* found, int64_t* own) {
  if (found != nullptr) *found = gMismatchFound;
  if (own != nullptr) *own = gMismatchOwn;
}

int SM_Reattach() {
  if (gData.base == nullptr) return 0;
  const int data = Follow(gData, true);
  const int ops = Follow(gOps, false);
  if (data == 0 && ops == 0) return 0;
  MapObjects();
  DebugMessage("\n\rShared memory removed by the daemon: attached to its own ");
  return data;
}

void SM_DropRetired() {
  for (Segment* seg : {&gData, &gOps})
    if (unsigned char* old = seg->retired.exchange(nullptr)) shmdt(old);
}

int SM_Close() {
  if (gData.base == nullptr) return kSmNotOpen;
  DebugMessage("A");
  for (SMDevice* d : SM_DEV) SM_FreeObject(d);
  SM_FreeObject(SMHeader);
  DebugMessage("B");
  DebugMessage("C");
  // The pointers go first: nothing reads through them once detached.
  unsigned char* data = gData.base;
  unsigned char* ops = gOps.base;
  gData.base = nullptr;
  gOps.base = nullptr;
  MapObjects();
  gData.base = data;
  gOps.base = ops;
  DetachSegment(gOps);
  DetachSegment(gData);
  return kSmOk;
}

int SM_Remove(uint16_t key) {
  const uint16_t port = key != 0 ? key : kDefaultPort;
  const int ops = shmget(static_cast<key_t>(kOperatorKeyBase + port), 0, 0);
  if (ops >= 0) shmctl(ops, IPC_RMID, nullptr);
  int id = shmget(static_cast<key_t>(port), 0, 0);
  if (id < 0) return 1;
  return shmctl(id, IPC_RMID, nullptr) == 0 ? 0 : 1;
}

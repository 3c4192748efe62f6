// Test ports and shared-memory keys that no two test programs running at once
// can share. A port is one of a block of kBlockPorts (tests also use a few
// ports around their own: peers at Port - 4 and - 8, a squatter at Port + 2,
// browsers at Port + 10, busy ports up to Port + 22), and the block is
// claimed for the program's whole life in two ways the kernel enforces and
// drops when the program ends, however it ends:
//  - an flock on /tmp/korvanix-test-ports/PORT.lock, which every program
//    sharing that folder sees (several checkouts, several network
//    namespaces on one machine);
//  - a System V semaphore at the segment's key held at 1 with SEM_UNDO, which
//    every program sharing the IPC key namespace sees, even one with its own
//    /tmp.
// The daemon under test must bind the port itself, so the claim holds no
// socket; a block where anyone outside the claims holds a port, or a segment
// somebody is attached to, is passed over.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "shm/shm_layout.h"
#include "testing/test_support.h"

namespace {

// Below the kernel's range for ports it picks (32768 and up by default), so
// that no socket bound to port 0 in a parallel test sits on a test's port.
constexpr unsigned kFirstPort = 10000;
constexpr unsigned kEndPort = 32768;
constexpr unsigned kBlockPorts = 48;
constexpr unsigned kPortInBlock = 16;  // room for the ports below the test's own
constexpr unsigned kBlocks = (kEndPort - kFirstPort) / kBlockPorts;
constexpr const char* kClaimFolder = "/tmp/korvanix-test-ports";

struct Claim {
  unsigned short port;
  int lockFd;
  int semId;
};

std::mutex gLock;
std::map<unsigned, Claim> gBySalt;
pid_t gOwner = 0;

// The outcome of a claim: held, held by another program, or not to be had
// here at all (no such folder or key namespace for this user): then the other
// claim alone decides.
enum ClaimResult { kHeld, kBusy, kUnavailable };

ClaimResult FileClaim(unsigned short port, int* fd) {
  *fd = -1;
  mkdir(kClaimFolder, 01777);
  char path[64];
  snprintf(path, sizeof path, "%s/%u.lock", kClaimFolder, static_cast<unsigned>(port));
  // Read-only is enough for flock, and lets a test running as another user
  // claim through a file root made.
  int f = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (f < 0 && errno == ENOENT) f = open(path, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (f < 0) return kUnavailable;
  if (flock(f, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    close(f);
    return busy ? kBusy : kUnavailable;
  }
  *fd = f;
  return kHeld;
}

// Takes the semaphore at key from 0 to 1 in one step; the kernel puts it back
// to 0 when this program ends. *id is the set's, -1 unless held.
ClaimResult KeyClaim(key_t key, int* id) {
  *id = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int set = semget(key, 1, IPC_CREAT | 0666);
    if (set < 0) return errno == EACCES ? kBusy : kUnavailable;
    sembuf take[2] = {{0, 0, IPC_NOWAIT}, {0, 1, SEM_UNDO}};
    if (semop(set, take, 2) == 0) {
      *id = set;
      return kHeld;
    }
    if (errno == EAGAIN) return kBusy;
    if (errno != EIDRM && errno != EINVAL) return kUnavailable;  // else removed meanwhile: try again
  }
  return kBusy;
}

bool Bindable(int type, unsigned short port) {
  const int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  const bool ok = bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// Whether a segment at key is in use: one attached is; one nobody holds any
// more (left by a program that was killed) is ours to remove.
bool SegmentInUse(key_t key) {
  const int id = shmget(key, 0, 0);
  if (id < 0) return false;
  shmid_ds ds{};
  if (shmctl(id, IPC_STAT, &ds) != 0) return true;
  if (ds.shm_nattch == 0 && ds.shm_perm.uid == geteuid()) return shmctl(id, IPC_RMID, nullptr) != 0;
  return true;
}

bool BlockFree(unsigned short first) {
  for (unsigned p = first; p < first + kBlockPorts; ++p)
    if (!Bindable(SOCK_DGRAM, static_cast<unsigned short>(p)) || !Bindable(SOCK_STREAM, static_cast<unsigned short>(p)))
      return false;
  const key_t key = static_cast<key_t>(first + kPortInBlock);
  return !SegmentInUse(key) && !SegmentInUse(static_cast<key_t>(kOperatorKeyBase + static_cast<uint32_t>(key)));
}

void Release(int lockFd, int semId) {
  if (semId >= 0) {
    sembuf give{0, -1, SEM_UNDO};
    semop(semId, &give, 1);
  }
  if (lockFd >= 0) close(lockFd);
}

// At the program's end the semaphore sets go (their value is back to 0
// anyway), so that the key namespace does not fill with them. Only the
// program that made the claims removes them, not a child forked from it.
void RemoveKeyClaims() {
  std::lock_guard<std::mutex> hold(gLock);
  if (getpid() != gOwner) return;
  for (auto& entry : gBySalt) {
    if (entry.second.semId >= 0) semctl(entry.second.semId, 0, IPC_RMID);
    entry.second.semId = -1;
  }
}

bool HeldHere(unsigned short port) {
  for (const auto& entry : gBySalt)
    if (entry.second.port == port) return true;
  return false;
}

}  // namespace

unsigned short TestPort(unsigned salt) {
  std::lock_guard<std::mutex> hold(gLock);
  const auto known = gBySalt.find(salt);
  if (known != gBySalt.end()) return known->second.port;
  if (gOwner != getpid()) {
    if (gOwner == 0) atexit(RemoveKeyClaims);
    gOwner = getpid();
  }
  const unsigned start = (static_cast<unsigned>(getpid()) * 7 + salt * 131) % kBlocks;
  for (unsigned k = 0; k < kBlocks; ++k) {
    const unsigned short first = static_cast<unsigned short>(kFirstPort + ((start + k) % kBlocks) * kBlockPorts);
    const unsigned short port = static_cast<unsigned short>(first + kPortInBlock);
    if (HeldHere(port)) continue;
    int fd = -1, sem = -1;
    if (FileClaim(port, &fd) == kBusy) continue;
    if (KeyClaim(static_cast<key_t>(port), &sem) == kBusy || !BlockFree(first)) {
      Release(fd, sem);
      continue;
    }
    gBySalt[salt] = Claim{port, fd, sem};
    return port;
  }
  fprintf(stderr, "TestPort: no free block of test ports left\n");
  abort();
}

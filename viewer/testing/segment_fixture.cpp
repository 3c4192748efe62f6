/*
 * Plays the daemon's part in shared memory: one segment holds a header followed by the device
 * slots, a second one the operators' area, and a thread refreshes the header every 100 ms. The
 * state setters change atomic flags, which Beat, run by the caller as well as the thread, turns
 * into Running and Heartbeat. Heartbeat comes from ClockSeconds, so an installed ManualClock
 * steers it too. The helpers at the end build device records and a dravel.ini whose Port is the
 * segment's key.
 */
#include "segment_fixture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "clock.h"
#include "net/ident_block.h"

namespace viewer_testing {

namespace {
constexpr auto kBeatPeriod = std::chrono::milliseconds(100);

// File-wide because the clock hooks are plain functions without a context argument, so two
// ManualClock objects would share these values.
std::atomic<int64_t> gManualSeconds{0};
std::atomic<unsigned> gSleepDivisor{1};
int64_t ManualSeconds() { return gManualSeconds.load(); }
int64_t ManualMilliseconds() { return gManualSeconds.load() * 1000; }
// With the default divisor of 20 a sleep of 1000000 us takes 50 ms.
void DividedSleep(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us / gSleepDivisor.load())); }

void CopyField(char* to, size_t size, const char* from) {
  memset(to, 0, size);
  // strnlen stops at the field size, so a text that fills the field has no terminating zero.
  memcpy(to, from, strnlen(from, size));
}
}  // namespace

DaemonSegment::DaemonSegment(uint16_t key) : key_(key) {
  // A segment left by an earlier run under the same key goes first.
  const int old = shmget(static_cast<key_t>(key), 0, 0);
  // Removal frees the key at once even if a process is still attached, so the exclusive create
  // below can succeed.
  if (old >= 0) shmctl(old, IPC_RMID, nullptr);
  id_ = shmget(static_cast<key_t>(key), static_cast<size_t>(kSegmentSize), IPC_CREAT | IPC_EXCL | 0600);
  if (id_ < 0) return;
  void* at = shmat(id_, nullptr, 0);
  // shmat reports failure as -1, not null; header_ then stays null and ok() is false.
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(id_, IPC_RMID, nullptr);
    id_ = -1;
    return;
  }
  memset(at, 0, static_cast<size_t>(kSegmentSize));
  header_ = static_cast<SM_HEADER*>(at);
  header_->SegmentSize = kSegmentSize;
  header_->ShutdownCountdown = 0xFFFF;
  header_->AttachCount = 1;
  // The operators' mailboxes beside it, as the daemon makes them.
  const key_t opsKey = static_cast<key_t>(kOperatorKeyBase + key);
  const int oldOps = shmget(opsKey, 0, 0);
  if (oldOps >= 0) shmctl(oldOps, IPC_RMID, nullptr);
  opsId_ = shmget(opsKey, static_cast<size_t>(kOperatorSegmentSize), IPC_CREAT | IPC_EXCL | 0600);
  void* ops = opsId_ >= 0 ? shmat(opsId_, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (ops != reinterpret_cast<void*>(-1)) {
    memset(ops, 0, static_cast<size_t>(kOperatorSegmentSize));
    operators_ = static_cast<OperatorArea*>(ops);
    operators_->SegmentSize = kOperatorSegmentSize;
  }
  Beat();
  beat_ = std::thread([this] {
    while (!stop_.load()) {
      Beat();
      std::this_thread::sleep_for(kBeatPeriod);
    }
  });
}

DaemonSegment::~DaemonSegment() {
  stop_.store(true);
  // The thread writes through header_, so it must end before the detach; that can take one beat
  // period.
  if (beat_.joinable()) beat_.join();
  if (header_ != nullptr) shmdt(header_);
  if (id_ >= 0) shmctl(id_, IPC_RMID, nullptr);
  if (operators_ != nullptr) shmdt(operators_);
  if (opsId_ >= 0) shmctl(opsId_, IPC_RMID, nullptr);
}

void DaemonSegment::Beat() {
  if (header_ == nullptr || crashed_.load()) return;
  if (running_.load()) {
    // The daemon's clock is the replaceable one, so a test that moves it
    // moves the heartbeat with it.
    __atomic_store_n(&header_->Heartbeat, ClockSeconds(), __ATOMIC_RELEASE);
    // Stored after the heartbeat, so a reader that acquires Running as 1 also sees a heartbeat at
    // least that recent.
    __atomic_store_n(&header_->Running, static_cast<uint8_t>(procedure_.load() ? 0 : 1), __ATOMIC_RELEASE);
  } else {
    // As the daemon leaves the header at its stop.
    __atomic_store_n(&header_->Running, static_cast<uint8_t>(0), __ATOMIC_RELEASE);
    __atomic_store_n(&header_->Heartbeat, static_cast<int64_t>(0), __ATOMIC_RELEASE);
  }
}

void DaemonSegment::SetShutdownProcedure(bool running) {
  procedure_.store(running);
  Beat();
}

void DaemonSegment::Crash() { crashed_.store(true); }

void DaemonSegment::SetRunning(bool running) {
  running_.store(running);
  // Cleared after running_ is set, so a beat that resumes here already sees a running daemon.
  if (running) crashed_.store(false);
  Beat();
}

SMDevice* DaemonSegment::slot(int index) {
  if (header_ == nullptr || index < 0 || index >= kDeviceSlots) return nullptr;
  // The slots lie directly behind the header: slot 2 starts at sizeof(SM_HEADER) + 2 *
  // sizeof(SMDevice).
  return reinterpret_cast<SMDevice*>(reinterpret_cast<unsigned char*>(header_) + sizeof(SM_HEADER) +
                                     static_cast<size_t>(index) * sizeof(SMDevice));
}

void DaemonSegment::FillSlot(int index, const SMDevice& record) {
  if (SMDevice* s = slot(index)) memcpy(s, &record, sizeof record);
}

void DaemonSegment::EditSlot(int index, const std::function<void(SMDevice&)>& edit) {
  SMDevice* s = slot(index);
  if (s == nullptr) return;
  SMDevice copy;
  memcpy(&copy, s, sizeof copy);
  edit(copy);
  memcpy(s, &copy, sizeof copy);
}

void DaemonSegment::ClearSlot(int index) {
  if (SMDevice* s = slot(index)) memset(s, 0, sizeof *s);
}

ManualClock::ManualClock(int64_t startSeconds, unsigned sleepDivisor) {
  gManualSeconds = startSeconds;
  // DividedSleep divides by this, so 0 becomes 1, which means sleeps of full length.
  gSleepDivisor = sleepDivisor == 0 ? 1 : sleepDivisor;
  SetClockHooks(ManualSeconds, ManualMilliseconds, DividedSleep);
}

ManualClock::~ManualClock() { SetClockHooks(nullptr, nullptr, nullptr); }

void ManualClock::Advance(int64_t seconds) { gManualSeconds += seconds; }

int64_t ManualClock::Now() const { return gManualSeconds.load(); }

SMDevice MakeDevice(const char* name, uint8_t deviceType, uint16_t statusWord, const char* serialNumber) {
  SMDevice d;
  memset(&d, 0, sizeof d);
  CopyField(d.Name, sizeof d.Name, name);
  CopyField(d.SerialNumber, sizeof d.SerialNumber, serialNumber);
  d.DeviceType = deviceType;
  d.DataValid = 1;
  d.CS = 0;
  d.StatusWord = statusWord;
  d.UpsShutdownDelay = 0xFFFF;
  d.UpsRestart = 0xFFFF;
  d.ShutdownRequired = 0xFFFF;
  d.BatteryPercent = 0xFFFF;
  // No shutdown countdown running (the viewer counts a running one down).
  IdentBlockView ident;
  // IdentBlock is edited through a typed copy, which needs no particular alignment of the bytes in
  // the record.
  memcpy(&ident, d.IdentBlock, sizeof ident);
  ident.ShutdownCountdown = 0xFFFF;
  memcpy(d.IdentBlock, &ident, sizeof ident);
  return d;
}

std::string DeviceSections(const std::vector<ListedDevice>& devices) {
  std::string out;
  for (size_t i = 0; i < devices.size(); ++i) {
    char head[32];
    snprintf(head, sizeof head, "[UPS_%02zu]\n", i);
    out += head;
    // Names and types go between the quotes unescaped, so they must hold no double quote. Index 0
    // gives [UPS_00] with Address=1.
    out += "Name=\"" + devices[i].name + "\"\nType=\"" + devices[i].type +
           "\"\nConnection=0\nPort=\"/dev/null\"\nAddress=" + std::to_string(i + 1) + "\n";
  }
  return out;
}

void WriteViewerDir(const TempProgramDir& dir, uint16_t key, const std::string& more) {
  dir.CopyLanguage();
  dir.Write("dravel.ini", "[System]\nName=\"Viewer\"\nLanguage=0\nOEMMode=1\n\n[Network]\nCheckRate=1\nServer=0\nPort=" +
                              std::to_string(key) + "\n\n" + more);
}

}  // namespace viewer_testing

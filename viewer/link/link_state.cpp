/*
 * Holds the state the viewer's threads share and the functions that change or copy it in one step.
 * Selection changes and snapshots run under RecordMutex, so a snapshot's record and selection
 * belong together. The daemon's liveness takes no lock: it is read from the shared header with
 * atomic loads and judged by the heartbeat's age.
 */
#include "link_state.h"

#include <cstring>

#include "bounded_text.h"
#include "clock.h"
#include "shm/shm.h"

std::mutex RecordMutex;
uint8_t startupState = 0;
SMDevice* WorkingDevice = nullptr;
uint16_t SelectedGroup = kSelectNone;
uint16_t SelectedSystem = kSelectNone;
uint16_t SelectedDevice = kSelectNone;
char RemoteHost[kRemoteHostSize] = "";
uint16_t RemoteDeviceNumber = 1;
int CommLost = 0;
int64_t PollTime = 0;
int64_t RemoteRequestTime = 0;
int64_t RemoteAnswerTime = 0;
int RemoteTimeouts = 0;
uint8_t RemoteRequestStep = 3;
LinkTarget PollTarget{};
bool PollOutstanding = false;
int64_t PollOutstandingSince = 0;
bool PollRefused = false;

void TakeWorkingSnapshot(WorkingSnapshot* out) {
  if (out == nullptr) return;
  std::lock_guard<std::mutex> lock(RecordMutex);
  if (WorkingDevice != nullptr)
    memcpy(&out->record, WorkingDevice, sizeof out->record);
  else
    memset(&out->record, 0, sizeof out->record);
  out->commLost = CommLost;
  out->selectedDevice = SelectedDevice;
}

// The working record keeps its old contents here; only the slot number changes.
void SelectLocalDevice(uint16_t slot) {
  std::lock_guard<std::mutex> lock(RecordMutex);
  SelectedDevice = slot;
}

void SelectRemoteDevice(const char* host, uint16_t number, uint16_t password) {
  std::lock_guard<std::mutex> lock(RecordMutex);
  CopyText(RemoteHost, sizeof RemoteHost, host != nullptr ? host : "");
  RemoteDeviceNumber = number;
  if (WorkingDevice != nullptr) {
    // The password goes in after the clearing, which would wipe it.
    memset(WorkingDevice, 0, sizeof *WorkingDevice);
    WorkingDevice->Password = password;
  }
  RemoteAnswerTime = 0;
  RemoteTimeouts = 0;
  RemoteRequestStep = 3;
  // RecordMutex is already held and not recursive, so the called function must not lock it again.
  ForgetPollTargetLocked();
  SelectedDevice = kSelectRemote;
}

void ForgetPollTargetLocked() {
  PollTarget = LinkTarget{};
  PollOutstanding = false;
  PollOutstandingSince = 0;
  PollRefused = false;
}

void ClearSelection() {
  std::lock_guard<std::mutex> lock(RecordMutex);
  SelectedDevice = kSelectNone;
}

int64_t HeaderHeartbeat() {
  return SMHeader != nullptr ? __atomic_load_n(&SMHeader->Heartbeat, __ATOMIC_ACQUIRE) : 0;
}

uint8_t HeaderRunning() { return SMHeader != nullptr ? __atomic_load_n(&SMHeader->Running, __ATOMIC_ACQUIRE) : 0; }

// With a heartbeat of 100 the daemon lives for now = 91 to 109 and is absent at 90 or 110. A
// heartbeat of 0 counts as absent at any time.
LocalDaemon JudgeLocalDaemon(bool attached, uint8_t running, int64_t heartbeat, int64_t now) {
  if (!attached || heartbeat == 0) return kDaemonAbsent;
  const int64_t age = now - heartbeat;
  if (age > kHeartbeatAge || age < -kHeartbeatAge) return kDaemonAbsent;
  return running != 0 ? kDaemonRunning : kDaemonShuttingDown;
}

LocalDaemon LocalDaemonState() {
  return JudgeLocalDaemon(SMHeader != nullptr, HeaderRunning(), HeaderHeartbeat(), ClockSeconds());
}

void SetRecordText(char (&field)[30], const char* src, size_t srcWidth) {
  if (src == nullptr) src = "";
  // The width is tested before the byte is read, so a source without terminator is not overrun.
  // From 40 characters 29 are copied, which leaves one byte for the zero.
  size_t n = 0;
  while (n < srcWidth && n < sizeof field - 1 && src[n] != '\0') ++n;
  memmove(field, src, n);
  memset(field + n, 0, sizeof field - n);
}

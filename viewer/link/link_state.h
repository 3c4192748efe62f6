// What the viewer's GUI thread, poll thread and browse thread share: the
// working device record with the selection and the remote poll counters (one
// lock), and the start-up results. The GUI reads the record only through a
// snapshot, so it never sees a half-applied answer.
#pragma once
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "shm/shm_layout.h"

constexpr uint16_t kSelectNone = 0xFFFF;
constexpr uint16_t kSelectRemote = 0xFFFE;  // the remote device of RemoteHost
constexpr size_t kRemoteHostSize = 20;      // 19 characters and the terminator

// Guards everything below marked "record".
extern std::mutex RecordMutex;

extern uint8_t startupState;  // written by viewerStartup only
extern SMDevice* WorkingDevice;  // record; allocated by viewerStartup

extern uint16_t SelectedGroup;   // record
extern uint16_t SelectedSystem;  // record
extern uint16_t SelectedDevice;  // record
extern char RemoteHost[kRemoteHostSize];  // record
extern uint16_t RemoteDeviceNumber;       // record, 1-based at that daemon
extern int CommLost;                      // record

// The remote poll state (record).
extern int64_t PollTime;
extern int64_t RemoteRequestTime;
extern int64_t RemoteAnswerTime;
extern int RemoteTimeouts;
extern uint8_t RemoteRequestStep;

// Where a request went: its answer must come from there, for that device.
struct LinkTarget {
  bool valid;
  in_addr_t address;  // network order
  uint16_t port;      // host order
  uint16_t dev;
};
// Where the last poll request went, whether it is unanswered and since when (record).
extern LinkTarget PollTarget;
extern bool PollOutstanding;
extern int64_t PollOutstandingSince;
// The remote device refused the password value of the record: nothing more is
// sent to it until a new selection (record).
extern bool PollRefused;
// Forgets where the last poll request went (RecordMutex held): a new remote
// selection takes no answer meant for the previous one.
void ForgetPollTargetLocked();

// What the GUI thread works on for one tick.
struct WorkingSnapshot {
  SMDevice record;
  int commLost;
  uint16_t selectedDevice;
};
// nullptr-safe: a zeroed record while none is allocated.
void TakeWorkingSnapshot(WorkingSnapshot* out);

// Selection changes from the GUI thread. A remote selection starts the remote
// device afresh: record cleared, its password value set, time-outs forgotten.
void SelectLocalDevice(uint16_t slot);
void SelectRemoteDevice(const char* host, uint16_t number, uint16_t password);
void ClearSelection();

// The daemon's liveness fields of the shared header, read whole (the viewer
// never writes the device data).
int64_t HeaderHeartbeat();
uint8_t HeaderRunning();

// The local daemon as the segment shows it. Its heartbeat says whether it
// lives (at most kHeartbeatAge seconds from now, either way: a beat in the
// future is a stale one); the running flag, which the shutdown procedure
// clears while the daemon goes on, only says whether that procedure runs.
enum LocalDaemon { kDaemonAbsent, kDaemonRunning, kDaemonShuttingDown };
constexpr int64_t kHeartbeatAge = 9;
LocalDaemon JudgeLocalDaemon(bool attached, uint8_t running, int64_t heartbeat, int64_t now);
// The same for the attached segment, now.
LocalDaemon LocalDaemonState();

// A text into one of the record's 30-byte text fields: at most 29 characters
// and always a terminator, whatever the source holds (srcWidth bounds the read).
void SetRecordText(char (&field)[30], const char* src, size_t srcWidth = SIZE_MAX);

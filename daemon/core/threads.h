// The worker threads of the daemon and the watchdog that restarts a hung group.
#pragma once
#include <atomic>
#include <cstdint>

enum ThreadGroup { kGroupAll = 0, kGroupSerial = 1, kGroupNetwork = 2, kGroupGsm = 4 };

// Closed while the devices are being set up; threads wait for it.
extern std::atomic<bool> StartGate;
// Seconds since 1970 of each group's last step; 0 = not started.
extern std::atomic<int64_t> HeartbeatSerialRQ;
extern std::atomic<int64_t> HeartbeatNetwork;
extern std::atomic<int64_t> HeartbeatGsm;

// Creates the threads of a group (0 = all); a creation failure ends the
// daemon with status 88.
void StartThreads(int group);
// Cancels the threads of a group and waits briefly for them to end.
void CancelThreads(int group);
// The watchdog: restarts at most one group whose heartbeat is over 60 s old.
void ThreadHangCheck();
// Whether the calling thread is the one that started the daemon.
bool IsMainThread();
void RememberMainThread();
// Blocks the termination and alarm signals in the calling thread (and in the
// threads it creates afterwards).
void BlockDaemonSignals();

// The single-threaded build: no worker threads, so nothing to start, cancel or
// watch; every step runs in the main loop (main_loop.cpp).
#include "core/threads.h"

std::atomic<bool> StartGate{true};
// Written by steps that also run in the threaded builds; nothing reads them here.
std::atomic<int64_t> HeartbeatSerialRQ{0};
std::atomic<int64_t> HeartbeatNetwork{0};
std::atomic<int64_t> HeartbeatGsm{0};

void StartThreads(int) {}
void CancelThreads(int) {}
void ThreadHangCheck() {}
bool IsMainThread() { return true; }
void RememberMainThread() {}
void BlockDaemonSignals() {}

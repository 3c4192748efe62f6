// The command mailboxes of the shared-memory header, the one way a program
// hands a raw frame to the daemon's polling engine (CommandMailbox) or to the
// UDP client for a device of another daemon (RemoteMailbox): take the lock,
// write the request, mark it waiting, wait for the outcome, free the lock.
// The lock and status bytes are shared with other processes, so they are only
// ever touched through the atomic accessors below.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shm/shm_layout.h"

// The port-lock byte of the command mailbox.
enum MailboxLock : uint8_t {
  kMailboxLockFree = 0,
  kMailboxLockRequested = 1,  // a requester wants the line; the engine pauses its polling
  kMailboxLockGranted = 100,  // the engine has paused and serves the mailbox
};

// RQStatus (and the remote mailbox's Status): above 200 the exchange is under
// way, at or below it has ended.
enum MailboxState : uint8_t {
  kMailboxAnswered = 0,  // the answer is in the mailbox
  kMailboxTimeout = 3,   // no answer (also: refused, or the requester gave up)
  kMailboxSent = 254,    // the engine has sent the frame
  kMailboxWaiting = 255,  // written by the requester, not yet taken
};
constexpr uint8_t kMailboxLastFinal = 200;
inline bool MailboxFinal(uint8_t status) { return status <= kMailboxLastFinal; }

// The Busy byte of the remote mailbox.
enum RemoteMailboxLock : uint8_t { kRemoteFree = 0, kRemoteBusy = 1 };

// A requester waits this long for the lock and for the outcome before it takes
// the lock over or gives up.
constexpr int kMailboxWaitSeconds = 14;
constexpr int64_t kMailboxWaitMs = kMailboxWaitSeconds * 1000LL;
constexpr unsigned kMailboxStepMs = 250;

// Any lock or status byte of either mailbox: acquire loads, release stores,
// and a compare-and-swap that is true when the byte held `from`.
uint8_t MailboxLoadByte(const uint8_t& b);
void MailboxStoreByte(uint8_t& b, uint8_t value);
bool MailboxSwapByte(uint8_t& b, uint8_t from, uint8_t to);

uint8_t MailboxLoadLock(const CommandMailbox& m);
void MailboxStoreLock(CommandMailbox& m, uint8_t value);
// Compare-and-swap of the lock byte from free to requested: true when taken.
bool MailboxTryLock(CommandMailbox& m);
uint8_t MailboxLoadStatus(const CommandMailbox& m);
void MailboxStoreStatus(CommandMailbox& m, uint8_t value);

// What the requester's thread does between two looks at the mailbox; nullptr
// sleeps kMailboxStepMs. The daemon keeps its main loop going here.
using MailboxStepFn = void (*)();
// Asked between two looks: true ends the wait at once (the program stops).
using MailboxGiveUpFn = bool (*)();

// Takes a lock byte: free (0) -> `taken` by compare-and-swap, retried every
// step; after more than limitMs the lock of a requester that died is taken over.
// False only when giveUp ended the wait: the lock was not taken.
bool MailboxTakeByte(uint8_t& lock, uint8_t taken, MailboxStepFn step, int64_t limitMs,
                     MailboxGiveUpFn giveUp = nullptr);
// Waits until a status byte is final; after more than limitMs, or when giveUp
// says so, marks a time-out itself (unless the outcome arrived at that moment).
// Returns the final status.
uint8_t MailboxWaitFinal(uint8_t& status, MailboxStepFn step, int64_t limitMs, MailboxGiveUpFn giveUp = nullptr);

// Takes the port lock: free -> requested (MailboxTakeByte).
void MailboxAcquire(CommandMailbox& m, MailboxStepFn step = nullptr, int64_t limitMs = kMailboxWaitMs);

struct MailboxFrame {
  uint16_t device;      // slot index 0..15
  uint8_t deviceType;   // frame rules of the request and its answer
  uint16_t command;     // 3001 or 3002
  const uint8_t* bytes;
  size_t length;        // cut to the request field
  uint8_t flags = 0;    // carried along for the engine, not interpreted
};

// Writes the request (the caller holds the lock), asks for the line again in
// case the engine freed a lock held too long, and publishes the status
// "waiting" only after every byte of the request is in place.
void MailboxWrite(CommandMailbox& m, const MailboxFrame& frame);

// MailboxWaitFinal on RQStatus.
uint8_t MailboxWaitDone(CommandMailbox& m, MailboxStepFn step = nullptr, int64_t limitMs = kMailboxWaitMs);

void MailboxRelease(CommandMailbox& m);

// How a requester waits: its step while another holds the lock, its step while
// the engine works (nullptr: sleep kMailboxStepMs), and the limit of each wait.
struct MailboxPace {
  MailboxStepFn lockStep = nullptr;
  MailboxStepFn waitStep = nullptr;
  int64_t limitMs = kMailboxWaitMs;
  MailboxGiveUpFn giveUp = nullptr;  // nullptr: waits to the limit
};

// Lock, then for each frame: write and wait; then release. Returns the status
// of the last frame (time-out when there was none).
uint8_t MailboxSubmit(CommandMailbox& m, const MailboxFrame* frames, size_t count, const MailboxPace& pace);
uint8_t MailboxSubmit(CommandMailbox& m, const MailboxFrame* frames, size_t count, MailboxStepFn step = nullptr);

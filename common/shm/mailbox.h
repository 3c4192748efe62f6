// The command mailbox of the shared-memory header, the one way a program hands
// a raw frame to the daemon's polling engine: take the port lock, write the
// request, mark it waiting, wait for the engine's outcome, free the lock.
// The lock and status bytes are shared with other processes, so they are only
// ever touched through the atomic accessors below.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shm/shm_layout.h"

// The port-lock byte.
enum MailboxLock : uint8_t {
  kMailboxLockFree = 0,
  kMailboxLockRequested = 1,  // a requester wants the line; the engine pauses its polling
  kMailboxLockGranted = 100,  // the engine has paused and serves the mailbox
};

// RQStatus: above 200 the exchange is under way, at or below it has ended.
enum MailboxState : uint8_t {
  kMailboxAnswered = 0,  // the answer is in the mailbox
  kMailboxTimeout = 3,   // no answer (also: refused, or the requester gave up)
  kMailboxSent = 254,    // the engine has sent the frame
  kMailboxWaiting = 255,  // written by the requester, not yet taken
};
constexpr uint8_t kMailboxLastFinal = 200;

// A requester waits this long for the lock and for the outcome before it takes
// the lock over or gives up.
constexpr int kMailboxWaitSeconds = 14;
constexpr unsigned kMailboxStepMs = 250;

uint8_t MailboxLoadLock(const CommandMailbox& m);
void MailboxStoreLock(CommandMailbox& m, uint8_t value);
// Compare-and-swap of the lock byte from free to requested: true when taken.
bool MailboxTryLock(CommandMailbox& m);
uint8_t MailboxLoadStatus(const CommandMailbox& m);
void MailboxStoreStatus(CommandMailbox& m, uint8_t value);

// What the requester's thread does between two looks at the mailbox; nullptr
// sleeps kMailboxStepMs. The daemon keeps its main loop going here.
using MailboxStepFn = void (*)();

// Takes the lock: free -> requested by compare-and-swap, retried every step;
// after more than 14 s the lock of a requester that died is taken over.
void MailboxAcquire(CommandMailbox& m, MailboxStepFn step = nullptr);

struct MailboxFrame {
  uint16_t device;      // slot index 0..15
  uint8_t deviceType;   // frame rules of the request and its answer
  uint16_t command;     // 3001 or 3002
  const uint8_t* bytes;
  size_t length;        // cut to the request field
};

// Writes the request (the caller holds the lock), asks for the line again in
// case the engine freed a lock held too long, and publishes the status
// "waiting" only after every byte of the request is in place.
void MailboxWrite(CommandMailbox& m, const MailboxFrame& frame);

// Waits until the status is final; after more than 14 s marks a time-out
// itself (unless the outcome arrived at that moment). Returns the final status.
uint8_t MailboxWaitDone(CommandMailbox& m, MailboxStepFn step = nullptr);

void MailboxRelease(CommandMailbox& m);

// Lock, then for each frame: write and wait; then release. Returns the status
// of the last frame.
uint8_t MailboxSubmit(CommandMailbox& m, const MailboxFrame* frames, size_t count,
                      MailboxStepFn step = nullptr);

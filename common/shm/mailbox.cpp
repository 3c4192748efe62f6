/*
 * Carries raw frames through a shared mailbox with two atomic bytes: the lock decides who may
 * write the request, the status tells when it is ready and how it ended. MailboxSubmit runs the
 * whole exchange; the smaller calls let a caller take the same steps by hand, in the order
 * acquire, write, wait, release. Both waiting loops poll, with the caller's step or a sleep
 * between looks.
 */
#include "shm/mailbox.h"

#include <cstring>

#include "clock.h"

namespace {

void Step(MailboxStepFn step) {
  if (step != nullptr)
    step();
  else
    SleepMs(kMailboxStepMs);
}

// Strictly greater: with a limit of 14000 ms a wait goes on at 14000 and ends at 14001.
bool Expired(int64_t startMs, int64_t limitMs) { return ClockMilliseconds() - startMs > limitMs; }

}  // namespace

uint8_t MailboxLoadByte(const uint8_t& b) { return __atomic_load_n(&b, __ATOMIC_ACQUIRE); }

void MailboxStoreByte(uint8_t& b, uint8_t value) { __atomic_store_n(&b, value, __ATOMIC_RELEASE); }

bool MailboxSwapByte(uint8_t& b, uint8_t from, uint8_t to) {
  // The strong form fails only when the byte differs; the value found then lands in the local copy
  // of from.
  return __atomic_compare_exchange_n(&b, &from, to, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

uint8_t MailboxLoadLock(const CommandMailbox& m) { return MailboxLoadByte(m.PortLock); }

void MailboxStoreLock(CommandMailbox& m, uint8_t value) { MailboxStoreByte(m.PortLock, value); }

bool MailboxTryLock(CommandMailbox& m) { return MailboxSwapByte(m.PortLock, kMailboxLockFree, kMailboxLockRequested); }

uint8_t MailboxLoadStatus(const CommandMailbox& m) { return MailboxLoadByte(m.RQStatus); }

void MailboxStoreStatus(CommandMailbox& m, uint8_t value) { MailboxStoreByte(m.RQStatus, value); }

bool MailboxTakeByte(uint8_t& lock, uint8_t taken, MailboxStepFn step, int64_t limitMs, MailboxGiveUpFn giveUp) {
  const int64_t start = ClockMilliseconds();
  while (!MailboxSwapByte(lock, 0, taken)) {
    // Asked before the limit is checked, so a program that is stopping does not take over a lock.
    if (giveUp != nullptr && giveUp()) return false;
    if (Expired(start, limitMs)) {
      MailboxStoreByte(lock, taken);
      return true;
    }
    Step(step);
  }
  return true;
}

uint8_t MailboxWaitFinal(uint8_t& status, MailboxStepFn step, int64_t limitMs, MailboxGiveUpFn giveUp) {
  const int64_t start = ClockMilliseconds();
  uint8_t seen;
  while (!MailboxFinal(seen = MailboxLoadByte(status))) {
    if (Expired(start, limitMs) || (giveUp != nullptr && giveUp())) {
      // Only over the status seen: an outcome stored meanwhile stands.
      if (MailboxSwapByte(status, seen, kMailboxTimeout)) return kMailboxTimeout;
      // The byte changed since the look: 255 turned 254 goes round again, 255 turned 0 ends the
      // loop and returns 0.
      continue;
    }
    Step(step);
  }
  return seen;
}

void MailboxAcquire(CommandMailbox& m, MailboxStepFn step, int64_t limitMs) {
  MailboxTakeByte(m.PortLock, kMailboxLockRequested, step, limitMs);
}

void MailboxWrite(CommandMailbox& m, const MailboxFrame& frame) {
  MailboxStoreLock(m, kMailboxLockRequested);
  m.Device = frame.device;
  m.DeviceType = frame.deviceType;
  m.Command = frame.command;
  m.Flags = frame.flags;
  size_t n = frame.length > sizeof m.Request ? sizeof m.Request : frame.length;
  if (n > 0 && frame.bytes != nullptr) memcpy(m.Request, frame.bytes, n);
  // Null bytes give length 0 and leave the old request bytes in place; a length of 300 is stored
  // as 270.
  m.RequestLength = static_cast<uint16_t>(frame.bytes != nullptr ? n : 0);
  MailboxStoreStatus(m, kMailboxWaiting);
}

uint8_t MailboxWaitDone(CommandMailbox& m, MailboxStepFn step, int64_t limitMs) {
  return MailboxWaitFinal(m.RQStatus, step, limitMs);
}

void MailboxRelease(CommandMailbox& m) { MailboxStoreLock(m, kMailboxLockFree); }

uint8_t MailboxSubmit(CommandMailbox& m, const MailboxFrame* frames, size_t count, const MailboxPace& pace) {
  uint8_t status = kMailboxTimeout;
  if (!MailboxTakeByte(m.PortLock, kMailboxLockRequested, pace.lockStep, pace.limitMs, pace.giveUp)) return status;
  for (size_t i = 0; i < count && frames != nullptr; ++i) {
    // Still passes the release below, and returns the status of the frame before.
    if (pace.giveUp != nullptr && pace.giveUp()) break;
    MailboxWrite(m, frames[i]);
    // The limit starts anew for each frame, so two frames at 14 s can hold the lock for about 28
    // s.
    status = MailboxWaitFinal(m.RQStatus, pace.waitStep, pace.limitMs, pace.giveUp);
  }
  MailboxRelease(m);
  return status;
}

uint8_t MailboxSubmit(CommandMailbox& m, const MailboxFrame* frames, size_t count, MailboxStepFn step) {
  MailboxPace pace;
  pace.lockStep = step;
  pace.waitStep = step;
  return MailboxSubmit(m, frames, count, pace);
}

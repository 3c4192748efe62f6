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

bool Expired(int64_t startMs) { return ClockMilliseconds() - startMs > kMailboxWaitSeconds * 1000LL; }

}  // namespace

uint8_t MailboxLoadLock(const CommandMailbox& m) { return __atomic_load_n(&m.PortLock, __ATOMIC_ACQUIRE); }

void MailboxStoreLock(CommandMailbox& m, uint8_t value) { __atomic_store_n(&m.PortLock, value, __ATOMIC_RELEASE); }

bool MailboxTryLock(CommandMailbox& m) {
  uint8_t expected = kMailboxLockFree;
  return __atomic_compare_exchange_n(&m.PortLock, &expected, static_cast<uint8_t>(kMailboxLockRequested), false,
                                     __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

uint8_t MailboxLoadStatus(const CommandMailbox& m) { return __atomic_load_n(&m.RQStatus, __ATOMIC_ACQUIRE); }

void MailboxStoreStatus(CommandMailbox& m, uint8_t value) {
  __atomic_store_n(&m.RQStatus, value, __ATOMIC_RELEASE);
}

void MailboxAcquire(CommandMailbox& m, MailboxStepFn step) {
  const int64_t start = ClockMilliseconds();
  while (!MailboxTryLock(m)) {
    if (Expired(start)) {
      MailboxStoreLock(m, kMailboxLockRequested);
      return;
    }
    Step(step);
  }
}

void MailboxWrite(CommandMailbox& m, const MailboxFrame& frame) {
  MailboxStoreLock(m, kMailboxLockRequested);
  m.Device = frame.device;
  m.DeviceType = frame.deviceType;
  m.Command = frame.command;
  m.Flags = 0;
  size_t n = frame.length > sizeof m.Request ? sizeof m.Request : frame.length;
  if (n > 0 && frame.bytes != nullptr) memcpy(m.Request, frame.bytes, n);
  m.RequestLength = static_cast<uint16_t>(frame.bytes != nullptr ? n : 0);
  MailboxStoreStatus(m, kMailboxWaiting);
}

uint8_t MailboxWaitDone(CommandMailbox& m, MailboxStepFn step) {
  const int64_t start = ClockMilliseconds();
  uint8_t status;
  while ((status = MailboxLoadStatus(m)) > kMailboxLastFinal) {
    if (Expired(start)) {
      // Only over the status seen: an outcome stored meanwhile stands.
      if (__atomic_compare_exchange_n(&m.RQStatus, &status, static_cast<uint8_t>(kMailboxTimeout), false,
                                      __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return kMailboxTimeout;
      continue;
    }
    Step(step);
  }
  return status;
}

void MailboxRelease(CommandMailbox& m) { MailboxStoreLock(m, kMailboxLockFree); }

uint8_t MailboxSubmit(CommandMailbox& m, const MailboxFrame* frames, size_t count, MailboxStepFn step) {
  uint8_t status = kMailboxTimeout;
  MailboxAcquire(m, step);
  for (size_t i = 0; i < count && frames != nullptr; ++i) {
    MailboxWrite(m, frames[i]);
    status = MailboxWaitDone(m, step);
  }
  MailboxRelease(m);
  return status;
}

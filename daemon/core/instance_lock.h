// One daemon per program directory, known by a lock the kernel holds for the
// running daemon and releases the moment it dies (also by SIGKILL or a
// crash), so a restart right after a crash is not taken for a second daemon.
#pragma once

enum InstanceLockResult {
  kInstanceLocked = 0,   // ours: no other daemon of this directory runs
  kInstanceHeld = 1,     // another living daemon holds it
  kInstanceUnknown = 2,  // the lock file cannot be had: judge by the segment alone
};

// Takes the lock on the file name in the program directory. The descriptor
// stays open (not inherited by programs the daemon starts) and passes to the
// background process, so the lock lives exactly as long as the daemon.
// err receives the errno value of a kInstanceUnknown.
InstanceLockResult TakeInstanceLock(const char* name, int* err);

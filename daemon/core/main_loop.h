// One turn of the daemon's main loop, about once a second.
#pragma once

// With the supervisor from the main loop; without it from the waits for a UPS
// command, so the heartbeat and the watchdog go on while the main thread waits.
// Called from any other thread it only sleeps: a wait inside a worker never
// runs the main loop's work a second time.
void MainLoopTick(bool withSupervisor);

// A pause of about ms inside a wait for the UPS port or the command mailbox.
// With worker threads it only sleeps, since they serve the port meanwhile; in
// the single-threaded build it runs their steps once instead, so that what is
// waited for can happen.
void CommunicationWait(unsigned ms);
// A long pause of the main thread (the wait for the shutdown script): the
// worker threads go on meanwhile; in the single-threaded build the pause runs
// their steps itself, so the devices stay polled.
void PauseKeepingCommunication(unsigned seconds);

// The stop on a termination signal, carried out on the main thread; ends the
// process with status 90.
[[noreturn]] void StopOnTermination();
// The orderly stop at the end of the main loop; returns the exit status 0.
int StopDaemon();

// One turn of the daemon's main loop, about once a second.
#pragma once

// With the supervisor from the main loop; without it from the waits for a UPS
// command, so the heartbeat and the watchdog go on while the main thread waits.
// Called from any other thread it only sleeps: a wait inside a worker never
// runs the main loop's work a second time.
void MainLoopTick(bool withSupervisor);

// The stop on a termination signal, carried out on the main thread; ends the
// process with status 90.
[[noreturn]] void StopOnTermination();
// The orderly stop at the end of the main loop; returns the exit status 0.
int StopDaemon();

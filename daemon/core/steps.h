// Where the daemon's subsystems plug into its start-up, threads and main loop.
// A step that is not built into this program stays nullptr and is skipped.
#pragma once

struct WakeUp;

struct DaemonSteps {
  void (*serialReceive)();      // collect answer bytes from the UPS port
  void (*serialRequest)();      // the polling engine
  void (*networkStep)();        // UDP requests and answers, network devices
  // The worker threads sleep until their next work is due. A wait of -1 lasts
  // until the thread is woken (its wake-up, input, or the stop).
  void (*networkWait)(int ms);  // the network thread's wait: serves what arrives meanwhile
  void (*serialWait)(int ms);   // the Serial thread's wait for input
  int (*serialRequestDue)();    // ms until the polling engine has work; -1 none until woken
  int (*networkDue)();          // ms until a network device is due; -1 none
  void (*networkPoll)();        // the network thread's step after its wait (the wait did the receiving)
  // What the single-threaded loop waits on: the UPS port's descriptor (-1
  // none) and the open sockets (their number).
  int (*serialInputFd)();
  int (*networkSockets)(int* fds, int most);
  WakeUp* serialReceiveWake;    // rung to wake the Serial thread (the port was reopened)
  WakeUp* serialRequestWake;    // rung to wake the Serial RQ thread (work for the engine)
  void (*gsmStep)();            // keep the GSM modem alive
  void (*stampDevices)();       // last-seen times of the devices
  void (*supervisor)();         // events and jobs of the device actual_ctrl_dev
  void (*procedureWatch)();     // once a second of the shutdown procedure's pauses
  int (*openSerialPort)();      // 0 when the UPS port is open
  void (*closeSerialPort)();
  int (*openNetwork)();         // 0 when the UDP sockets are open
  void (*closeGsm)();
  void (*initDeviceJobs)(int device);
  // Clear a worker group's re-entry and busy flags after the watchdog
  // restarted it, so the new threads start clean.
  void (*resetSerialGroup)();
  void (*resetNetworkGroup)();
};

extern DaemonSteps Steps;

// Where the daemon's subsystems plug into its start-up, threads and main loop.
// A step that is not built into this program stays nullptr and is skipped.
#pragma once

struct DaemonSteps {
  void (*serialReceive)();      // collect answer bytes from the UPS port
  void (*serialRequest)();      // the polling engine
  void (*networkStep)();        // UDP requests and answers, network devices
  void (*networkWait)(unsigned ms);  // the network thread's wait between steps
  void (*serialWait)(unsigned ms);   // the Serial thread's wait between steps
  void (*gsmStep)();            // keep the GSM modem alive
  void (*stampDevices)();       // last-seen times of the devices
  void (*supervisor)();         // events and jobs of the device actual_ctrl_dev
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

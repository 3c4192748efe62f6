// A test that runs the real daemon, and the simulated UPS line when it needs
// one, in its own temporary program directory: whatever still runs at the end
// is stopped.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "daemon_process.h"

class DaemonProcessTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // Starts the simulated line (the upssim program at upssim) on dir/ups-link
  // with the further arguments (options, then devices), its output in
  // dir/sim.out, and waits until it is ready.
  void StartSimulator(const char* upssim, const std::vector<std::string>& args);
  // Writes one line to the simulator's control FIFO dir/ctl (started with
  // "--control", dir.file("ctl")); false when it could not.
  bool Simulate(const std::string& line);
  // Asks the daemon to end (SIGTERM); its exit status, -1 after timeoutMs.
  int StopDaemon(int timeoutMs = 15000);
  // The sample's line on the simulator (a PLOXA and a VARKO UPS, every frame
  // recorded in dir/frames.log) under a daemon with the server password
  // secret and remote UPS commands on, plus the further edits; waits until
  // the first UPS has answered. The daemon's port (its segment's key), 0 when
  // it did not come up.
  unsigned short StartProtectedLine(const char* upssim, unsigned salt, uint16_t secret,
                                    const std::vector<IniEdit>& more = {});

  TempProgramDir dir;
  pid_t daemon_ = -1;
  pid_t sim_ = -1;
};

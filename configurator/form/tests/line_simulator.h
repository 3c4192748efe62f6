// The simulated UPS line of the window tests that end with the real daemon:
// upssim on dir/ups-link with its control pipe at dir/ctl and its output in
// dir/sim.out, as a child of the test kit (ended with the test).
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include "child_process.h"
#include "testing/test_support.h"

// devices: two upssim device arguments ("1:ploxa0").
inline pid_t StartLineSimulator(const TempProgramDir &dir, const char *upssim, const char *first,
                                const char *second) {
  pid_t pid = ForkChild();
  if (pid == 0) {
    int fd = open(dir.file("sim.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    execl(upssim, "upssim", "--link", dir.file("ups-link").c_str(), "--control", dir.file("ctl").c_str(), first,
          second, static_cast<char *>(nullptr));
    _exit(127);
  }
  return pid;
}

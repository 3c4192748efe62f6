// Polls one device of a daemon by direct IP, as the viewer does, and prints a
// line per tick: the device's name, CS and status text.
//   merilon_poll [--dir DIR] [--ticks N] [-debug|-log|...] HOST [DEVICE]
// DIR holds dravel.ini and the language file (default: this program's own
// directory); the port and the poll rate come from its [Network] section.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bounded_text.h"
#include "clock.h"
#include "link_state.h"
#include "link_threads.h"
#include "udp_link.h"
#include "viewer_startup.h"

int main(int argc, char** argv) {
  const char* dir = nullptr;
  long ticks = 0;  // 0: until interrupted
  std::vector<const char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      dir = argv[++i];
    } else if (strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) {
      ticks = strtol(argv[++i], nullptr, 10);
    } else {
      args.push_back(argv[i]);
    }
  }
  int state = viewerStartup(static_cast<int>(args.size()), args.data(), dir);
  if (state > 2) {
    fprintf(stderr, "merilon_poll: start-up state %d\n", state);
    return 1;
  }
  if (state != 0) fprintf(stderr, "merilon_poll: no shared memory (state %d), polling all the same\n", state);
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    if (SelectedDevice != kSelectRemote) {
      fprintf(stderr, "usage: merilon_poll [--dir DIR] [--ticks N] HOST [DEVICE]\n");
      return 2;
    }
  }
  if (openUdpLink() != 0) {
    fprintf(stderr, "merilon_poll: no free UDP port\n");
    return 1;
  }
  for (long tick = 1; ticks == 0 || tick <= ticks; ++tick) {
    const int64_t t = ClockSeconds();
    SleepMs(900);
    PollCycleAfterPause(t);
    WorkingSnapshot s;
    TakeWorkingSnapshot(&s);
    char name[sizeof s.record.Name + 1];
    FIELD_TO_STRING(s.record.Name, name);
    char status[sizeof s.record.StatusText + 1];
    FIELD_TO_STRING(s.record.StatusText, status);
    printf("tick %ld: name \"%s\" CS %u status \"%s\"\n", tick, name, s.record.CS, status);
    fflush(stdout);
  }
  closeUdpLink();
  viewerRelease();
  return 0;
}

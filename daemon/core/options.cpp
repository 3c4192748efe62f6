/*
 * Walks the arguments once from left to right and acts on each before reading the next, so a later
 * trace option replaces the levels of an earlier one. Plain switches come from a table of names
 * and small functions, while the words that can end the program are tested first. A word that
 * matches nothing is skipped without a message.
 */
#include "core/options.h"

#include <cstdio>
#include <cstring>

#include "core/daemon_state.h"
#include "trace.h"

namespace {

// A false toFile leaves DL alone, so "-log -debug" still ends with DL at 1.
void TraceOn(uint8_t level, uint8_t netLevel, bool toFile) {
  TraceLevel = level;
  NetTraceLevel = netLevel;
  Settings.traceOption = 1;
  DM = 1;
  if (toFile) DL = 1;
  Settings.background = 0;
}

struct Option {
  const char* name;
  void (*apply)();
};

const Option kOptions[] = {
    {"-debug", [] { TraceOn(3, 2, false); }},
    {"-debugmax", [] { TraceOn(10, 10, false); }},
    {"-log", [] { TraceOn(3, 2, true); }},
    {"-logmax", [] { TraceOn(10, 10, true); }},
    {"-simulate", [] {}},
    {"-simulate1", [] {}},
    {"-simulate2", [] {}},
    {"-nocomm", [] { Settings.noComm = 1; }},
    {"-nothreadtest", [] { Settings.watchdogOff = 1; }},
    {"-test", [] {
       TraceOn(10, 10, true);
       Settings.testMode = 1;
     }},
};

}  // namespace

int ProcessOptions(int argc, char** argv, int (*clearSegment)()) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (strcmp(arg, "-install") == 0 || strcmp(arg, "-remove") == 0) {
      printf("\n\r %s - This parameter not supported !", arg);
      fflush(stdout);
      return 0;
    }
    if (strcmp(arg, "-clear") == 0) {
      if (clearSegment != nullptr && clearSegment() != 0) return 6;
      continue;
    }
    for (const Option& o : kOptions) {
      if (strcmp(arg, o.name) == 0) {
        o.apply();
        break;
      }
    }
  }
  return -1;
}

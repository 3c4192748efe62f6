#include "logs/event_log.h"

#include <sys/stat.h>
#include <syslog.h>

#include <cstdio>

#include "bounded_text.h"
#include "clock.h"
#include "ini/ini_image.h"
#include "logs/log_line.h"
#include "prog_dir.h"
#include "shm/shm.h"

uint16_t actual_ctrl_dev = 0xFFFF;
uint16_t CurrentGroup = 0xFFFF;

namespace {

bool gSyslogOpen = false;

// The name field: blank for notices (code 99), else the device being evaluated,
// else the group being evaluated.
const char* NameField(unsigned deviceIndex, unsigned code, unsigned groupIndex, size_t* width) {
  *width = 0;
  if (code == 99) return nullptr;
  if (deviceIndex < kDeviceSlots && SM_DEV[deviceIndex] != nullptr) {
    *width = sizeof SM_DEV[deviceIndex]->Name;
    return SM_DEV[deviceIndex]->Name;
  }
  if (groupIndex < kMaxGroups) {
    *width = sizeof INI.Groups[groupIndex].Name;
    return INI.Groups[groupIndex].Name;
  }
  return nullptr;
}

void CopyToSyslog(const char* prefixName, const char* text, unsigned code) {
  if (!gSyslogOpen) {
    openlog("dravel", LOG_PID, LOG_DAEMON);
    gSyslogOpen = true;
  }
  if (code >= 90)
    syslog(LOG_NOTICE, "%s %s", prefixName, text);
  else
    syslog(LOG_ERR, "%s %02u %s", prefixName, code, text);
}

}  // namespace

int EventLogWrite(const char* fileName, const char* text, long limit, unsigned deviceIndex,
                  unsigned code, unsigned groupIndex, int systemEntry) {
  if (fileName == nullptr || fileName[0] == '\0') return 1;
  // Names and texts may come from peers: one entry is always one line.
  // A longer text is cut here, at a whole character, so the line below
  // always has room for it.
  char clean[kEventLogTextMax + 1];
  CopyText(clean, sizeof clean, text != nullptr ? text : "");
  BlankControlChars(clean);
  text = clean;
  char path[kProgramDirSize + 32];
  const bool havePath = LogFilePath(path, sizeof path, fileName) == 0;
  size_t width = 0;
  const char* name = NameField(deviceIndex, code, groupIndex, &width);
  char prefix[kLogPrefixSize];
  FormatLogPrefix(prefix, sizeof prefix, ClockSeconds(), name, width);
  int result = kEventLogWritten;
  if (havePath) {
    char line[kLogPrefixSize + kEventLogTextMax + 32];
    int n;
    if (code >= 90)
      n = snprintf(line, sizeof line, "%s    %s\n", prefix, text);
    else if (systemEntry)
      n = snprintf(line, sizeof line, "%s %02u %s %s\n", prefix, code, "SystemJQW", text);
    else
      n = snprintf(line, sizeof line, "%s %02u %s\n", prefix, code, text);
    if (n > 0 && static_cast<size_t>(n) >= sizeof line) {
      n = static_cast<int>(sizeof line - 1);  // an over-long text is cut, the line still ends
      line[n - 1] = '\n';
    }
    long size = 0;
    if (n <= 0 || AppendLogLine(path, line, static_cast<size_t>(n), &size) != 0) {
      result = kEventLogNotWritten;
    } else if (size > limit) {
      char aside[sizeof path];
      MovedAsideName(aside, sizeof aside, path);
      remove(aside);
      rename(path, aside);  // a failure is retried with the next entry
    }
  } else {
    result = kEventLogNotWritten;
  }
  if (INI.System.EventLog == 1) {
    // prefix + 20 is the name field
    CopyToSyslog(prefix + 20, text, code);
  }
  return result;
}

int WriteEventLog(const char* text, unsigned code, int systemEntry) {
  if (SMHeader == nullptr) return kLogNoHeader;
  // Our own setting decides, not a byte any writer of the segment can change.
  if (INI.System.EventLog == 0) return kLogOff;
  // The name is our own, not the header's: the segment is writable by other
  // programs, and they must not choose which file the daemon appends to.
  // A notice (code 99) carries no name, so it reads nothing of the main
  // thread's evaluation state and may come from any thread.
  const bool notice = code == 99;
  if (EventLogWrite(kEventLogFileName, text, kEventLogLimit, notice ? 0xFFFFu : actual_ctrl_dev, code,
                    notice ? 0xFFFFu : CurrentGroup, systemEntry) != kEventLogWritten)
    return kLogNotWritten;
  return kLogWritten;
}

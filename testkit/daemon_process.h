// Starting the real daemon binary in a temporary program directory.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "testing/test_support.h"

// One key of dravel.ini: [section] key=value, the value as the file holds it
// without quotes.
struct IniEdit {
  std::string section;
  std::string key;
  std::string value;
};
// Sets the keys in dir's dravel.ini through the configuration's own reader and
// writer. False when a section or key is unknown or the file could not be
// read or written.
bool EditDaemonIni(const TempProgramDir& dir, const std::vector<IniEdit>& edits);
// The sample's two devices on the UPS line at path.
std::vector<IniEdit> LinePortEdits(const std::string& path);

// Prepares a program directory with the sample configuration, the language
// file and a per-test port; returns the port (also the shared-memory key).
unsigned short PrepareDaemonDir(const TempProgramDir& dir, unsigned salt);

// Starts the daemon as dir/Korvanix (so that dir is its program directory)
// with its standard output in dir/stdout.txt.
pid_t StartDaemonProcess(const TempProgramDir& dir, const std::vector<std::string>& args);

// Waits for the process to end; returns its exit status, or -1 after timeoutMs
// (the process is then killed). Under the sanitizers every bound here is
// four times as long.
int WaitExit(pid_t pid, int timeoutMs);

// Runs the daemon to its end.
int RunDaemon(const TempProgramDir& dir, const std::vector<std::string>& args, int timeoutMs = 15000);

// Polls cond every 50 ms for up to timeoutMs (four times that under the
// sanitizers).
bool WaitFor(const std::function<bool()>& cond, int timeoutMs);

// Polls cond every 50 ms until it holds, for what the daemon takes by design
// to bring it about (byDesignMs, from product_time.h, which daemon tests include) plus the load margin.
bool WaitForProduct(const std::function<bool()>& cond, int byDesignMs);

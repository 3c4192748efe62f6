/*
 * Prepares, drives and resets the viewer's link for tests in one process. A test writes an ini
 * file, starts the viewer in that directory, may then swap the clock, and ticks the poll until a
 * condition holds. The link state and clock hooks are process-wide, so ResetViewer has to run
 * between tests. The fake clock and the fast sleeps install the same three hooks, so the later
 * call replaces the earlier one.
 */
#include "link_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "browse_table.h"
#include "child_process.h"
#include "clock.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "link_state.h"
#include "trace.h"
#include "udp_link.h"
#include "viewer_commands.h"
#include "viewer_startup.h"

void WriteViewerIni(const TempProgramDir& dir, uint16_t port, int checkRate, const std::string& networkKeys,
                    const std::string& more) {
  dir.CopyLanguage();
  // networkKeys lands inside [Network], right after Port; more comes last, so it can open sections
  // of its own.
  dir.Write("dravel.ini", "[System]\nName=\"Viewer\"\nLanguage=0\n\n[Network]\nCheckRate=" +
                              std::to_string(checkRate) + "\nServer=0\nPort=" + std::to_string(port) + "\n" +
                              networkKeys + "\n" + more);
}

int StartViewer(const TempProgramDir& dir, const std::vector<std::string>& args, bool openLink) {
  std::vector<const char*> argv{"Merilon"};
  // The pointers borrow from args, which outlives the start-up call.
  for (const std::string& a : args) argv.push_back(a.c_str());
  int state = viewerStartup(static_cast<int>(argv.size()), argv.data(), dir.path().c_str());
  if (state == 0 && openLink) openUdpLink();
  return state;
}

void ResetViewer() {
  closeUdpLink();
  viewerRelease();
  // Held to the end, so holders of RecordMutex never see a half-reset state.
  std::lock_guard<std::mutex> lock(RecordMutex);
  startupState = 0;
  SelectedGroup = SelectedSystem = SelectedDevice = kSelectNone;
  RemoteHost[0] = '\0';
  RemoteDeviceNumber = 1;
  CommLost = 0;
  PollTime = RemoteRequestTime = RemoteAnswerTime = 0;
  RemoteTimeouts = 0;
  RemoteRequestStep = 3;
  ForgetPollTargetLocked();
  TraceLevel = NetTraceLevel = DM = DL = 0;
  CommandCrcFlag = 0;
  SetClockHooks(nullptr, nullptr, nullptr);
}

namespace {
std::atomic<int64_t> gFakeMs{0};
std::atomic<unsigned> gSleepFactor{1};
int64_t FakeSeconds() { return gFakeMs.load() / 1000; }
int64_t FakeMilliseconds() { return gFakeMs.load(); }
// A sleep moves the fake clock on, and lets real time pass at a fiftieth of
// the pace, so peers on other threads still get to answer.
void FakeSleep(uint64_t us) {
  // Whole milliseconds only: 50000 us adds 50 ms here and sleeps 1 ms, while 999 us adds nothing.
  gFakeMs += static_cast<int64_t>(us / 1000);
  std::this_thread::sleep_for(std::chrono::microseconds(us / 50));
}
void ShortSleep(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us / gSleepFactor.load())); }
}  // namespace

void UseFakeClock(int64_t startSeconds) {
  gFakeMs = startSeconds * 1000;
  SetClockHooks(FakeSeconds, FakeMilliseconds, FakeSleep);
}

void AdvanceFakeClock(int64_t seconds) { gFakeMs += seconds * 1000; }

void UseFastSleeps(unsigned factor) {
  // Must not be 0, since ShortSleep divides by it; 10 turns 50000 us into 5000.
  gSleepFactor = factor;
  SetClockHooks(nullptr, nullptr, ShortSleep);
}

bool PollUntil(const std::function<bool()>& cond, int timeoutMs) {
  // Counts only its own sleeps, not the time in pollTick or cond: 100 gives three looks, at 0, 50
  // and 100.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    pollTick();
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// 29 characters leave room for the terminator in 30 bytes.
std::string Shown(int n) { return std::string(LangText(n)).substr(0, 29); }

int StartUpssim(const TempProgramDir& dir, std::vector<std::string> args) {
  if (args.empty()) return -1;
  args[0] = UPSSIM_PATH;  // the callers name the program only
  const pid_t pid = SpawnProgram(args, dir.file("sim.out"));
  if (pid < 0) return -1;
  for (int waited = 0; waited < 5000; waited += 50) {
    if (dir.Read("sim.out").find("ready") != std::string::npos) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pid;  // the caller's wait for the daemon's data shows the failure
}

std::string LineWith(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.find(part) != std::string::npos) return line;
  return std::string();
}

#include "daemon_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "ini/ini_keys.h"
#include "ini/ini_reader.h"
#include "ini/ini_store.h"
#include "ini/ini_writer.h"
#include "prog_dir.h"
#include "product_time.h"
#include "segment_view.h"

namespace {

int DravelSectionNamed(const std::string& name) {
  for (int s = 0; s < kIniSectionSlots; ++s)
    if (name == IniSectionName(kIniDravel, s)) return s;
  return -1;
}

// Under the sanitizers a program runs several times slower, more so on a
// loaded machine: the bounds of waits for an event or an exit grow alike (a
// wait still ends as soon as its event comes).
constexpr int kWaitScale = KV_TEST_UNDER_SANITIZER ? 4 : 1;

// A segment that a stopped daemon left at the test's key (a test view was
// attached when it stopped) would show that daemon's values as this one's
// until it writes its own: a wait for "running" or "answered" would pass at
// once. Nobody holds such a segment; one still attached is left alone.
void RemoveLeftoverSegment(const TempProgramDir& dir) {
  auto image = std::make_unique<IniStructure>();
  if (ReadIniFile(*image, kIniDravel, dir.file("dravel.ini").c_str()) != 0) return;
  RemoveSegmentNobodyHolds(static_cast<key_t>(EffectivePort(*image)));
}

}  // namespace

bool EditDaemonIni(const TempProgramDir& dir, const std::vector<IniEdit>& edits) {
  // The test process's own image and program directory stay as they were.
  auto saved = std::make_unique<IniStructure>(INI);
  char savedDir[kProgramDirSize];
  memcpy(savedDir, ProgramDirectory, sizeof savedDir);
  CopyText(ProgramDirectory, sizeof ProgramDirectory, dir.path().c_str());
  memset(&INI, 0, sizeof INI);
  bool ok = ReadIniFile(INI, kIniDravel, dir.file("dravel.ini").c_str()) == 0;
  for (const IniEdit& e : edits) {
    int section = DravelSectionNamed(e.section);
    int slot = section < 0 ? -1 : IniKeySlot(kIniDravel, section, e.key.c_str(), e.key.size());
    if (slot < 0) {
      ok = false;
      continue;
    }
    SetIniValue(INI, kIniDravel, section, slot, 0, e.value.c_str());
  }
  ok = ok && SaveDravelINI() == 0;
  INI = *saved;
  memcpy(ProgramDirectory, savedDir, sizeof savedDir);
  return ok;
}

std::vector<IniEdit> LinePortEdits(const std::string& path) {
  return {{"UPS_00", "Port", path}, {"UPS_01", "Port", path}};
}

unsigned short PrepareDaemonDir(const TempProgramDir& dir, unsigned salt) {
  dir.CopySample();
  dir.CopyLanguage();
  // The port is also the key of the daemon's shared segment; the claim leaves
  // no other program's segment there.
  const unsigned short port = TestPort(salt);
  EditDaemonIni(dir, {{"Network", "Port", std::to_string(port)}});
  return port;
}

pid_t StartDaemonProcess(const TempProgramDir& dir, const std::vector<std::string>& args) {
  RemoveLeftoverSegment(dir);
  // The daemon finds its directory from its own executable: it runs from there.
  std::string argv0 = dir.PlaceProgram(KORVANIX_BIN, "Korvanix");
  std::string out = dir.file("stdout.txt");
  TrackProgramDir(dir.path());
  std::vector<std::string> argv = {argv0};
  argv.insert(argv.end(), args.begin(), args.end());
  return SpawnProgram(argv, out);
}

int WaitExit(pid_t pid, int timeoutMs) {
  timeoutMs *= kWaitScale;
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      ForgetChild(pid);
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ForgetChild(pid);
  return -1;
}

int RunDaemon(const TempProgramDir& dir, const std::vector<std::string>& args, int timeoutMs) {
  return WaitExit(StartDaemonProcess(dir, args), timeoutMs);
}

bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
  timeoutMs *= kWaitScale;
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool WaitForProduct(const std::function<bool()>& cond, int byDesignMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(product_time::BoundMs(byDesignMs));
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= until) return cond();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

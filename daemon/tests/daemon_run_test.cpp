#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <fstream>
#include <chrono>
#include <string>
#include <vector>

#include "build_under_test.h"
#include "daemon_process.h"
#include "product_time.h"
#include "segment_view.h"
#include "wire_peer.h"
#include "lang.h"
#include "lang_format.h"
#include "ini/ini_image.h"
#include "shm/shm.h"
#include "shm/shm_layout.h"

namespace {

using namespace product_time;


std::string Text(int n) {
  // The shipped daemon texts, as the daemon prints and logs them.
  static bool loaded = false;
  if (!loaded) {
    TempProgramDir d;
    d.CopyLanguage();
    AllocLanguageStrings();
    LoadLanguageStrings(kLangDaemon, 0);
    loaded = true;
  }
  return LangText(n);
}

bool WaitRunning(SegmentView& view) {
  return WaitForProduct([&] { return view.Attach() != nullptr && view.header->Running == 1; }, kStartMs);
}

// Each start-up failure keeps its text and names the file and the reason.
TEST(DaemonRun, StartFailures) {
  struct Case {
    const char* name;
    std::function<void(TempProgramDir&)> spoil;
    int status;
    const char* message;
    const char* named;  // "<path>: <reason>" on standard error
  } cases[] = {
      {"no configuration", [](TempProgramDir& d) { unlink(d.file("dravel.ini").c_str()); }, 2,
       "Cannot load initialization file !", "dravel.ini: No such file or directory"},
      {"no language file", [](TempProgramDir& d) { unlink(d.file("langnew_00.ini").c_str()); }, 5,
       "Cannot load language strings file !", "langnew_00.ini: No such file or directory"},
      {"configuration unreadable", [](TempProgramDir& d) { chmod(d.file("dravel.ini").c_str(), 0); }, 2,
       "Cannot load initialization file !", "dravel.ini: Permission denied"},
  };
  for (const Case& c : cases) {
    if (geteuid() == 0 && std::string(c.name) == "configuration unreadable") continue;  // root reads it anyway
    TempProgramDir dir;
    PrepareDaemonDir(dir, 1);
    c.spoil(dir);
    EXPECT_EQ(RunDaemon(dir, {"-nocomm"}), c.status) << c.name;
    const std::string out = dir.Read("stdout.txt");
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name;
    EXPECT_NE(out.find(dir.path() + c.named), std::string::npos) << c.name << ": " << out;
  }
}

// Started through PATH from another directory, the daemon takes its files from
// its own directory, not the one it was started in. A UPS port that cannot be
// opened is named with the reason and shown on the device as lost.
TEST(DaemonRun, StartedThroughPathUsesItsOwnDirectory) {
  TempProgramDir dir;
  unsigned short port = PrepareDaemonDir(dir, 7);
  ASSERT_TRUE(EditDaemonIni(dir, LinePortEdits(dir.file("no-such-port"))));
  const std::string program = dir.PlaceProgram(KORVANIX_BIN, "Korvanix");
  ASSERT_FALSE(program.empty());
  TempProgramDir elsewhere;  // the current directory: empty
  SegmentView view(port);
  pid_t pid = ForkChild();
  if (pid == 0) {
    int fd = open(dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    if (chdir(elsewhere.path().c_str()) != 0) _exit(126);
    setenv("PATH", (dir.path() + ":/usr/bin:/bin").c_str(), 1);
    execlp("Korvanix", "Korvanix", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(WaitRunning(view)) << dir.Read("stdout.txt");
  EXPECT_EQ(std::string(view.header->ProgramDir), dir.path());
  EXPECT_TRUE(WaitForProduct([&] { return view.Slot(0)->StatusWord & 0x8000; }, kPassMs));
  EXPECT_STREQ(view.Slot(0)->StatusText, "Communication lost");
  view.Detach();
  SignalOnceCaught(pid, SIGTERM);
  EXPECT_EQ(WaitExit(pid, 10000), 90);
  EXPECT_NE(dir.Read("event.log").find(Text(25)), std::string::npos);
  EXPECT_FALSE(elsewhere.Exists("event.log"));
  const std::string out = dir.Read("stdout.txt");
  EXPECT_NE(out.find("Cannot open the UPS serial port " + dir.file("no-such-port") + ": No such file or directory"),
            std::string::npos)
      << out;
}

TEST(DaemonRun, UnsupportedOptionsAndClear) {
  TempProgramDir dir;
  unsigned short port = PrepareDaemonDir(dir, 2);
  // A segment left behind by a crashed run: nothing holds it.
  int id = shmget(port, kSegmentSize, IPC_CREAT | IPC_EXCL | 0600);
  ASSERT_GE(id, 0);
  void* p = shmat(id, nullptr, 0);
  static_cast<SM_HEADER*>(p)->SegmentSize = kSegmentSize;
  shmdt(p);
  EXPECT_EQ(RunDaemon(dir, {"somefile.txt", "-clear", "-install"}), 0);
  EXPECT_NE(dir.Read("stdout.txt").find(" -install - This parameter not supported !"), std::string::npos);
  EXPECT_LT(shmget(port, 0, 0), 0);  // cleared
  EXPECT_EQ(RunDaemon(dir, {"-remove"}), 0);
  EXPECT_FALSE(dir.Exists("event.log"));  // never started
}

TEST(DaemonRun, SingleInstanceAndTerminationSignal) {
  TempProgramDir dir;
  unsigned short port = PrepareDaemonDir(dir, 3);
  SegmentView view(port);
  pid_t first = StartDaemonProcess(dir, {"-nocomm"});
  ASSERT_TRUE(WaitRunning(view));
  EXPECT_EQ(std::string(view.header->ProgramDir), dir.path());
  EXPECT_EQ(std::string(view.header->EventLogFile), "event.log");
  EXPECT_EQ(view.header->ShutdownCountdown, 0xFFFF);

  TempProgramDir second;
  PrepareDaemonDir(second, 3);
  ASSERT_TRUE(EditDaemonIni(second, {{"Network", "Port", std::to_string(port)}}));  // the first one's port
  EXPECT_EQ(RunDaemon(second, {"-nocomm"}), 8);
  EXPECT_NE(second.Read("stdout.txt").find(Text(100)), std::string::npos);
  EXPECT_EQ(view.header->Running, 1);  // the first one's segment stays

  view.Detach();  // no viewer attached: the daemon's stop removes the segment
  ASSERT_EQ(SignalOnceCaught(first, SIGTERM), 0);
  EXPECT_EQ(WaitExit(first, 10000), 90);
  std::string log = dir.Read("event.log");
  size_t start = log.find(Text(1));
  size_t received = log.find("Received termination signal");
  size_t stop = log.find(Text(5));
  EXPECT_NE(start, std::string::npos);
  EXPECT_NE(received, std::string::npos);
  EXPECT_NE(stop, std::string::npos);
  EXPECT_LT(start, received);
  EXPECT_LT(received, stop);
  EXPECT_FALSE(view.Exists());
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A daemon killed outright (a crash, SIGKILL) holds nothing any more: the
// unit's restart a moment or 5 s later starts a daemon that runs, however
// fresh the heartbeat the dead one left in its segment. One that runs still
// keeps a second one out.
TEST(DaemonRun, KilledDaemonIsRestartedAtOnce) {
  TempProgramDir dir;
  unsigned short port = PrepareDaemonDir(dir, 110);
  SegmentView view(port);  // held, as a viewer holds it: the dead daemon's segment stays
  pid_t pid = StartDaemonProcess(dir, {"-nocomm"});
  ASSERT_TRUE(WaitRunning(view));
  for (int delayMs : {100, 1000, 5000}) {
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_EQ(WaitExit(pid, 10000), 128 + SIGKILL);
    ASSERT_EQ(view.header->Running, 1) << "the dead daemon's mark stays behind";
    usleep(static_cast<useconds_t>(delayMs) * 1000);  // the restart's own delay
    const size_t starts = Count(dir.Read("event.log"), Text(1));
    pid = StartDaemonProcess(dir, {"-nocomm"});
    EXPECT_TRUE(WaitForProduct([&] { return Count(dir.Read("event.log"), Text(1)) == starts + 1; }, kStartMs))
        << delayMs << " ms: " << dir.Read("stdout.txt");
    // Alive for whoever judges it by its segment: a heartbeat that moves on.
    const int64_t beat = view.header->Heartbeat;
    EXPECT_TRUE(WaitForProduct([&] { return view.header->Heartbeat > beat; }, kPassMs)) << delayMs;
    EXPECT_EQ(view.header->Running, 1);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << delayMs << " ms: it ended";
  }
  EXPECT_EQ(RunDaemon(dir, {"-nocomm"}), 8);
  EXPECT_NE(dir.Read("stdout.txt").find(Text(100)), std::string::npos);
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the running daemon goes on";
  SignalOnceCaught(pid, SIGTERM);
  EXPECT_EQ(WaitExit(pid, 10000), 90);
}

// A segment whose daemon nobody knows to be dead: a fresh heartbeat under
// another directory's name is a daemon of that directory on the same key;
// under this directory's own name it was left by one that died (it would
// hold this directory's lock). A stale beat, or one in the future, is no
// daemon at all.
TEST(DaemonRun, StaleHeartbeatLetsANewDaemonStart) {
  TempProgramDir dir;
  unsigned short port = PrepareDaemonDir(dir, 4);
  int id = shmget(port, kSegmentSize, IPC_CREAT | IPC_EXCL | 0640);  // the daemon's own mode
  ASSERT_GE(id, 0);
  auto* h = static_cast<SM_HEADER*>(shmat(id, nullptr, 0));
  h->SegmentSize = kSegmentSize;
  h->Running = 1;
  h->Heartbeat = time(nullptr);
  snprintf(h->ProgramDir, sizeof h->ProgramDir, "%s", "/opt/other/");
  EXPECT_EQ(RunDaemon(dir, {"-nocomm"}), 8);
  EXPECT_EQ(h->Running, 1);
  snprintf(h->ProgramDir, sizeof h->ProgramDir, "%s", dir.path().c_str());
  for (time_t beat : {time(nullptr), time(nullptr) - 10, time(nullptr) + 3600}) {
    h->Running = 1;
    h->Heartbeat = beat;
    pid_t pid = StartDaemonProcess(dir, {"-nocomm"});
    EXPECT_TRUE(WaitForProduct([&] { return h->Heartbeat > time(nullptr) - 3 && h->Heartbeat <= time(nullptr); },
                               kStartMs + kPassMs))
        << beat;
    SignalOnceCaught(pid, SIGINT);
    EXPECT_EQ(WaitExit(pid, 10000), 90);
  }
  shmdt(h);
  shmctl(id, IPC_RMID, nullptr);
}

// A segment of another layout left at the key (by another version) is
// refused with status 6, and the two sizes are said where an administrator
// looks: standard error and one event-log line. Whether the size stored in
// the header or the segment's own size differs.
TEST(DaemonRun, SegmentOfAnotherSizeIsRefusedAndSaid) {
  for (bool physical : {false, true}) {
    TempProgramDir dir;
    unsigned short port = PrepareDaemonDir(dir, 112);
    const size_t size = physical ? 20000 : kSegmentSize;
    const int id = shmget(port, size, IPC_CREAT | IPC_EXCL | 0640);  // ours in every other way
    ASSERT_GE(id, 0);
    auto* stored = static_cast<int64_t*>(shmat(id, nullptr, 0));
    *stored = 20000;
    EXPECT_EQ(RunDaemon(dir, {"-nocomm"}), 6) << physical;
    const std::string said = "Shared memory key " + std::to_string(port) + " has 20000 bytes, this program needs " +
                             std::to_string(kSegmentSize) + " bytes: not used";
    EXPECT_NE(dir.Read("stdout.txt").find(said), std::string::npos) << dir.Read("stdout.txt");
    const std::string log = dir.Read("event.log");
    EXPECT_EQ(Count(log, said), 1u) << log;
    EXPECT_EQ(log.find(Text(1)), std::string::npos) << "never started";
    EXPECT_EQ(*stored, 20000) << "left as it was";
    shmdt(stored);
    shmctl(id, IPC_RMID, nullptr);
  }
}

// A segment of the daemon's own user at its key but open to everyone (an older
// version, a hand-made one): made anew, and the event log says it was the mode.
TEST(DaemonRun, OwnSegmentOfAnotherModeIsReplacedForItsMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root takes a key back from a segment still held";
  TempProgramDir dir;
  unsigned short port = PrepareDaemonDir(dir, 113);
  const int old = shmget(port, kSegmentSize, IPC_CREAT | IPC_EXCL | 0666);
  ASSERT_GE(old, 0);
  void* held = shmat(old, nullptr, 0);  // someone still holds it
  ASSERT_NE(held, reinterpret_cast<void*>(-1));
  pid_t pid = StartDaemonProcess(dir, {"-nocomm"});
  SegmentView view(port);
  EXPECT_TRUE(WaitForProduct([&] { return dir.Read("event.log").find(Text(296)) != std::string::npos; }, kStartMs))
      << dir.Read("event.log");
  const std::string log = dir.Read("event.log");
  EXPECT_NE(log.find(Text(296) + " key " + std::to_string(port) + ", uid " + std::to_string(geteuid())),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("mode 666"), std::string::npos) << log;
  EXPECT_EQ(log.find(Text(250)), std::string::npos) << "no other user was involved";
  EXPECT_NE(shmget(port, 0, 0), old);
  shmdt(held);
  view.Detach();
  SignalOnceCaught(pid, SIGINT);
  EXPECT_EQ(WaitExit(pid, 10000), 90);
}

// What another user does at the daemon's key, in a child process of its own
// (nobody): the test reads its reports, one byte each, and tells it when to go on.
class OtherUser {
 public:
  explicit OtherUser(const std::function<void(int report, int go)>& body) {
    if (pipe(report_) != 0 || pipe(go_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) {
      close(report_[1]);
      close(go_[0]);
      return;
    }
    close(report_[0]);
    close(go_[1]);
    if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) _exit(3);
    body(report_[1], go_[0]);
    _exit(0);
  }
  ~OtherUser() {
    close(report_[0]);
    close(go_[1]);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The child's next report, 0 when it ended without one.
  char Report() {
    char c = 0;
    return read(report_[0], &c, 1) == 1 ? c : 0;
  }
  void Go() { (void)!write(go_[1], "g", 1); }

  static constexpr uid_t kNobody = 65534;

 private:
  int report_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
};

void Say(int fd, char c) { (void)!write(fd, &c, 1); }

// A segment under the daemon's key that someone else made and holds attached
// (any local user can: the key is the public port): a root daemon removes it,
// makes its own and says so; the holder's copy never sees the daemon's data.
TEST(DaemonRun, ForeignSegmentHeldAttachedIsReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "only root takes a key back from another user";
  TempProgramDir dir;
  const unsigned short port = PrepareDaemonDir(dir, 7);
  OtherUser holder([port](int report, int go) {
    int id = shmget(port, kSegmentSize, IPC_CREAT | IPC_EXCL | 0666);
    auto* h = id >= 0 ? static_cast<SM_HEADER*>(shmat(id, nullptr, 0)) : nullptr;
    if (h == nullptr || h == reinterpret_cast<SM_HEADER*>(-1)) _exit(4);
    h->SegmentSize = kSegmentSize;
    Say(report, 'H');
    char c;
    if (read(go, &c, 1) != 1) _exit(5);
    auto* slot = reinterpret_cast<SMDevice*>(reinterpret_cast<uint8_t*>(h) + sizeof(SM_HEADER));
    Say(report, h->Running == 0 && slot->Name[0] == '\0' ? 'E' : 'X');
  });
  ASSERT_EQ(holder.Report(), 'H');
  const int foreign = shmget(port, 0, 0);
  ASSERT_GE(foreign, 0);

  pid_t pid = StartDaemonProcess(dir, {"-nocomm"});
  int now = -1;
  EXPECT_TRUE(WaitForProduct([&] { return (now = shmget(port, 0, 0)) >= 0 && now != foreign; }, kStartMs));
  SegmentView view(port);
  EXPECT_TRUE(WaitRunning(view)) << dir.Read("stdout.txt");
  shmid_ds ds{};
  ASSERT_EQ(shmctl(now, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.mode & 0777, 0640u);
  EXPECT_EQ(ds.shm_perm.uid, 0u);
  ASSERT_NE(view.Slot(0), nullptr);
  EXPECT_TRUE(WaitForProduct([&] { return view.Slot(0)->Name[0] != '\0'; }, kStartMs));
  holder.Go();
  EXPECT_EQ(holder.Report(), 'E') << "the holder's copy shows the daemon's data";
  EXPECT_TRUE(WaitForProduct([&] { return dir.Read("event.log").find(Text(250)) != std::string::npos; }, kStartMs));
  const std::string log = dir.Read("event.log");
  EXPECT_NE(log.find(Text(250) + " key " + std::to_string(port) + ", uid 65534"), std::string::npos) << log;
  view.Detach();
  SignalOnceCaught(pid, SIGINT);
  EXPECT_EQ(WaitExit(pid, 10000), 90);
}

// An operator's viewer started while the daemon was down made the segment;
// the daemon started then takes its key back, and the viewer attaches again
// to the daemon's segment and shows its devices.
TEST(DaemonRun, ViewerStartedFirstFollowsTheDaemonsSegment) {
  if (geteuid() != 0) GTEST_SKIP() << "the viewer runs as another user";
  TempProgramDir dir;
  const unsigned short port = PrepareDaemonDir(dir, 9);
  // The operators' group owns the program directory, and with it the segment.
  ASSERT_EQ(chown(dir.path().c_str(), 0, OtherUser::kNobody), 0);
  OtherUser viewer([port](int report, int) {
    INI.Network.Port = port;
    if (SM_OpenTrusted() != kSmOk) _exit(4);
    Say(report, 'V');
    for (int tries = 0; tries < 600; ++tries) {
      SM_Reattach();
      if (strncmp(SM_DEV[0]->Name, "UPS-A", 5) == 0) {
        Say(report, 'S');
        return;
      }
      usleep(100 * 1000);
    }
    Say(report, 'T');
  });
  ASSERT_EQ(viewer.Report(), 'V');
  shmid_ds ds{};
  ASSERT_EQ(shmctl(shmget(port, 0, 0), IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.uid, OtherUser::kNobody);
  pid_t pid = StartDaemonProcess(dir, {"-nocomm"});
  EXPECT_EQ(viewer.Report(), 'S') << dir.Read("stdout.txt");
  SignalOnceCaught(pid, SIGINT);
  EXPECT_EQ(WaitExit(pid, 10000), 90);
}

// Someone holding the daemon's UDP port while it starts would answer its
// viewers and peers: the daemon says so in the event log and takes the port
// as soon as it is free again.
TEST(DaemonRun, ServerPortHeldByAnotherIsTriedAgain) {
  TempProgramDir dir;
  const unsigned short port = PrepareDaemonDir(dir, 10);
  auto squatter = std::make_unique<Peer>(port);
  ASSERT_EQ(squatter->port(), port);
  pid_t pid = StartDaemonProcess(dir, {"-nocomm"});
  const std::string held = Text(251) + " " + std::to_string(port);
  EXPECT_TRUE(WaitForProduct([&] { return dir.Read("event.log").find(held) != std::string::npos; }, kStartMs))
      << dir.Read("event.log");
  squatter.reset();
  Peer viewer;
  bool answered = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(BoundMs(kPortRetryMs));
  while (!answered && std::chrono::steady_clock::now() < until) {
    viewer.SendTo(port, Request(16, 0xFFFF, 0));
    answered = !viewer.Receive(1000).empty();
  }
  EXPECT_TRUE(answered) << "the server port is the daemon's again";
  EXPECT_NE(dir.Read("event.log").find(Text(252) + " " + std::to_string(port)), std::string::npos);
  SignalOnceCaught(pid, SIGINT);
  EXPECT_EQ(WaitExit(pid, 10000), 90);
}

// The daemon still starts when others than root could change its directory
// or a script it runs, but says so once in the event log.
TEST(DaemonRun, WarnsOnceAboutWhatOthersCanWrite) {
  struct Case { const char* name; const char* path; mode_t mode; uid_t owner; bool warns; } cases[] = {
      {"all kept to root", "ups_shut.scr", 0755, 0, false},
      {"script writable by the group", "ups_shut.scr", 0775, 0, true},
      {"program directory writable by all", "", 0777, 0, true},
      // Through these an operator would run any program as root.
      {"jobs.ini replaced by another user", "jobs.ini", 0640, 65534, true},
      {"a page template writable by the group", "html/maindef.htm", 0664, 0, true},
  };
  for (const Case& c : cases) {
    TempProgramDir dir;
    PrepareDaemonDir(dir, 8);
    dir.Write("ups_shut.scr", "#!/bin/sh\n");
    chmod(dir.file("ups_shut.scr").c_str(), 0755);
    mkdir(dir.file("html").c_str(), 0755);
    dir.Write("html/maindef.htm", "$\n");
    chmod(dir.file(c.path).c_str(), c.mode);
    if (c.owner != 0) {
      if (geteuid() != 0) continue;  // only root hands a file to another user
      ASSERT_EQ(chown(dir.file(c.path).c_str(), c.owner, c.owner), 0);
    }
    pid_t pid = StartDaemonProcess(dir, {"-nocomm"});
    EXPECT_TRUE(WaitForProduct([&] { return dir.Read("event.log").find(Text(1)) != std::string::npos; }, kStartMs))
        << c.name;
    SignalOnceCaught(pid, SIGINT);
    EXPECT_EQ(WaitExit(pid, 10000), 90) << c.name;
    chmod(dir.path().c_str(), 0700);
    const std::string log = dir.Read("event.log");
    const std::string line = "Writable by others than root: " + dir.file(c.path);
    size_t at = log.find("Writable by others than root");
    EXPECT_EQ(at != std::string::npos, c.warns) << c.name << "\n" << log;
    if (c.warns) {
      EXPECT_NE(log.find(line), std::string::npos) << c.name << "\n" << log;
      EXPECT_EQ(log.find("Writable by others", at + 1), std::string::npos) << "once";
    }
  }
}

// The daemon started with a translated language logs its texts in that
// language, bytes outside ASCII and Latin-1 included.
// A daemon text read straight from the shipped file.
std::string ShippedText(const std::string& file, int n) {
  std::ifstream in(DataDir() + "/" + file);
  char key[16];
  snprintf(key, sizeof key, "String%03d=\"", n);
  std::string line;
  bool inDaemon = false;
  while (std::getline(in, line)) {
    if (line.rfind("[", 0) == 0) inDaemon = line == "[KORVanix]";
    if (inDaemon && line.rfind(key, 0) == 0) return line.substr(11, line.size() - 12);
  }
  return "";
}

// The event log and what the administrator reads on standard error (a port
// that cannot be opened) in the configured language.
TEST(DaemonRun, LogsInTheConfiguredLanguage) {
  for (int language : {2, 6}) {
    char name[32];
    snprintf(name, sizeof name, "langnew_%02d.ini", language);
    const std::string started = ShippedText(name, 1);
    ASSERT_FALSE(started.empty()) << name;
    ASSERT_NE(started, Text(1)) << name;

    TempProgramDir dir;
    PrepareDaemonDir(dir, 9);
    TempProgramDir::CopyFileTo(DataDir() + "/" + name, dir.file(name));
    const std::string port = dir.file("no-such-port");
    std::vector<IniEdit> edits = LinePortEdits(port);
    edits.push_back({"System", "Language", std::to_string(language)});
    ASSERT_TRUE(EditDaemonIni(dir, edits));
    pid_t pid = StartDaemonProcess(dir, {});
    EXPECT_TRUE(WaitForProduct([&] { return dir.Read("event.log").find(started) != std::string::npos; }, kStartMs))
        << name << "\n" << dir.Read("event.log");
    SignalOnceCaught(pid, SIGINT);
    EXPECT_EQ(WaitExit(pid, 10000), 90) << name;
    EXPECT_EQ(dir.Read("event.log").find(Text(1)), std::string::npos) << name;
    // "Cannot open the UPS serial port %s: %s" in that language.
    const std::string pattern = ShippedText(name, 291);
    const char* values[] = {port.c_str(), strerror(ENOENT)};
    char said[512];
    FillTextValues(said, sizeof said, pattern.c_str(), values, 2);
    EXPECT_NE(pattern.find("%s"), std::string::npos) << name;
    EXPECT_NE(dir.Read("stdout.txt").find(said), std::string::npos) << said << "\n" << dir.Read("stdout.txt");
  }
}

TEST(DaemonRun, DebugTraceAndTestModeEndsByItself) {
  TempProgramDir dir;
  PrepareDaemonDir(dir, 5);
  time_t before = time(nullptr);
  EXPECT_EQ(RunDaemon(dir, {"-test", "-nocomm"}, BoundMs(kStartMs + kTestModeMs)), 0);
  time_t took = time(nullptr) - before;
  EXPECT_GE(took, 19);
  EXPECT_LE(took * 1000, BoundMs(kStartMs + kTestModeMs));
  std::string out = dir.Read("stdout.txt");
  EXPECT_EQ(out.find("Start threads:") != std::string::npos, kBuildHasThreads);
  EXPECT_NE(out.find("Main loop stops"), std::string::npos);
  std::string log = dir.Read("event.log");
  EXPECT_NE(log.find("Test mode started"), std::string::npos);
  EXPECT_NE(log.find("Test mode stops"), std::string::npos);
  EXPECT_TRUE(dir.Exists("debug.log"));  // "-test" also logs the trace
}

// The process whose first argument is argv0, found through /proc.
pid_t FindProcess(const std::string& argv0) {
  DIR* d = opendir("/proc");
  pid_t found = 0;
  while (dirent* e = d ? readdir(d) : nullptr) {
    pid_t pid = static_cast<pid_t>(atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream f("/proc/" + std::string(e->d_name) + "/cmdline");
    std::string first;
    std::getline(f, first, '\0');
    if (first == argv0) found = pid;
  }
  if (d) closedir(d);
  return found;
}

TEST(DaemonRun, BecomesABackgroundProcess) {
  TempProgramDir dir;
  unsigned short port = PrepareDaemonDir(dir, 6);
  ASSERT_TRUE(EditDaemonIni(dir, {{"System", "Nodemon", "0"}}));
  SegmentView view(port);
  EXPECT_EQ(RunDaemon(dir, {"-nocomm"}, 10000), 0);  // the parent returns at once
  ASSERT_TRUE(WaitRunning(view));
  // The parent may still be on its way out while the child takes its own
  // session: look until the process found leads a session of its own.
  pid_t child = 0;
  EXPECT_TRUE(WaitFor(
      [&] {
        child = FindProcess(dir.file("Korvanix"));
        return child > 0 && getsid(child) == child;  // detached from our session
      },
      5000));
  ASSERT_GT(child, 0);
  view.Detach();
  SignalOnceCaught(child, SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return dir.Read("event.log").find(Text(5)) != std::string::npos; }, 10000));
  EXPECT_TRUE(WaitFor([&] { return !view.Exists(); }, 5000));
  // After the fork nothing more reaches the terminal the daemon was started from.
  EXPECT_EQ(dir.Read("stdout.txt").find(Text(79)), std::string::npos);
}

}  // namespace

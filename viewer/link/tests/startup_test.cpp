// The viewer's start-up without a window: the options, every start-up state,
// the remote defaults of [Network].
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "link_fixture.h"
#include "clock.h"
#include "lang.h"
#include "link_state.h"
#include "link_threads.h"
#include "shm/shm.h"
#include "trace.h"
#include "viewer_startup.h"

namespace {

struct ArgsCase {
  std::vector<const char*> args;
  uint8_t trace, netTrace, dm, dl;
  const char* host;
  uint16_t number;
  uint16_t selected;
};

TEST_F(LinkTest, ArgumentsSetTraceLevelsAndTheDirectTarget) {
  const ArgsCase cases[] = {
      {{"-log"}, 2, 2, 1, 1, "", 1, kSelectNone},
      {{"-logmax"}, 10, 10, 1, 1, "", 1, kSelectNone},
      {{"-debug"}, 2, 2, 1, 0, "", 1, kSelectNone},
      {{"-debugmax"}, 2, 2, 1, 0, "", 1, kSelectNone},  // the same levels as -debug
      {{"-LOG", "-log2", "-x"}, 0, 0, 0, 0, "", 1, kSelectNone},
      {{"10.1.2.3", "3"}, 0, 0, 0, 0, "10.1.2.3", 3, kSelectRemote},
      {{"ups-host"}, 0, 0, 0, 0, "ups-host", 1, kSelectRemote},
      {{"ups-host", "abc"}, 0, 0, 0, 0, "ups-host", 0, kSelectRemote},
      {{"ups-host", "12abc"}, 0, 0, 0, 0, "ups-host", 12, kSelectRemote},
      {{"host-name-of-25-letters-x", "65535"}, 0, 0, 0, 0, "host-name-of-25-let", 65535, kSelectRemote},
      // Does not fit in 16 bits: refused, never taken as device 4464.
      {{"ups-host", "70000"}, 0, 0, 0, 0, "ups-host", 1, kSelectRemote},
      {{"ups-host", "99999999999999999999"}, 0, 0, 0, 0, "ups-host", 1, kSelectRemote},
      {{"-debug", "a", "5", "-log", "7"}, 2, 2, 1, 1, "a", 7, kSelectRemote},
  };
  for (const ArgsCase& c : cases) {
    ResetViewer();
    ParseViewerArguments(static_cast<int>(c.args.size()), c.args.data());
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(TraceLevel, c.trace);
    EXPECT_EQ(NetTraceLevel, c.netTrace);
    EXPECT_EQ(DM, c.dm);
    EXPECT_EQ(DL, c.dl);
    EXPECT_STREQ(RemoteHost, c.host);
    EXPECT_EQ(RemoteDeviceNumber, c.number);
    EXPECT_EQ(SelectedDevice, c.selected);
  }
}

bool SegmentExists(uint16_t key) { return shmget(key, 0, 0) >= 0; }

TEST_F(LinkTest, MissingIniGivesState6AndCreatesNoSegment) {
  TempProgramDir dir;
  dir.CopyLanguage();
  const uint16_t port = TestPort(1);
  EXPECT_EQ(StartViewer(dir), kStartupNoIni);
  EXPECT_EQ(startupState, kStartupNoIni);
  EXPECT_FALSE(SegmentExists(port));
  EXPECT_EQ(WorkingDevice, nullptr);
}

TEST_F(LinkTest, MissingLanguageFileGivesState4) {
  TempProgramDir dir;
  WriteViewerIni(dir, TestPort(2), 5);
  unlink(dir.file("langnew_00.ini").c_str());
  EXPECT_EQ(StartViewer(dir), kStartupNoTexts);
  EXPECT_FALSE(SegmentExists(TestPort(2)));
}

TEST_F(LinkTest, SegmentOfAnotherSizeGivesState1) {
  TempProgramDir dir;
  const uint16_t port = TestPort(3);
  WriteViewerIni(dir, port, 5);
  int id = shmget(port, 4096, IPC_CREAT | IPC_EXCL | 0600);
  ASSERT_GE(id, 0);
  EXPECT_EQ(StartViewer(dir), kStartupNoSegment);
  EXPECT_EQ(SMHeader, nullptr);
  shmctl(id, IPC_RMID, nullptr);
}

// A segment under the key that someone other than the daemon's user made, or
// that is open to all: the viewer does not attach (so it cannot keep the
// daemon from replacing it) and says why.
TEST_F(LinkTest, SegmentOfAnotherUserIsNotUsed) {
  struct Case { const char* name; mode_t mode; uid_t owner; uid_t dirOwner; bool used; } cases[] = {
      {"open to all", 0666, geteuid(), geteuid(), false},
      {"another user's", 0660, 4321, geteuid(), false},
      {"the program directory owner's", 0660, 4321, 4321, true},
  };
  for (const Case& c : cases) {
    // Only root hands a segment or folder over, and only where other users exist
    // (the link's tests may run in a namespace that maps root alone).
    if (c.owner != geteuid() && geteuid() != 0) continue;
    SCOPED_TRACE(c.name);
    ResetViewer();
    TempProgramDir dir;
    const uint16_t port = TestPort(5);
    WriteViewerIni(dir, port, 5);
    if (chown(dir.path().c_str(), c.dirOwner, static_cast<gid_t>(-1)) != 0) continue;  // no such user here
    int id = shmget(port, kSegmentSize, IPC_CREAT | IPC_EXCL | c.mode);
    ASSERT_GE(id, 0);
    shmid_ds ds{};
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    ds.shm_perm.uid = c.owner;
    if (shmctl(id, IPC_SET, &ds) != 0) {  // a namespace that maps no other user
      shmctl(id, IPC_RMID, nullptr);
      continue;
    }
    void* p = shmat(id, nullptr, 0);
    ASSERT_NE(p, reinterpret_cast<void*>(-1));
    static_cast<SM_HEADER*>(p)->SegmentSize = kSegmentSize;
    shmdt(p);
    testing::internal::CaptureStderr();
    const int state = StartViewer(dir, {}, false);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    if (c.used) {
      EXPECT_EQ(state, kStartupOk);
      EXPECT_EQ(ds.shm_nattch, 1u);
      EXPECT_STREQ(StartupSegmentReason, "");
    } else {
      EXPECT_EQ(state, kStartupNoSegment);
      EXPECT_EQ(SMHeader, nullptr);
      EXPECT_EQ(ds.shm_nattch, 0u);
      char mode[8];
      snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(c.mode));
      const std::string why = std::string(LangText(744)) + ": key " + std::to_string(port) + ", uid " +
                              std::to_string(c.owner) + " (made by uid " + std::to_string(geteuid()) +
                              "), group " + std::to_string(getegid()) + ", mode " + mode;
      EXPECT_EQ(std::string(StartupSegmentReason).find(why), 0u) << StartupSegmentReason;
      EXPECT_NE(said.find(why), std::string::npos) << said;
    }
    ResetViewer();
    shmctl(id, IPC_RMID, nullptr);
  }
}

TEST_F(LinkTest, FirstToStartCreatesTheSegmentAndTakesTheRemoteDefaults) {
  TempProgramDir dir;
  const uint16_t port = TestPort(4);
  WriteViewerIni(dir, port, 5, "RemoteIPAddress=\"192.0.2.10-and-a-long-tail\"\nRemoteDevice=4\nRemoteAutoStart=1\n");
  ASSERT_EQ(StartViewer(dir, {}, false), kStartupOk);
  EXPECT_TRUE(SegmentExists(port));
  ASSERT_NE(SMHeader, nullptr);
  EXPECT_EQ(SMHeader->SegmentSize, kSegmentSize);
  EXPECT_STREQ(RemoteHost, "192.0.2.10-and-a-lo");
  EXPECT_EQ(RemoteDeviceNumber, 4);
  EXPECT_EQ(SelectedDevice, kSelectRemote);
  ASSERT_NE(WorkingDevice, nullptr);
  ResetViewer();
  EXPECT_FALSE(SegmentExists(port));  // the last one out removes it

  // Without RemoteAutoStart nothing is selected, though the host is known.
  WriteViewerIni(dir, port, 5, "RemoteIPAddress=\"192.0.2.10\"\nRemoteDevice=4\nRemoteAutoStart=0\n");
  ASSERT_EQ(StartViewer(dir, {}, false), kStartupOk);
  EXPECT_STREQ(RemoteHost, "192.0.2.10");
  EXPECT_EQ(SelectedDevice, kSelectNone);
  ResetViewer();

  // A host on the command line leaves the [Network] values unused.
  WriteViewerIni(dir, port, 5, "RemoteIPAddress=\"192.0.2.10\"\nRemoteDevice=4\nRemoteAutoStart=1\n");
  ASSERT_EQ(StartViewer(dir, {"198.51.100.7", "3"}, false), kStartupOk);
  EXPECT_STREQ(RemoteHost, "198.51.100.7");
  EXPECT_EQ(RemoteDeviceNumber, 3);
  EXPECT_EQ(SelectedDevice, kSelectRemote);
}

// The viewer that made the segment loses it to the daemon, which removes it
// and makes its own: the next poll cycle follows to the daemon's segment, and
// the working record shows the daemon's device.
TEST_F(LinkTest, SegmentRemovedByTheDaemonIsFollowed) {
  TempProgramDir dir;
  const uint16_t port = TestPort(5);
  WriteViewerIni(dir, port, 5);
  ASSERT_EQ(StartViewer(dir, {}, false), kStartupOk);
  const int own = shmget(port, 0, 0);
  ASSERT_GE(own, 0);
  SelectLocalDevice(0);
  PollCycleAfterPause(ClockSeconds());
  EXPECT_EQ(SMHeader->AttachCount, 1);

  ASSERT_EQ(shmctl(own, IPC_RMID, nullptr), 0);
  const int daemons = shmget(port, kSegmentSize, IPC_CREAT | IPC_EXCL | 0660);
  ASSERT_GE(daemons, 0);
  auto* h = static_cast<SM_HEADER*>(shmat(daemons, nullptr, 0));
  ASSERT_NE(h, reinterpret_cast<SM_HEADER*>(-1));
  h->SegmentSize = kSegmentSize;
  h->Running = 1;
  h->Heartbeat = ClockSeconds();
  auto* slot = reinterpret_cast<SMDevice*>(reinterpret_cast<uint8_t*>(h) + sizeof(SM_HEADER));
  memcpy(slot->Name, "Daemon-UPS", 10);
  slot->DataValid = 1;

  PollCycleAfterPause(ClockSeconds());
  WorkingSnapshot s;
  TakeWorkingSnapshot(&s);
  EXPECT_EQ(std::string(s.record.Name, 10), "Daemon-UPS");
  // The viewer follows it read-only: it writes nothing there, not even the count.
  EXPECT_EQ(h->AttachCount, 0);
  // The removed segment lives while the viewer keeps it attached; dropped by
  // the window's next refresh, it is gone.
  shmid_ds old{};
  EXPECT_EQ(shmctl(own, IPC_STAT, &old), 0);
  SM_DropRetired();
  EXPECT_NE(shmctl(own, IPC_STAT, &old), 0);
  ResetViewer();
  shmdt(h);
  shmctl(daemons, IPC_RMID, nullptr);
}

}  // namespace

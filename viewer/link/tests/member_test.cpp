// A member of the operators' group against the real daemon, with the machine's
// users (another uid needs them, so this runs outside the private namespace
// of the other link tests): it reads the device data, cannot attach it for
// writing, and commands a UPS only through the viewer's mailbox, where the
// daemon takes nothing but the viewer's own frames.
#include <grp.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "daemon_process.h"
#include "link_fixture.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "viewer_commands.h"

namespace {

constexpr uid_t kMemberUid = 64101;
constexpr gid_t kOperatorsGid = 64111, kOtherGid = 65534;

// What the member's process reports through its exit status.
enum MemberResult { kMemberOk = 0, kNoUser = 10, kNoSegment, kWroteDeviceData, kNoReadOnly, kCommandFailed, kStrangeFrameTaken };

// The viewer as a member runs it: attached as SM_OpenTrusted does for that
// user; the device data refuses a writing attachment; the viewer's UPS off
// goes through its mailbox; a frame the viewer never builds (the UPS off
// with a delay of two minutes, written straight into the mailbox) is refused.
int AsMember(uint16_t port) {
  const gid_t operators = kOperatorsGid;
  if (setgroups(1, &operators) != 0 || setresgid(kOtherGid, kOtherGid, kOtherGid) != 0 ||
      setresuid(kMemberUid, kMemberUid, kMemberUid) != 0)
    return kNoUser;
  SM_Close();
  if (SM_OpenTrusted() != kSmOk || SMOperator == nullptr) return kNoSegment;
  const int id = shmget(port, 0, 0);
  if (shmat(id, nullptr, 0) != reinterpret_cast<void*>(-1) || errno != EACCES) return kWroteDeviceData;
  if (shmat(id, nullptr, SHM_RDONLY) == reinterpret_cast<void*>(-1)) return kNoReadOnly;
  if (TarvinUPSOFF(0, 1, 0xFFFF) != 0 || MailboxLoadStatus(SMOperator->Mailbox) != kMailboxAnswered)
    return kCommandFailed;
  const uint8_t strange[] = {0xB1, 0x06, 0x78, 0x00, 0x2F};
  const MailboxFrame frame{0, 14, 3002, strange, sizeof strange};
  if (MailboxSubmit(SMOperator->Mailbox, &frame, 1) != kMailboxTimeout) return kStrangeFrameTaken;
  return kMemberOk;
}

class Member : public LinkTest {
 protected:
  void TearDown() override {
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      WaitExit(daemon_, 10000);
    }
    if (sim_ > 0) {
      kill(sim_, SIGTERM);
      WaitExit(sim_, 5000);
    }
    LinkTest::TearDown();
  }

  std::string LogLineWith(const std::string& text) { return LineWith(ddir.Read("event.log"), text); }

  TempProgramDir ddir, vdir;
  pid_t daemon_ = -1, sim_ = -1;
};

TEST_F(Member, ReadsTheDeviceDataAndCommandsOnlyThroughTheMailbox) {
  if (geteuid() != 0) GTEST_SKIP() << "another user needs root";
  const uint16_t port = TestPort(34);
  ddir.CopyLanguage();
  // The daemon gives its segments the group of its program directory.
  ASSERT_EQ(chown(ddir.path().c_str(), 0, kOperatorsGid), 0);
  const std::string link = ddir.file("ups-link");
  ddir.Write("dravel.ini", "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=2\nNodemon=1\n[Serial]\nDevice=\"AUTO\"\n"
                           "CheckRate=1\n[Network]\nPort=" + std::to_string(port) +
                               "\n[UPS_00]\nName=\"Line-PLOXA\"\nType=\"PLOXA 10kVA-01\"\nConnection=0\nPort=\"" + link +
                               "\"\nAddress=1\n");
  sim_ = StartUpssim(ddir, {"upssim", "--link", link, "--record", ddir.file("record.txt"), "1:ploxa0"});
  ASSERT_GT(sim_, 0);
  daemon_ = StartDaemonProcess(ddir, {"-debug"});
  ASSERT_TRUE(WaitFor([&] { return shmget(port, 0, 0) >= 0; }, 10000)) << ddir.Read("stdout.txt");
  WriteViewerIni(vdir, port, 0);
  ASSERT_EQ(StartViewer(vdir, {}, false), 0);
  ASSERT_TRUE(WaitFor([&] { return SM_DEV[0]->CS == 0 && SM_DEV[0]->DataValid == 1; }, 20000))
      << ddir.Read("stdout.txt");
  shmid_ds ds{};
  ASSERT_EQ(shmctl(shmget(port, 0, 0), IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.mode & 0777, 0640u);
  EXPECT_EQ(ds.shm_perm.gid, kOperatorsGid);

  const pid_t pid = fork();
  if (pid == 0) _exit(AsMember(port));
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kMemberOk) << ddir.Read("stdout.txt");
  const std::string record = ddir.Read("record.txt");
  EXPECT_NE(record.find("1 B1 06 01 00 B8\n"), std::string::npos) << record;
  EXPECT_EQ(record.find("B1 06 78 00 2F"), std::string::npos) << record;
  const std::string log = ddir.Read("event.log");
  EXPECT_NE(LogLineWith("UPS off command sent - delay: 1 s, the UPS stays off when the mains return - from the viewer").find("Line-PLOXA"), std::string::npos)
      << log;
  EXPECT_NE(LogLineWith("UPS command from the viewer refused").find("Line-PLOXA"), std::string::npos) << log;
  EXPECT_EQ(SM_DEV[0]->CS, 0);
}

}  // namespace

// Run as it is, with the machine's users and groups.
bool PrivateNetwork() { return false; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

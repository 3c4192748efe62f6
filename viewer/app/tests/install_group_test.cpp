// The viewer after the install, as an operator and as someone else: the
// install gives the program directory and the configuration its operators'
// group; a member (another uid) starts the viewer and sees the daemon's
// devices, anybody else is told which file and why.
#include <grp.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "child_process.h"
#include "daemon_process.h"
#include "item_list_custom.h"
#include "link_fixture.h"
#include "link_state.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "viewer_startup.h"
#include "viewer_texts.h"
#include "window_fixture.h"

namespace {

constexpr uid_t kMemberUid = 64101, kOutsiderUid = 64102;
constexpr gid_t kOtherGid = 65534;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Becomes uid with the primary group kOtherGid and, for a member, the
// operators' group besides.
bool BecomeUser(uid_t uid, const gid_t* extra) {
  return setgroups(extra != nullptr ? 1 : 0, extra) == 0 && setresgid(kOtherGid, kOtherGid, kOtherGid) == 0 &&
         setresuid(uid, uid, uid) == 0;
}

// What a child reports through its exit status.
enum ChildResult { kOk = 0, kNoUser = 10, kStartFailed, kNoDevice, kNoPage, kWrongMessage };

// The viewer started in prefix as it would be there: its start-up state, the
// window, and the device row of the daemon's UPS clicked.
int MemberSeesTheDevice(const std::string& prefix, gid_t operators) {
  if (!BecomeUser(kMemberUid, &operators)) return kNoUser;
  const char* argv[] = {"Merilon"};
  const int state = viewerStartup(1, argv, (prefix + "/").c_str());
  if (state != kStartupOk) {
    QString message, caption;
    StartupMessageFor(state, &message, &caption);
    fprintf(stderr, "member: start-up state %d: %s\n", state, message.toUtf8().constData());
    return kStartFailed;
  }
  std::unique_ptr<MainWindow> window;
  MainWindow& w = OpenStartedWindow(window);
  if (w.ui->listWidgetLocal->count() != 1 || Row(w.ui->listWidgetLocal, 0)->entry.name != "Op-UPS") return kNoDevice;
  ClickRow(w.ui->listWidgetLocal, 0);
  const bool shown = QTest::qWaitFor(
      [&w] {
        WorkingSnapshot s;
        TakeWorkingSnapshot(&s);
        return w.viewState == 2 && s.record.DataValid == 1 && w.ui->labelStandardState->text() == T(585);
      },
      20000);
  if (!shown) fprintf(stderr, "member: view %d, status %s\n", w.viewState, w.ui->labelStandardState->text().toUtf8().constData());
  window.reset();
  return shown ? kOk : kNoPage;
}

int OutsiderIsToldWhy(const std::string& prefix) {
  if (!BecomeUser(kOutsiderUid, nullptr)) return kNoUser;
  const char* argv[] = {"Merilon"};
  const int state = viewerStartup(1, argv, (prefix + "/").c_str());
  QString message, caption;
  StartupMessageFor(state, &message, &caption);
  MainWindow w(nullptr, state, message, caption);
  w.show();
  QApplication::processEvents();
  const QString shown = w.ui->labelMessageError->text();
  const bool told = state == kStartupNoIni && shown.contains(QString::fromStdString(prefix + "/dravel.ini")) &&
                    shown.contains("Permission denied");
  // No placeholder of the form where no language could be loaded.
  const bool worded = w.ui->labelTitle->text() != "TextLabel" && w.ui->buttonConfirm->text() != "confirm" &&
                      w.ui->buttonConfirm->isVisible() && !w.ui->buttonConfirm->text().isEmpty();
  if (!told || !worded)
    fprintf(stderr, "outsider: state %d, \"%s\", title \"%s\", button \"%s\"\n", state, shown.toUtf8().constData(),
            w.ui->labelTitle->text().toUtf8().constData(), w.ui->buttonConfirm->text().toUtf8().constData());
  return told && worded ? kOk : kWrongMessage;
}

// Runs body in a child process (the application made there) and gives its
// exit status.
template <class Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    EnsureApplication();
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(InstallGroup, MembersSeeTheDaemonsDevicesOthersAreToldWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "the install's group and other users need root";
  char top[] = "/tmp/kvgroup-XXXXXX";
  ASSERT_NE(mkdtemp(top), nullptr);
  ASSERT_EQ(chmod(top, 0755), 0);  // others may pass, as through /opt
  const std::string prefix = std::string(top) + "/korvanix";
  const std::string install = "cmake --install " KV_BINARY_DIR " --prefix " + prefix + " > " + top + "/install.txt 2>&1";
  ASSERT_EQ(system(install.c_str()), 0) << ReadAll(std::string(top) + "/install.txt");

  const group* operators = getgrnam(KV_OPERATOR_GROUP);
  ASSERT_NE(operators, nullptr) << "the install did not make the group " KV_OPERATOR_GROUP;
  const gid_t gid = operators->gr_gid;
  struct stat st {};
  ASSERT_EQ(stat(prefix.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, gid);
  EXPECT_TRUE(st.st_mode & S_ISGID);
  ASSERT_EQ(stat((prefix + "/dravel.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, gid);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // One UPS on the simulated line, on a port of the test's own; the file is
  // rewritten in place, so it keeps its group and mode.
  const uint16_t port = TestPort(91);
  std::string ini = ReadAll(prefix + "/dravel.ini");
  const size_t at = ini.find("Port=33000");
  ASSERT_NE(at, std::string::npos);
  ini.replace(at, 10, "Port=" + std::to_string(port));
  ini += "\n[UPS_00]\nName=\"Op-UPS\"\nType=\"VARKO62xxxxxxx\"\nConnection=0\nPort=\"" + prefix +
         "/ups-link\"\nAddress=2\n[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n";
  std::ofstream(prefix + "/dravel.ini", std::ios::trunc) << ini;
  TempProgramDir sim;
  const pid_t simulator = StartUpssim(sim, {"upssim", "--link", prefix + "/ups-link", "2:varko21"});
  ASSERT_GT(simulator, 0);
  const pid_t daemon = SpawnProgram({prefix + "/Korvanix"}, sim.file("daemon.txt"));
  ASSERT_GT(daemon, 0);
  const bool polled = WaitFor(
      [port] {
        const int id = shmget(port, 0, 0);
        void* p = id >= 0 ? shmat(id, nullptr, SHM_RDONLY) : reinterpret_cast<void*>(-1);
        if (p == reinterpret_cast<void*>(-1)) return false;
        const auto* slot = reinterpret_cast<const SMDevice*>(static_cast<const char*>(p) + sizeof(SM_HEADER));
        const bool valid = slot->DataValid == 1 && slot->CS == 0;
        shmdt(p);
        return valid;
      },
      30000);
  EXPECT_TRUE(polled) << sim.Read("daemon.txt") << ReadAll(prefix + "/event.log");
  if (polled) {
    // The daemon gave its segment the operators' group.
    shmid_ds ds{};
    ASSERT_EQ(shmctl(shmget(port, 0, 0), IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_perm.gid, gid);
    EXPECT_EQ(ds.shm_perm.mode & 0777, 0640u);  // members read the device data, only the daemon writes it
    ASSERT_EQ(shmctl(shmget(static_cast<key_t>(kOperatorKeyBase + port), 0, 0), IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_perm.gid, gid);
    EXPECT_EQ(ds.shm_perm.mode & 0777, 0660u);  // the mailboxes they write
    EXPECT_EQ(InChild([&] { return MemberSeesTheDevice(prefix, gid); }), kOk);
    EXPECT_EQ(InChild([&] { return OutsiderIsToldWhy(prefix); }), kOk);
  }
  SignalOnceCaught(daemon, SIGTERM);
  WaitExit(daemon, 10000);
  kill(simulator, SIGTERM);
  WaitExit(simulator, 5000);
  system((std::string("rm -rf ") + top).c_str());
}

}  // namespace

// Run as it is, with the machine's users and groups.
bool PrivateNetwork() { return false; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

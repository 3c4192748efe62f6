// A new administrator's first run, end to end: `cmake --install` into a
// temporary prefix lays every program and a new machine's configuration; the
// wizard, on the installed directory, completes it through its three pages;
// the installed daemon, on what the wizard saved, polls the simulated UPS and
// logs its mains failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "daemon_process.h"
#include "lang.h"
#include "prog_dir.h"
#include "testing/test_support.h"
#include "wizard_texts.h"
#include "wizard_window.h"

namespace {

// Ends the processes this test started, whatever way the test ends.
struct Children {
  std::vector<pid_t> pids;
  ~Children() {
    for (pid_t pid : pids) {
      SignalOnceCaught(pid, SIGTERM);
      WaitExit(pid, 15000);
    }
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteLine(const std::string& fifo, const std::string& line) {
  int fd = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0) << fifo;
  const std::string text = line + "\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

TEST(WizardFirstRun, FreshInstallMonitorsTheSimulatedUps) {
  TempProgramDir top;
  const std::string prefix = top.path() + "korvanix";
  const pid_t install = SpawnProgram({CMAKE_COMMAND, "--install", KV_BUILD_DIR, "--prefix", prefix}, top.file("install.txt"), "/");
  ASSERT_EQ(WaitExit(install, 60000), 0) << top.Read("install.txt");

  // Every program, the widget library, the texts, pages and template.
  for (const char* program : {"Korvanix", "Brennet", "Merilon", "Talquist", "Quorvell"})
    EXPECT_EQ(access((prefix + "/" + program).c_str(), X_OK), 0) << program;
  std::vector<std::string> files = {"lib/libvelwidgets.so.1", "ups_shut.tpl", "html/maindef.htm", "korvanix.service"};
  for (int n = 0; n < 12; ++n) files.push_back("langnew_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".ini");
  for (const std::string& f : files) EXPECT_EQ(access((prefix + "/" + f).c_str(), R_OK), 0) << f;

  // A new machine's configuration: no device yet, event log and UDP server on.
  std::string config = ReadFile(prefix + "/dravel.ini");
  for (const char* line : {"\nEventLog=1\n", "\nServer=1\n", "\nPort=33000\n", "\nNodemon=1\n"})
    EXPECT_NE(config.find(line), std::string::npos) << line;
  EXPECT_EQ(config.find("[UPS_00]"), std::string::npos);
  // This test's own port, so that parallel tests never meet; the wizard keeps it.
  const unsigned short port = TestPort(44);
  ASSERT_NE(config.find("\nPort=33000\n"), std::string::npos);
  config.replace(config.find("\nPort=33000\n"), 12, "\nPort=" + std::to_string(port) + "\n");
  std::ofstream(prefix + "/dravel.ini", std::ios::binary | std::ios::trunc) << config;

  // The wizard on the installed directory: the three pages a person fills in.
  ASSERT_EQ(SetProgramDirectoryFromArgv0((prefix + "/Quorvell").c_str()), 0);
  ASSERT_EQ(Start(), kWizardOk);
  {
    Window win;
    Ui_MainWindow& ui = win.ui;
    ui.buttonNext->click();
    ui.comboBoxPRTKCode->setCurrentIndex(0);  // VARKO11201XX
    ui.comboBoxSerialPort->setCurrentIndex(kPortOther);
    ui.lineEditSerialPort->setText(QString::fromStdString(prefix + "/ups-link"));
    ui.buttonNext_2->click();
    ASSERT_EQ(ui.rotatestackedWidget->currentIndex(), 2) << ui.labelMessageError->text().toStdString();
    ui.buttonNext_3->click();
    ASSERT_EQ(ui.rotatestackedWidget->currentIndex(), 3) << ui.labelMessageError->text().toStdString();
    // The install laid the shutdown script, and the last page says so.
    EXPECT_EQ(ui.labelScriptPage4->text().toStdString(),
              "Shutdown script " + prefix + "/ups_shut.scr: ready.");
    ui.buttonSave->click();
    EXPECT_EQ(ui.buttonConfirm->text().toStdString(), LangText(kTipSave));
    ui.buttonConfirm->click();
    EXPECT_EQ(ui.labelMessageError->text().toStdString(), LangText(kTextSaved));
    ui.buttonConfirm->click();
    EXPECT_FALSE(win.w.isVisible());
  }
  WizardFinish();
  const std::string saved = ReadFile(prefix + "/dravel.ini");
  EXPECT_NE(saved.find("\nPort=" + std::to_string(port) + "\n"), std::string::npos);
  EXPECT_NE(saved.find("\nEventLog=1\n"), std::string::npos);

  // The installed daemon, started by its path from another directory, on the
  // simulated UPS at address 0. The installed script would shut this
  // computer down: here it only notes that it ran.
  std::ofstream(prefix + "/ups_shut.scr", std::ios::binary | std::ios::trunc)
      << "#!/bin/sh\ndate >> \"$(dirname \"$0\")/shut.marker\"\n";
  Children children;
  children.pids.push_back(SpawnProgram({UPSSIM_FILE, "--link", prefix + "/ups-link", "--control", prefix + "/ctl", "0:varko21"},
                                       top.file("sim.txt"), "/"));
  ASSERT_TRUE(WaitFor([&] { return top.Read("sim.txt").find("ready") != std::string::npos; }, 5000)) << top.Read("sim.txt");
  children.pids.push_back(SpawnProgram({prefix + "/Korvanix"}, top.file("daemon.txt"), "/"));
  auto eventLog = [&] { return ReadFile(prefix + "/event.log"); };
  ASSERT_TRUE(WaitFor([&] { return eventLog().find("monitoring started") != std::string::npos; }, 15000))
      << top.Read("daemon.txt");
  WriteLine(prefix + "/ctl", "0 battery");
  EXPECT_TRUE(WaitFor([&] { return eventLog().find("Mains failure") != std::string::npos; }, 30000))
      << eventLog() << top.Read("daemon.txt");
}

}  // namespace

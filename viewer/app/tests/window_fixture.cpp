/*
 * Sets up a whole lab for a window test: it writes the configuration, starts the line simulator,
 * then the daemon, then the viewer's link, and only after that opens the window. The processes
 * meet through the program directory's files, the simulator's link and control pipe, and a shared
 * memory segment keyed by the port. Teardown takes them down from the window back to the
 * simulator. The free functions read rows and cells or act as the user, and need an open window.
 */
#include "window_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <cstdlib>

#include "daemon_process.h"
#include "form_fonts.h"
#include "item_list_custom.h"
#include "link_state.h"
#include "mainwindow.h"
#include "shm/shm.h"

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  // QApplication keeps references to argc and argv, so they are static and outlive this call.
  static int argc = 1;
  static char name[] = "Merilon";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  formkit::RegisterFormFonts();
}

std::string LabIni(uint16_t port, int passwordProtection) {
  return "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=2\nNodemon=1\nOEMMode=1\nPasswordProtection=" +
         std::to_string(passwordProtection) +
         "\n[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n[Network]\nCheckRate=1\nServer=1\nPort=" + std::to_string(port) +
         "\n[UPS_00]\nName=\"Line-PLOXA\"\nType=\"PLOXA 10kVA-01\"\nConnection=0\nPort=\"LINK\"\nAddress=1\n"
         "[UPS_01]\nName=\"Line-VARKO\"\nType=\"VARKO62xxxxxxx\"\nConnection=0\nPort=\"LINK\"\nAddress=2\n"
         "[UPS_02]\nName=\"Switch\"\nType=\"VARKO30xxxxxxx\"\nConnection=0\nPort=\"LINK\"\nAddress=3\n"
         "[UPS_03]\nName=\"Cabinet-A\"\nType=\"VARKO50xxxxxxx\"\nConnection=0\nPort=\"LINK\"\nAddress=4\n";
}

void WriteLabFiles(const TempProgramDir& dir, uint16_t port, int passwordProtection,
                   const std::string& moreDevices) {
  dir.CopyLanguage();
  std::string ini = LabIni(port, passwordProtection) + moreDevices;
  const std::string link = dir.file("ups-link");
  // Each search starts again at the front, so the loop ends only if the directory's own path holds
  // no "LINK".
  for (size_t at; (at = ini.find("LINK")) != std::string::npos;) ini.replace(at, 4, link);
  dir.Write("dravel.ini", ini);
  // These files count devices from 1: UPS_00=2 means slot 1 (Line-VARKO), and BPUIndex1=4 below
  // means slot 3 (Cabinet-A).
  dir.Write("group_00.ini", "[Common]\nName=\"Pair\"\n[UPS]\nUPS_00=2\n");
  dir.Write("modular.ini", "[Mod_00]\nName=\"Modular-1\"\nBPUIndex1=4\n");
}

void WindowTest::TearDown() {
  window.reset();  // stops the poll thread before the link state goes
  // The ids start at -1, and kill with -1 would signal every process it may reach, hence the
  // checks here and below.
  if (daemon > 0) {
    SignalOnceCaught(daemon, SIGTERM);
    WaitExit(daemon, 10000);
  }
  if (sim > 0) {
    kill(sim, SIGTERM);
    WaitExit(sim, 5000);
  }
  LinkTest::TearDown();
}

void WindowTest::StartDaemonAndViewer(unsigned salt, int passwordProtection, const std::string& moreDevices) {
  port = TestPort(salt);
  WriteLabFiles(ddir, port, passwordProtection, moreDevices);
  // Appended after WriteLabFiles has put in the link's path, so a "LINK" in moreIni stays as
  // written.
  if (!moreIni.empty()) ddir.Write("dravel.ini", ddir.Read("dravel.ini") + moreIni);
  if (language != 0) {
    std::string ini = ddir.Read("dravel.ini");
    ini.replace(ini.find("Language=0"), 10, "Language=" + std::to_string(language));
    ddir.Write("dravel.ini", ini);
    ddir.CopyLanguage(language);
  }
  const std::string control = ddir.file("control");
  mkfifo(control.c_str(), 0600);
  // The number before each colon matches an Address in LabIni; address 4 has no entry, so nothing
  // answers for Cabinet-A.
  sim = StartUpssim(ddir, {"upssim", "--link", ddir.file("ups-link"), "--control", control, "--record",
                           ddir.file("record.txt"), "1:ploxa0",
                           "2:varko21", "3:varko30"});
  ASSERT_GT(sim, 0);
  // Under ThreadSanitizer, a reported race then neither stops the process nor changes its exit
  // status. The options are read when a process starts, so they are set before the daemon's.
  setenv("TSAN_OPTIONS", "halt_on_error=0 exitcode=0", 1);
  daemon = StartDaemonProcess(ddir, {});
  // Size 0 without IPC_CREAT only looks the segment up. The viewer must wait for it, since it
  // makes a segment itself when there is none.
  ASSERT_TRUE(WaitFor([&] { return shmget(port, 0, 0) >= 0; }, 10000)) << ddir.Read("stdout.txt");
  ASSERT_EQ(StartViewer(ddir, {}, false), 0);  // one program directory, as installed
  // Only slot 0 is awaited; a test that needs another slot's data waits for it itself.
  ASSERT_TRUE(WaitFor([&] { return SM_DEV[0]->CS == 0 && SM_DEV[0]->DataValid == 1 && HeaderRunning() != 0; },
                      20000))
      << ddir.Read("stdout.txt");
}

MainWindow& OpenStartedWindow(std::unique_ptr<MainWindow>& window) {
  EnsureApplication();
  window = std::make_unique<MainWindow>();
  window->startViewer();
  window->show();
  QApplication::processEvents();
  return *window;
}

MainWindow& WindowTest::OpenWindow() { return OpenStartedWindow(window); }

void WindowTest::Simulate(const std::string& line) {
  // Opening a pipe for writing blocks until a reader has it open.
  int fd = open(ddir.file("control").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string text = line + "\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

void WindowTest::SaveShot(const char* name) {
  QApplication::processEvents();
  const char* dir = getenv("VIEWER_SHOTS");
  const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
  window->grab().save(QString::fromStdString(path));
}

itemListCustom* Row(QListWidget* list, int i) {
  return qobject_cast<itemListCustom*>(list->itemWidget(list->item(i)));
}

bool ShowsPicture(itemListCustom* row, const char* path) {
  const QPixmap shown = row->iconItemList->pixmap(Qt::ReturnByValue);
  // Compares pixels. Without the null check, an empty icon would equal a path that fails to load,
  // as both give null images.
  return !shown.isNull() && shown.toImage() == QPixmap(path).toImage();
}

int Rows(QTableView* table) { return table->model()->rowCount(); }

QString Cell(QTableView* table, int row, int column) {
  return table->model()->data(table->model()->index(row, column)).toString();
}

bool WaitInWindow(const std::function<bool()>& cond, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    // Waits before each check while the window's timers and events run; a timeout of 100 gives
    // three checks, after about 50, 100 and 150 ms.
    QTest::qWait(50);
    if (cond()) return true;
  }
  return false;
}

void ClickRow(QListWidget* list, int i) {
  // The click point is in viewport coordinates, so a row out of view must be scrolled in first.
  list->scrollToItem(list->item(i));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(i)).center());
}

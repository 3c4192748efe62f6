// The viewer's window in a test: the application, a daemon with the simulated
// UPS line, the viewer's program directory, and helpers to look at rows.
#pragma once

#include <sys/types.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "link_fixture.h"

class MainWindow;
class itemListCustom;
class QListWidget;
class QTableView;

// Creates the application (offscreen) and registers the fonts, once.
void EnsureApplication();
// Opens the window after a good start-up of the viewer's link into window.
MainWindow& OpenStartedWindow(std::unique_ptr<MainWindow>& window);

// The configuration both the daemon and the viewer read: a PLOXA UPS (slot 0),
// a VARKO UPS in parallel group 0 (slot 1), a transfer switch (slot 2) and
// cabinet A of modular system 0 (slot 3, with no device behind it).
std::string LabIni(uint16_t port, int passwordProtection);
// moreDevices: further device sections after the lab's ("LINK" stands for the line).
void WriteLabFiles(const TempProgramDir& dir, uint16_t port, int passwordProtection = 0,
                   const std::string& moreDevices = "");

class WindowTest : public LinkTest {
 protected:
  void TearDown() override;
  // Starts upssim, the daemon and the viewer's start-up in ddir, the program
  // directory they share.
  void StartDaemonAndViewer(unsigned salt, int passwordProtection = 0, const std::string& moreDevices = "");
  // The window after a good start-up.
  MainWindow& OpenWindow();
  // Sends one control line to upssim.
  void Simulate(const std::string& line);
  // Saves the window as a PNG beside the test binary's output (for a look).
  void SaveShot(const char* name);

  TempProgramDir ddir, vdir;
  std::string moreIni;  // appended to dravel.ini by StartDaemonAndViewer
  int language = 0;     // the language StartDaemonAndViewer configures
  uint16_t port = 0;
  pid_t daemon = -1, sim = -1;
  std::unique_ptr<MainWindow> window;
};

itemListCustom* Row(QListWidget* list, int i);
// The picture a row's icon shows equals the resource at path.
bool ShowsPicture(itemListCustom* row, const char* path);
// The rows of a log table and the text of one cell, as the view reads them.
int Rows(QTableView* table);
QString Cell(QTableView* table, int row, int column);
// Runs the window's event loop until cond holds or timeoutMs passed.
bool WaitInWindow(const std::function<bool()>& cond, int timeoutMs);
// Clicks row i of list as a user would.
void ClickRow(QListWidget* list, int i);

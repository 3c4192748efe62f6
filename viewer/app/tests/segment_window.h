// The viewer's window against the daemon's stand-in (viewer_testing): a
// private segment whose slots each test fills, the replaceable clock held
// still, and helpers that let the viewer's own poll thread copy a slot
// before the window's one-second refresh runs.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "segment_fixture.h"
#include "testing/test_support.h"

class MainWindow;
struct SMDevice;
class QWidget;

class SegmentWindowTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // Starts the viewer in a directory configured with these devices (more
  // INI text after them, and more files such as modular.ini), attached to a
  // fresh segment under TestPort(salt), and opens the window.
  using Files = std::vector<std::pair<std::string, std::string>>;
  MainWindow& Open(unsigned salt, const std::vector<viewer_testing::ListedDevice>& devices,
                   const std::string& more = "", const Files& files = {});
  // Waits until the poll thread has copied the selected slot as it is now.
  void WaitCopied(int slot);
  // WaitCopied, then one run of the one-second refresh.
  void Tick(int slot);
  // Saves a picture of the window as name (VIEWER_SHOTS, else /tmp).
  void SaveShot(const char* name);
  // Clicks row i of the local list.
  void SelectLocalRow(int i);

  viewer_testing::ManualClock clock;
  TempProgramDir dir;
  std::unique_ptr<viewer_testing::DaemonSegment> daemon;
  std::unique_ptr<MainWindow> window;
};

// The colour a library icon shows (its element state read back).
QColor IconColour(QWidget* icon);
// The colour of a label's text.
QColor TextColour(QWidget* label);
// The contrast ratio (1 to 21) of a label's text as the window shows it: the
// label's area taken from a picture of the whole window, overlays included;
// the most common colour there is what lies behind the text, the pixel
// farthest from it the text's own stroke.
double ShownTextContrast(QWidget* window, QWidget* label);

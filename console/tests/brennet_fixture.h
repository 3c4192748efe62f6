// The fixture of the Brennet end-to-end tests: the real program in a tmux pane
// on a temporary program directory, driven by keys and checked through the
// saved files.
#pragma once
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "testing/test_support.h"
#include "tmux_pane.h"

inline std::string Field(const char* field, size_t width) {
  char text[300];
  FieldToString(field, width, text, sizeof text);
  return text;
}
#define FIELD(f) Field((f), sizeof(f))

inline ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class BrennetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CopySample();
    dir_.CopyLanguage();
    ASSERT_FALSE(dir_.PlaceProgram(BRENNET_BIN, "Brennet").empty());
  }

  // Brennet runs in the pane from a small script that records its exit status
  // and the terminal's modes before and after it; prelude (shell lines) runs
  // before Brennet starts, runner (a command and its options) starts it.
  void Start(const std::string& prelude = "", const std::string& runner = "") {
    const std::string d = dir_.path();
    dir_.Write("run.sh", prelude + "stty -a > " + d + "stty_before.txt\n" + runner + d + "Brennet\necho $? > " + d +
                             "exit.tmp\nstty -a > " + d + "stty_after.txt\nmv " + d + "exit.tmp " +
                             d + "exit.txt\n");
    dravel_ = dir_.Read("dravel.ini");
    dravelInode_ = Inode(dir_.file("dravel.ini"));
    group_ = dir_.Read("group_00.ini");
    ASSERT_TRUE(pane_.Start("sh " + d + "run.sh"));
    ASSERT_TRUE(pane_.WaitMarker("1 - System")) << pane_.Screen();
  }

  // Exit status of Brennet, -1 when it did not end in time.
  int WaitExit(int timeoutMs = 10000) {
    if (HasFatalFailure()) return -1;
    for (int waited = 0; waited < timeoutMs; waited += 50) {
      if (dir_.Exists("exit.txt")) return std::stoi(dir_.Read("exit.txt"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  void ExpectTerminalRestored() {
    EXPECT_FALSE(dir_.Read("stty_before.txt").empty());
    EXPECT_EQ(dir_.Read("stty_after.txt"), dir_.Read("stty_before.txt"));
  }

  void ExpectFilesUntouched() {
    EXPECT_EQ(dir_.Read("dravel.ini"), dravel_);
    EXPECT_EQ(Inode(dir_.file("dravel.ini")), dravelInode_);
    EXPECT_EQ(dir_.Read("group_00.ini"), group_);
  }

  void Enter() { pane_.Keys({"Enter"}); }

  // Starts Brennet and opens System, then Network.
  void StartInNetworkMenu() {
    Start();
    Enter();
    ASSERT_TRUE(pane_.WaitMarker("1 - Computer name"));
    Choose("7 - Network");
    ASSERT_TRUE(pane_.WaitMarker("1 - Device poll period"));
  }

  // UPS-A's UPS-off delay (120 s in the sample) stored as delay, then Brennet
  // started in UPS-A's editor.
  void StartInUpsAEditor(const std::string& delay) {
    std::string text = dir_.Read("dravel.ini");
    const size_t at = text.find("UPSShutdownDelay=120\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 20, "UPSShutdownDelay=" + delay);
    dir_.Write("dravel.ini", text);
    Start();
    Choose("2 - Devices");
    ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A"));
    Enter();
    ASSERT_TRUE(pane_.WaitMarker("1 - Name:     UPS-A"));
  }

  // Down to the row, then Enter.
  void Choose(const std::string& row) {
    if (HasFatalFailure()) return;  // a step before failed: no use waiting
    ASSERT_TRUE(pane_.MoveTo(row)) << row << "\n" << pane_.Screen();
    Enter();
  }

  // From the main menu into the name entry of a new device (the fifth row of
  // the sample's device list is free).
  void NewDeviceNameEntry() {
    Choose("2 - Devices");
    ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A"));
    Choose("5 - - not used -");
    ASSERT_TRUE(pane_.WaitMarker("1 - Name:"));
    Enter();
  }

  // A line entry: waits for its prompt, types the line.
  void Entry(const std::string& text) {
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pane_.WaitText("New value")) << pane_.Screen();
    pane_.TypeLine(text);
  }

  // Leaves menus by their "0 - Return" rows until the main menu is left,
  // then answers the save question when asked.
  void LeaveAll(int menus, const std::string& answer) {
    if (HasFatalFailure()) return;
    for (int i = 0; i < menus; ++i) {
      Choose("0 - Return");
      // The menu below shows its marker on the row that opened this one.
      if (i + 1 < menus) {
        ASSERT_TRUE(pane_.WaitScreen([&](const std::string&) {
          std::string line = pane_.MarkerLine();
          return !line.empty() && line.find("0 - Return") == std::string::npos;
        })) << pane_.Screen();
      }
    }
    if (!answer.empty()) {
      ASSERT_TRUE(pane_.WaitText("[y=Yes,n=No] :")) << pane_.Screen();
      pane_.TypeLine(answer);
    }
  }

  void Reload() { ASSERT_EQ(LoadIniFiles(), 0); }

  TempProgramDir dir_;
  TmuxPane pane_;
  std::string dravel_, group_;
  ino_t dravelInode_ = 0;
};

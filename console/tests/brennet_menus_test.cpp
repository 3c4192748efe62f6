// Brennet end to end, the scheduler, jobs and group menus: driven by keys in a
// tmux pane and checked through the saved files.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "brennet_fixture.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"

namespace {

// Splits t in the time zone of the test process; localtime_r fills the local struct rather than
// one shared by the whole process.
struct tm LocalTime(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm lt {};
  localtime_r(&tt, &lt);
  return lt;
}

// Seconds since the epoch for the given time on the current local day, used to predict the time
// digits that Brennet saves.
int64_t TodayAt(int hour, int minute) {
  struct tm t = LocalTime(static_cast<int64_t>(time(nullptr)));
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = 0;
  // The flag copied from the present moment may be wrong for another hour on a day when the clocks
  // change; -1 lets mktime work it out.
  t.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&t));
}

// The value of key in section of an INI text, "" when absent.
std::string IniValue(const std::string& text, const std::string& section, const std::string& key) {
  size_t at = text.find("[" + section + "]");
  if (at == std::string::npos) return "";
  // The section ends before the next line that starts with a bracket, or at the end of the text,
  // so a key of the same name in a later section is not found.
  size_t next = text.find("\n[", at + 1);
  std::string body = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
  // The leading line break ties the key to the start of a line and the equals sign ends it, so
  // Email does not match EmailDelay. Quotes around the value are left out: Message="Pair" gives
  // Pair.
  std::regex line("\n" + key + "=\"?([^\"\n]*)\"?");
  std::smatch m;
  return std::regex_search(body, m, line) ? m[1].str() : "";
}

// Collects the screen lines that match, from top to bottom. The search accepts a match anywhere in
// a line, so a pattern that must start the line needs its own anchor.
std::vector<std::string> Lines(const std::string& screen, const std::regex& pattern) {
  std::vector<std::string> found;
  std::istringstream in(screen);
  std::string line;
  while (std::getline(in, line))
    if (std::regex_search(line, pattern)) found.push_back(line);
  return found;
}

// Adds steps through nested menus to the base fixture. A failed ASSERT in a helper returns from
// that helper alone and the test body runs on, so the helpers check HasFatalFailure before they
// send more keys. Each step also waits for the new screen, because keys sent too early would act
// on the old one.
class BrennetMenus : public BrennetTest {
 protected:
  // Chooses the row and waits until the screen it opens shows text.
  void Open(const std::string& row, const std::string& text) {
    if (HasFatalFailure()) return;
    Choose(row);
    ASSERT_TRUE(pane_.WaitText(text)) << row << " -> " << text << "\n" << pane_.Screen();
  }

  // Leaves menus by their return rows, each time waiting for the marker of
  // the menu below on its row.
  void Back(const std::vector<std::pair<std::string, std::string>>& steps) {
    // A step is the row to choose and the marker expected afterwards. Many screens have the same
    // return row, so without this wait the next step could find its row on the screen that is just
    // being left.
    for (const auto& step : steps) {
      if (HasFatalFailure()) return;
      Choose(step.first);
      ASSERT_TRUE(pane_.WaitMarker(step.second)) << step.second << "\n" << pane_.Screen();
    }
  }

  // Like Open, for a row above the marker.
  void OpenAbove(const std::string& row, const std::string& text) {
    if (HasFatalFailure()) return;
    // Choose moves down, so a row above the marker needs the direction given.
    ASSERT_TRUE(pane_.MoveTo(row, "Up")) << row << "\n" << pane_.Screen();
    Enter();
    ASSERT_TRUE(pane_.WaitText(text)) << row << " -> " << text << "\n" << pane_.Screen();
  }

  // Main menu to the editor of group row (a row of the group list).
  void OpenGroup(const std::string& row) {
    Open("2 - Devices", "17 - Parallel groups");
    // The expected text also checks that parallel groups are switched on in the sample.
    Open("17 - Parallel groups", "1 - Parallel groups:     [Yes]");
    Open("5 - Group list", "10 - ");
    Open(row, "1 - Cancel");
  }

  // Group editor (of the group list's row) back to the main menu, then the
  // save question.
  void LeaveGroup(const std::string& row, const std::string& answer) {
    // Four returns lead from the editor through the group list, the parallel groups and the
    // devices to the main menu. LeaveAll then leaves that one, and an empty answer means that no
    // save question is expected.
    Back({{"0 - Return", row}, {"0 - Return", "5 - Group list"}, {"0 - Return", "17 - Parallel groups"},
          {"0 - Return", "2 - Devices"}});
    LeaveAll(1, answer);
  }

  // Imports path in the group editor; waits for the refusal text when one is expected.
  void Import(const std::string& path, const std::string& refusal) {
    if (HasFatalFailure()) return;
    Open("9 - Import the events", "Import the events from a file :");
    pane_.TypeLine(path);
    if (!refusal.empty()) {
      // No key is sent between the two waits: the refusal has to give way to the menu by itself,
      // and the second wait gets a limit of its own for that.
      ASSERT_TRUE(pane_.WaitText(refusal)) << path << "\n" << pane_.Screen();
      ASSERT_TRUE(pane_.WaitMarker("9 - Import the events", 6000)) << pane_.Screen();
    } else {
      ASSERT_TRUE(pane_.WaitMarker("9 - Import the events")) << pane_.Screen();
    }
  }
};

// ---- Scheduler ----

TEST_F(BrennetMenus, ScheduleEntriesAreListedAndSavedAsTheirDataDigits) {
  // The sample uses the first schedule entry, for UPS-A, so the test fills the free entries 2 and
  // 3.
  Start();
  Open("4 - Scheduler", "1 - UPS-A");

  // Entry 2: UPS-B, UPS test, daily at 07:30 (a wrong time asked again).
  Open("2 - - not used -", "1 - Cancel");
  Open("2 - Name", "16 - - not used -");
  ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A"));
  Choose("2 - UPS-B");
  ASSERT_TRUE(pane_.WaitMarker("2 - Name:     UPS-B")) << pane_.Screen();
  Open("3 - Action", "6 - Extended UPS test");
  Choose("4 - UPS test");
  ASSERT_TRUE(pane_.WaitMarker("3 - Action:     UPS test")) << pane_.Screen();
  Open("4 - Repetition", "4 - Monthly");
  Choose("2 - Daily");
  // Hours end at 23, so 24:00 is the first value past the range.
  Entry("24:00");
  ASSERT_TRUE(pane_.WaitText("Invalid date or time"));
  // Waits until the prompt is back and the refusal gone, so that the next line is typed into the
  // repeated entry and not while the message is still up.
  ASSERT_TRUE(pane_.WaitScreen([](const std::string& s) {
    return s.find("Time [hh:mm]") != std::string::npos && s.find("Invalid") == std::string::npos;
  }, 6000)) << pane_.Screen();
  Entry("07:30");
  ASSERT_TRUE(pane_.WaitMarker("4 - Repetition:     Daily - 07:30")) << pane_.Screen();
  // The list shows the action as a short code, UPSTEST, where the editor shows its text.
  Back({{"0 - Return", "2 - UPS-B           UPSTEST"}});
  EXPECT_NE(pane_.Screen().find("UPSTEST   [D - 07:30]"), std::string::npos) << pane_.Screen();

  // Entry 3: a one-time moment in the past is refused, an empty line keeps
  // the entry; a monthly entry is not taken without its day.
  Open("3 - - not used -", "1 - Cancel");
  Open("3 - Action", "6 - Extended UPS test");
  Choose("5 - Battery test");
  ASSERT_TRUE(pane_.WaitMarker("3 - Action:     Battery test"));
  Open("4 - Repetition", "4 - Monthly");
  Choose("1 - Once");
  Entry("01.01.2020 10:00");
  ASSERT_TRUE(pane_.WaitText("Invalid date or time"));
  ASSERT_TRUE(pane_.WaitScreen([](const std::string& s) {
    return s.find("Time [dd.mm.yyyy hh:mm]") != std::string::npos && s.find("Invalid") == std::string::npos;
  }, 6000)) << pane_.Screen();
  // Gives up the entry. The repetition must still be Unknown afterwards, which shows that choosing
  // Once did not store half a setting.
  Entry("");
  ASSERT_TRUE(pane_.WaitMarker("4 - Repetition:     Unknown")) << pane_.Screen();
  Open("4 - Repetition", "4 - Monthly");
  Choose("4 - Monthly");
  Entry("06:15");
  ASSERT_TRUE(pane_.WaitText("Day [1-31] :")) << pane_.Screen();
  pane_.TypeLine("");  // no day yet: asked again
  ASSERT_TRUE(pane_.WaitText("Value out of range !"));
  ASSERT_TRUE(pane_.WaitScreen([](const std::string& s) {
    return s.find("Day [1-31] :") != std::string::npos && s.find("out of range") == std::string::npos;
  }, 6000)) << pane_.Screen();
  pane_.TypeLine("31");
  ASSERT_TRUE(pane_.WaitMarker("4 - Repetition:     Monthly - 31 - 06:15")) << pane_.Screen();
  // No device was chosen for this entry, so it shows UPS-A, the device with index 0.
  Back({{"0 - Return", "3 - UPS-A           BATTERYTEST"}});
  EXPECT_NE(pane_.Screen().find("[M - 31 - 06:15]"), std::string::npos) << pane_.Screen();
  // Leaves the schedule list and then the main menu. Brennet ends with status 1 after a save here,
  // and with 0 in the tests that save nothing.
  LeaveAll(2, "y");
  EXPECT_EQ(WaitExit(), 1);

  // Time (8 digits), device (4), action, recurrence, day (2 each).
  std::string dravel = dir_.Read("dravel.ini");
  char daily[32], monthly[32];
  // After the time, 0001 is UPS-B counted from 0, 04 the UPS test, 02 daily and 00 no day.
  snprintf(daily, sizeof daily, "%08X0001040200", static_cast<unsigned>(TodayAt(7, 30)));
  // Here 0000 is UPS-A, 05 the battery test, 04 monthly and 1F day 31. The time digits still carry
  // today's date, as the day of the month has its own field.
  snprintf(monthly, sizeof monthly, "%08X000005041F", static_cast<unsigned>(TodayAt(6, 15)));
  // Sections count from 0 and menu rows from 1, so entry 2 is Schedule_01.
  EXPECT_EQ(IniValue(dravel, "Schedule_01", "Data"), daily);
  EXPECT_EQ(IniValue(dravel, "Schedule_02", "Data"), monthly);
  Reload();
  // Entry 1 was not opened in the menus, so this checks that saving the other two left it alone.
  EXPECT_EQ(INI.Schedules[0].Action, 3);
  EXPECT_EQ(INI.Schedules[1].UpsIndex, 1);
  EXPECT_EQ(INI.Schedules[2].Day, 31);
}

TEST_F(BrennetMenus, DueTimesPagesListTheNextFiringsInOrder) {
  // Two daily entries: UPS-A switch-on at 06:00, UPS-B test at 18:15.
  ASSERT_EQ(LoadIniFiles(), 0);
  // After the empty name and the time come the device index, the action (3 switch-on, 4 UPS test),
  // the repetition (2 daily) and zeros.
  INI.Schedules[0] = {"", TodayAt(6, 0), 0, 3, 2, 0, 0};
  INI.Schedules[1] = {"", TodayAt(18, 15), 1, 4, 2, 0, 0};
  // Saved before Start, because Brennet reads its settings from the files and Start keeps the
  // copies that ExpectFilesUntouched compares with.
  ASSERT_EQ(SaveAllINI(), 0);
  Start();
  Open("4 - Scheduler", "2 - UPS-B");

  // The next 20 firings from this minute on.
  std::vector<std::string> expected;
  int64_t now = static_cast<int64_t>(time(nullptr));
  // Rounded down to the minute, so at 06:00:30 the firing of 06:00 still counts as due.
  now -= now % 60;
  // A test begun between the two times finds one firing on the first day and two on each later
  // one. The list then ends with 21, and the last is not used.
  for (int day = 0; expected.size() < 20; ++day) {
    for (int entry = 0; entry < 2; ++entry) {
      struct tm t = LocalTime(now);
      // The day may run past the end of the month; mktime turns 32 January into 1 February and
      // corrects the fields in t, so the line below must be formatted after that call.
      t.tm_mday += day;
      t.tm_hour = entry == 0 ? 6 : 18;
      t.tm_min = entry == 0 ? 0 : 15;
      t.tm_sec = 0;
      t.tm_isdst = -1;
      int64_t at = static_cast<int64_t>(mktime(&t));
      // Skips what has already passed today; it can apply on the first day alone.
      if (at < now) continue;
      char line[128];
      snprintf(line, sizeof line, "%02d.%02d.%04d %02d:%02d %-23s%s", t.tm_mday, t.tm_mon + 1,
               t.tm_year + 1900, t.tm_hour, t.tm_min, entry == 0 ? "UPS-A" : "UPS-B",
               entry == 0 ? "UPS switch-on time" : "UPS test");
      expected.push_back(line);
    }
  }
  const std::regex dueLine("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d ");
  Open("17 - Show the next due times", "Next page");
  // The marker starts on this row, so the Enter further down turns the page without moving first.
  ASSERT_TRUE(pane_.WaitMarker("Next page"));
  std::vector<std::string> page = Lines(pane_.Screen(), dueLine);
  ASSERT_EQ(page.size(), 10u) << pane_.Screen();
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(page[i], expected[i]) << i;

  Enter();
  // The first page has ten matching lines too, so the count cannot show that the page has turned.
  // The eleventh expected firing at the top can.
  ASSERT_TRUE(pane_.WaitScreen([&](const std::string& s) {
    std::vector<std::string> next = Lines(s, dueLine);
    return !next.empty() && next[0] == expected[10];
  })) << pane_.Screen();
  page = Lines(pane_.Screen(), dueLine);
  ASSERT_EQ(page.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(page[i], expected[10 + i]) << i;

  pane_.Keys({"Down"});
  ASSERT_TRUE(pane_.WaitMarker("Return"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("17 - Show the next due times")) << pane_.Screen();
  // Looking at the due times changes no setting, so no save question may come and the status is 0.
  LeaveAll(2, "");
  EXPECT_EQ(WaitExit(), 0);
  ExpectFilesUntouched();
}

// ---- Jobs ----

TEST_F(BrennetMenus, EventActionsAreSavedToJobsIniAndDefaultsRestored) {
  Start();
  Open("5 - Jobs", "1 - Disable all jobs:     [No]");
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Disable all jobs:     [Yes]"));

  // Event 2 (on battery): its system shutdown is not kept by jobs.ini, so the
  // row is skipped; e-mail on after 30 s and a message of its own.
  Open("2 - UPS events", "10 - Load back on inverter");
  // The line break right after the colon checks that the row has no value in brackets.
  Open("3 - Mains failure - operation on battery", "5 - System shutdown:\n");
  ASSERT_TRUE(pane_.MoveTo("4 - Network message"));
  // One key from row 4 has to land on row 6, which shows that the marker passes over row 5.
  pane_.Keys({"Down"});
  ASSERT_TRUE(pane_.WaitMarker("6 - E-mail:     [No]")) << pane_.Screen();
  Open("6 - E-mail", "1 - E-mail:     [No]");
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - E-mail:     [Yes]"));
  Choose("2 - Delay (seconds)");
  Entry("30");
  ASSERT_TRUE(pane_.WaitMarker("2 - Delay (seconds):     30"));
  Back({{"0 - Return", "6 - E-mail:     [Yes]"}});
  Choose("8 - Message");
  Entry("On battery!");
  ASSERT_TRUE(pane_.WaitMarker("8 - Message:     On battery!"));
  // An even event repeats its messages: the interval row is there.
  OpenAbove("3 - Local message", "3 - Repeat interval (seconds):");
  Back({{"0 - Return", "3 - Local message"}, {"0 - Return", "3 - Mains failure"}});

  // Event 1 (odd): no interval row, the leave row follows the delay.
  OpenAbove("2 - Communication with the UPS restored", "1 - Event log entry");
  Open("3 - Local message", "2 - Delay (seconds)");
  EXPECT_EQ(pane_.Screen().find("Repeat interval"), std::string::npos);
  // Two steps down from the first row must reach the return row. A hidden interval row that still
  // took the marker would show up here as a third step.
  pane_.Keys({"Down"});
  ASSERT_TRUE(pane_.WaitMarker("2 - Delay (seconds)"));
  pane_.Keys({"Down"});
  ASSERT_TRUE(pane_.WaitMarker("0 - Return"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("3 - Local message:"));
  Back({{"0 - Return", "2 - Communication with the UPS restored"}});

  // Event 8 (load on bypass) may shut the system down.
  Open("9 - Load on bypass", "5 - System shutdown:     [No]");
  Open("5 - System shutdown", "1 - System shutdown:     [No]");
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - System shutdown:     [Yes]"));
  Back({{"0 - Return", "5 - System shutdown:     [Yes]"}});

  // Event 0: the defaults; the question stays until it is answered no.
  Back({{"0 - Return", "9 - Load on bypass"}});
  ASSERT_TRUE(pane_.MoveTo("1 - Communication with the UPS lost", "Up"));
  Open("1 - Communication with the UPS lost", "3 - Local message:     [No]");
  Open("9 - Restore the defaults", "Restore the default jobs ?");
  // Restores the defaults and leaves the question open with the marker on Yes, so leaving it takes
  // a move to No.
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Yes"));
  pane_.Keys({"Down"});
  ASSERT_TRUE(pane_.WaitMarker("2 - No"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("9 - Restore the defaults")) << pane_.Screen();
  EXPECT_NE(pane_.Screen().find("3 - Local message:     [Yes]"), std::string::npos);
  EXPECT_NE(pane_.Screen().find("8 - Message:     Communication with the UPS lost"), std::string::npos);
  Back({{"0 - Return", "1 - Communication with the UPS lost"}, {"0 - Return", "2 - UPS events"}});

  // The second list numbers its twelve events from 1.
  Open("3 - More UPS events", "12 - UPS warning cleared");
  std::string list = pane_.Screen();
  // Numbers are aligned on the right: 9 has seven blanks before it and 10 has six. The line break
  // in front pins the count of blanks.
  EXPECT_NE(list.find("\n       9 - Bypass supply out of tolerance     ["), std::string::npos) << list;
  EXPECT_NE(list.find("\n      10 - Bypass supply back within tolerance     ["), std::string::npos) << list;
  // The jobs menu numbers its return row 6, not 0, so the text differs from the other steps.
  Back({{"0 - Return", "3 - More UPS events"}, {"6 - Return", "5 - Jobs"}});
  LeaveAll(1, "y");
  EXPECT_EQ(WaitExit(), 1);

  std::string jobs = dir_.Read("jobs.ini");
  // Job sections carry the event number, one less than the row: row 3 of the list is event 2 and
  // so Job_02.
  EXPECT_EQ(IniValue(jobs, "Job_02", "Email"), "1");
  EXPECT_EQ(IniValue(jobs, "Job_02", "EmailDelay"), "30");
  EXPECT_EQ(IniValue(jobs, "Job_08", "Shutdown"), "1");
  // Event 6 was not opened in this test, so its shutdown flag has to come through the save
  // unchanged.
  EXPECT_EQ(IniValue(jobs, "Job_06", "Shutdown"), "1");
  Reload();
  EXPECT_EQ(INI.System.DisableJobs, 1);
  EXPECT_EQ(FIELD(INI.Jobs[2].Message), "On battery!");
  EXPECT_EQ(INI.Jobs[8].Shutdown, 1);
  // These three values were not typed in by the test; they are what restoring the defaults gave
  // event 0.
  EXPECT_EQ(INI.Jobs[0].LocalMessage, 1);
  EXPECT_EQ(INI.Jobs[0].LocalMessageInterval, 60);
  EXPECT_EQ(FIELD(INI.Jobs[0].Message), "Communication with the UPS lost");
}

TEST_F(BrennetMenus, ShutdownScriptOpensInTheEditorOfTheSearchPath) {
  // The editor is found through the absolute directories of PATH; the "."
  // entry before them, and a "vi" in the current directory, do not count.
  const std::string d = dir_.path();
  ASSERT_EQ(mkdir(dir_.file("bin").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir_.file("elsewhere").c_str(), 0755), 0);
  // The editor notes the script's mode and first line: a missing script is
  // made from the template, executable, before the editor starts.
  dir_.Write("bin/vi", "#!/bin/sh\necho \"$PWD|$#|$1|$(stat -c %a \"$1\")|$(sed -n 2p \"$1\")\" > " + d +
                           "editor.txt\n");
  dir_.Write("ups_shut.tpl", "#!/bin/sh\n# the template\n/sbin/shutdown -h now\n");
  dir_.Write("elsewhere/vi", "#!/bin/sh\necho decoy > " + d + "editor.txt\n");
  // Both files must be executable; otherwise the decoy could be passed over for its mode alone and
  // the test would prove nothing about the search order.
  ASSERT_EQ(chmod(dir_.file("bin/vi").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.file("elsewhere/vi").c_str(), 0755), 0);
  // Brennet starts inside elsewhere, so the dot that comes first in PATH leads to the decoy.
  Start("cd " + d + "elsewhere\nPATH=.:" + d + "bin:$PATH\nexport PATH\n");
  Open("5 - Jobs", "5 - Shutdown script");
  Open("5 - Shutdown script", "opens in the editor vi");
  ASSERT_TRUE(pane_.WaitMarker("1 - Yes"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("5 - Shutdown script")) << pane_.Screen();
  // Expected are the unchanged working directory, a single argument holding the full path of the
  // script, mode 750 and the template's comment line. The decoy would have left its own word here.
  EXPECT_EQ(dir_.Read("editor.txt"), d + "elsewhere|1|" + d + "ups_shut.scr|750|# the template\n");
  EXPECT_EQ(dir_.Read("ups_shut.scr"), dir_.Read("ups_shut.tpl"));
  // The menus work on after the editor.
  Back({{"6 - Return", "5 - Jobs"}});
  // Making and editing the script does not touch the settings, so no save question is expected.
  LeaveAll(1, "");
  EXPECT_EQ(WaitExit(), 0);
  ExpectTerminalRestored();
}

// ---- Groups ----

// A whole group is removed only after a question that names it.
TEST_F(BrennetMenus, RemovingAGroupAsksFirst) {
  Start();
  OpenGroup("1 - Parallel A+B");
  ASSERT_TRUE(pane_.WaitMarker("1 - Cancel")) << pane_.Screen();
  Enter();
  ASSERT_TRUE(pane_.WaitText("Remove this group?")) << pane_.Screen();
  ASSERT_TRUE(pane_.WaitText("Parallel A+B")) << pane_.Screen();
  ASSERT_TRUE(pane_.WaitMarker("1 - Yes")) << pane_.Screen();
  // First round: No must bring back the editor with the group still in it. The second round below
  // answers Yes.
  Choose("2 - No");
  ASSERT_TRUE(pane_.WaitMarker("1 - Cancel")) << pane_.Screen();
  EXPECT_NE(pane_.Screen().find("Parallel A+B"), std::string::npos) << "kept after No";
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Yes")) << pane_.Screen();
  Enter();
  // A screen that is cleared but not yet drawn lacks the name as well, so the marker must be there
  // too before the group counts as gone.
  ASSERT_TRUE(pane_.WaitScreen([](const std::string& s) {
    return s.find("-->") != std::string::npos && s.find("Parallel A+B") == std::string::npos;
  })) << pane_.Screen();
  // The emptied group now shows as a free row in the list. Answering n drops the change, hence
  // status 0.
  LeaveGroup("1 - - not used -", "n");
  EXPECT_EQ(WaitExit(), 0);
}

TEST_F(BrennetMenus, GroupWithTwoMembersAndOneEventIsSaved) {
  // Without the sample's group file the first row of the group list is free.
  ASSERT_EQ(unlink(dir_.file("group_00.ini").c_str()), 0);
  Start();
  OpenGroup("1 - - not used -");
  Choose("2 - Name");
  Entry("Pair");
  ASSERT_TRUE(pane_.WaitMarker("2 - Name     Pair")) << pane_.Screen();
  ASSERT_TRUE(pane_.MoveTo("3 - Redundancy level:     [N]"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("3 - Redundancy level:     [N+1]"));

  Open("7 - Members", "8 - - not used -");
  Open("1 - - not used -", "17 - Cancel");
  ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A"));
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A")) << pane_.Screen();
  Open("2 - - not used -", "17 - Cancel");
  Choose("2 - UPS-B");
  ASSERT_TRUE(pane_.WaitMarker("2 - UPS-B")) << pane_.Screen();
  Back({{"0 - Return", "7 - Members"}});

  // Event 1: at least two members on battery -> e-mail after 15 s.
  Open("8 - Group events", "65 - Next page");
  // The waits go one level deeper each time: the event, its list of conditions, then one
  // condition.
  Open("1 - - not used -", "1 - Conditions");
  Open("1 - Conditions", "6 - - not used -");
  Open("1 - - not used -", "1 - Cancel");
  Open("2 - Event", "12 - More UPS events");
  Choose("3 - Mains failure");
  ASSERT_TRUE(pane_.WaitMarker("2 - Event:     Mains failure - operation on battery")) << pane_.Screen();
  Open("3 - Quantity", "4 - All members");
  Choose("2 - At least");
  Entry("2");
  ASSERT_TRUE(pane_.WaitMarker("3 - Quantity:     At least [2]")) << pane_.Screen();
  Back({{"0 - Return", "1 - Mains failure - operation on battery - [2]"}, {"0 - Return", "1 - Conditions"}});
  Open("7 - E-mail", "1 - E-mail:     [No]");
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - E-mail:     [Yes]"));
  Choose("2 - Delay (seconds)");
  Entry("15");
  ASSERT_TRUE(pane_.WaitMarker("2 - Delay (seconds):     15"));
  Back({{"0 - Return", "7 - E-mail:     [Yes]"}});
  Choose("10 - Message");
  Entry("Both on battery");
  ASSERT_TRUE(pane_.WaitMarker("10 - Message:     Both on battery"));
  Back({{"0 - Return", "1 - Event - Both on battery"}, {"0 - Return", "8 - Group events"}});
  LeaveGroup("1 - Pair", "y");
  EXPECT_EQ(WaitExit(), 1);

  // One group was made, so no file for a second one may appear.
  EXPECT_FALSE(dir_.Exists("group_01.ini"));
  std::string file = dir_.Read("group_00.ini");
  EXPECT_EQ(IniValue(file, "Common", "Name"), "Pair");
  // The group file counts devices from 1, so UPS-A is 1 and UPS-B is 2. A 0 marks a free place, as
  // the check on Members below shows.
  EXPECT_EQ(IniValue(file, "UPS", "UPS_00"), "1");
  EXPECT_EQ(IniValue(file, "UPS", "UPS_01"), "2");
  // The condition is stored under its number in the list, where mains failure is row 3. This is
  // one more than the event number the jobs use, since 0 stands for a free condition.
  EXPECT_EQ(IniValue(file, "Event_00", "Type1"), "3");
  // The choice of at least 2 members is stored as 102, so kind and count share one number.
  EXPECT_EQ(IniValue(file, "Event_00", "Priority1"), "102");
  EXPECT_EQ(IniValue(file, "Event_00", "Email"), "1");
  EXPECT_EQ(IniValue(file, "Event_00", "EmailDelay"), "15");
  EXPECT_EQ(IniValue(file, "Event_00", "Message"), "Both on battery");
  EXPECT_EQ(file.find("[Event_01]"), std::string::npos);
  Reload();
  const GroupConfig& g = INI.Groups[0];
  // Stands for N+1, the level reached with one Enter from N.
  EXPECT_EQ(g.RedundancyLevel, 1);
  // Neither this setting nor the event's log entry was touched in the menus; both come from the
  // values that a new group and a new event start with.
  EXPECT_EQ(g.AllowedUPSReboot, 1);
  EXPECT_EQ(g.Members[2], 0);
  EXPECT_EQ(g.Events[0].Job.Log, 1);
}

TEST_F(BrennetMenus, ExportedEventsImportIntoAnotherGroup) {
  // Group 1 with two events, the second in slot 5.
  ASSERT_EQ(LoadIniFiles(), 0);
  GroupEventRecord& second = INI.Groups[0].Events[5];
  // Clears the slot so that the fields not set below are zero.
  memset(&second, 0, sizeof second);
  second.Type[0] = 24;
  second.Priority[0] = 1;
  second.Job.SMS = 1;
  StoreField(second.Job.Message, sizeof second.Job.Message, "Redundancy kept");
  ASSERT_EQ(SaveAllINI(), 0);
  // Reading the files back gives the group as Brennet will see it. Slot 5 was filled with free
  // slots before it, yet the comparisons below expect the two events side by side in slots 0 and
  // 1.
  ASSERT_EQ(LoadIniFiles(), 0);
  static GroupEventRecord events[kGroupEvents];
  // Copied now, because Reload overwrites INI before the last comparisons.
  memcpy(events, INI.Groups[0].Events, sizeof events);

  const std::string exported = dir_.file("events.bin");
  Start();
  OpenGroup("1 - Parallel A+B");
  Open("10 - Export the events", "Export the events to a file :");
  pane_.TypeLine(exported);
  ASSERT_TRUE(pane_.WaitMarker("10 - Export the events")) << pane_.Screen();
  std::string bytes = dir_.Read("events.bin");
  // The size leaves no room for a header or for free slots: the file is the two records and
  // nothing else.
  ASSERT_EQ(bytes.size(), 2 * sizeof(GroupEventRecord));
  EXPECT_EQ(memcmp(bytes.data(), &events[0], 2 * sizeof(GroupEventRecord)), 0);

  Back({{"0 - Return", "1 - Parallel A+B"}});
  Open("2 - - not used -", "1 - Cancel");
  Choose("2 - Name");
  Entry("Copy");
  ASSERT_TRUE(pane_.WaitMarker("2 - Name     Copy"));
  Import(exported, "");
  // After the import the marker stands on row 9, so the event list lies above it.
  OpenAbove("8 - Group events", "2 - Event - Redundancy kept");
  EXPECT_NE(pane_.Screen().find("1 - Event - Redundancy lost"), std::string::npos);
  EXPECT_NE(pane_.Screen().find("3 - - not used -"), std::string::npos);
  Back({{"0 - Return", "8 - Group events"}});
  LeaveGroup("2 - Copy", "y");
  EXPECT_EQ(WaitExit(), 1);

  Reload();
  EXPECT_EQ(FIELD(INI.Groups[1].Name), "Copy");
  EXPECT_EQ(memcmp(&INI.Groups[1].Events[0], &events[0], 2 * sizeof(GroupEventRecord)), 0);
  // The slot after the two imported events has to stay free.
  EXPECT_EQ(INI.Groups[1].Events[2].Type[0], 0);
  // The group that was exported must be the same as before.
  EXPECT_EQ(memcmp(&INI.Groups[0].Events[0], &events[0], 2 * sizeof(GroupEventRecord)), 0);
}

TEST_F(BrennetMenus, DamagedImportFilesAreRefusedAndLeaveTheGroupAsItWas) {
  // Group 1 as read from a file with a type no table knows in its second slot.
  ASSERT_EQ(LoadIniFiles(), 0);
  // Saved and read back, the odd type reaches Brennet through the group file and not through an
  // import.
  INI.Groups[0].Events[0].Type[1] = 999;
  INI.Groups[0].Events[0].Priority[1] = 65535;
  ASSERT_EQ(SaveAllINI(), 0);
  ASSERT_EQ(LoadIniFiles(), 0);

  GroupEventRecord good;
  memcpy(&good, &INI.Groups[0].Events[0], sizeof good);
  // With the unknown condition cleared the record is a good one, so the files built from it can be
  // refused for their size alone.
  good.Type[1] = 0;
  good.Priority[1] = 0;
  std::string record(reinterpret_cast<const char*>(&good), sizeof good);
  std::string garbage;
  // A fixed seed gives the same bytes on each run. The unsigned arithmetic wraps by definition,
  // and bits 16 to 23 of each step are used.
  uint32_t seed = 12345;
  // The length is exactly two records, so this file has to be refused for its content and not for
  // its size.
  for (size_t i = 0; i < 2 * sizeof good; ++i) {
    seed = seed * 1103515245u + 12345u;
    garbage += static_cast<char>(seed >> 16);
  }
  std::string oversized;
  // One record more than a group has slots.
  for (int i = 0; i < kGroupEvents + 1; ++i) oversized += record;
  // One whole record and the first 100 bytes of another. The whole one must not be taken over
  // either.
  dir_.Write("truncated.bin", record + record.substr(0, 100));
  dir_.Write("oversized.bin", oversized);
  dir_.Write("garbage.bin", garbage);

  Start();
  OpenGroup("1 - Parallel A+B");
  Import(dir_.file("truncated.bin"), "nothing was imported");
  Import(dir_.file("oversized.bin"), "nothing was imported");
  Import(dir_.file("garbage.bin"), "nothing was imported");
  // A file that cannot be opened gets a message of its own, not the one for bad content.
  Import(dir_.file("missing.bin"), "The file cannot be opened !");

  // The group's own event is still there, its unknown type shown as such.
  OpenAbove("8 - Group events", "1 - Event - Redundancy lost");
  Open("1 - Event - Redundancy lost", "1 - Conditions");
  Open("1 - Conditions", "2 - Unknown");
  EXPECT_NE(pane_.Screen().find("1 - Mains failure - operation on battery - [1]"), std::string::npos)
      << pane_.Screen();
  Back({{"0 - Return", "1 - Conditions"}, {"0 - Return", "1 - Event - Redundancy lost"},
        {"0 - Return", "8 - Group events"}});
  // No save question is expected: a refused import must not count as a change.
  LeaveGroup("1 - Parallel A+B", "");
  EXPECT_EQ(WaitExit(), 0);
  ExpectFilesUntouched();
}

// Esc alone goes back one screen as the "0 - Return" row does, and a key
// that follows it at once (here an arrow key in the same burst) is not lost.
TEST_F(BrennetTest, EscGoesBackOneScreenAndKeepsTheNextKey) {
  Start();
  Choose("2 - Devices");
  ASSERT_TRUE(pane_.WaitMarker("1 - UPS-A")) << pane_.Screen();
  Enter();
  ASSERT_TRUE(pane_.WaitMarker("1 - Name:     UPS-A")) << pane_.Screen();
  // Both keys go out in one call. An arrow key is itself sent as a sequence that begins with Esc,
  // so the lone Esc must be told apart from it. The marker on UPS-B shows that both worked: back
  // to row 1 of the list, then one down.
  pane_.Keys({"Escape", "Down"});
  ASSERT_TRUE(pane_.WaitMarker("2 - UPS-B")) << pane_.Screen();
  pane_.Keys({"Escape"});
  ASSERT_TRUE(pane_.WaitMarker("2 - Devices")) << pane_.Screen();
  // In the main menu Esc ends the program, with status 0 and no question as nothing was changed.
  pane_.Keys({"Escape"});
  EXPECT_EQ(WaitExit(), 0) << pane_.Screen();
  ExpectFilesUntouched();
}

}  // namespace

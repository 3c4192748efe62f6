#include "pending_action.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "bounded_text.h"
#include "core_fixture.h"
#include "ini/ini_reader.h"
#include "lang.h"
#include "prog_dir.h"

namespace {

using TalquistActions = StartedConfigurator;

void NameDevice(int d, const char* name) { StoreField(INI1.Ups[d].Name, sizeof INI1.Ups[d].Name, name); }

// Every code, confirmed once: what it leaves pending and what the window must
// do. Nothing but the save leaves a code behind, and only the test messages
// keep their question on screen.
TEST_F(TalquistActions, EveryCodeIsOneShot) {
  struct Case {
    int code;
    int after;
    unsigned followUp;
  } cases[] = {
      {kPendingDeleteDevice, kPendingNone, kFollowHidePanel | kFollowRefreshStsList},
      {kPendingDeleteJqwSystem, kPendingNone, kFollowHidePanel | kFollowRefreshJqwSystemList},
      {kPendingDeleteGroup, kPendingNone, kFollowHidePanel | kFollowRefreshGroupList},
      {kPendingDeleteSensor, kPendingNone, kFollowHidePanel | kFollowRefreshSensorList},
      {kPendingDeleteGroupEvent, kPendingNone, kFollowHidePanel | kFollowGroupEventsChanged},
      {kPendingDefaultJob, kPendingNone, kFollowHidePanel},
      {kPendingDefaultJobs, kPendingNone, kFollowHidePanel},
      {kPendingDeleteSchedule, kPendingNone, kFollowHidePanel | kFollowRefreshSchedulerList},
      {kPendingDeleteEmailRecipient, kPendingNone, kFollowHidePanel | kFollowRefreshEmailList},
      {kPendingTestEmail, kPendingNone, kFollowSendTestEmail},
      {kPendingDeleteSmsRecipient, kPendingNone, kFollowHidePanel | kFollowRefreshSmsList},
      {kPendingTestSms, kPendingNone, kFollowSendTestSms},
      {12, kPendingNone, kFollowHidePanel},
      {13, kPendingNone, kFollowHidePanel},
      {kPendingClose, kPendingNone, kFollowHidePanel | kFollowCloseWindow},
      {16, kPendingNone, kFollowHidePanel},
      {17, kPendingNone, kFollowHidePanel},
      {kPendingDiscardEditor, kPendingNone, kFollowHidePanel | kFollowShowConfigPage},
      {kPendingNone, kPendingNone, kFollowHidePanel},
      {25, kPendingNone, kFollowHidePanel},
      {-3, kPendingNone, kFollowHidePanel},
      // Last, as it writes the files: its result's button closes the program.
      {kPendingSave, kPendingClose, kFollowHidePanel | kFollowShowPanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int pendingAction = c.code;
    ConfirmResult r = ConfirmPendingAction(pendingAction, ActionContext{});
    EXPECT_EQ(pendingAction, c.after);
    EXPECT_EQ(r.followUp, c.followUp);
    EXPECT_EQ(r.testText.empty(), c.code != kPendingTestEmail && c.code != kPendingTestSms);
  }
}

// A delete asked and aborted, or confirmed twice, deletes exactly once.
TEST_F(TalquistActions, AbortAndSecondConfirmDeleteNothing) {
  for (int g = 0; g < 3; ++g) StoreField(INI1.Groups[g].Name, 64, std::string(1, static_cast<char>('A' + g)).c_str());
  int pendingAction = kPendingNone;
  int deleteIndex = 0;
  ActionContext ctx;

  PanelTexts q = AskDelete(pendingAction, deleteIndex, kPendingDeleteGroup, 1);
  EXPECT_EQ(pendingAction, kPendingDeleteGroup);
  EXPECT_EQ(q.message, LangText(247));
  EXPECT_EQ(q.abortCaption, LangText(2));
  EXPECT_EQ(q.confirmCaption, LangText(1));
  EXPECT_TRUE(q.closeCaption.empty());
  AbortPendingAction(pendingAction);
  ctx.deleteIndex = deleteIndex;
  ConfirmPendingAction(pendingAction, ctx);
  EXPECT_STREQ(INI1.Groups[1].Name, "B");

  AskDelete(pendingAction, deleteIndex, kPendingDeleteGroup, 0);
  ctx.deleteIndex = deleteIndex;
  ConfirmPendingAction(pendingAction, ctx);
  ConfirmPendingAction(pendingAction, ctx);
  EXPECT_STREQ(INI1.Groups[0].Name, "B");
  EXPECT_STREQ(INI1.Groups[1].Name, "C");
}

// Deleting device 2 of 5 through the panel: later devices and every reference
// follow, and the list of the tab on show is refilled. A device a group still
// uses is refused before anything is asked.
TEST_F(TalquistActions, DeviceDeleteRenumbersAndRefusesDevicesInUse) {
  memset(&INI1, 0, sizeof INI1);
  const char* names[] = {"D0", "D1", "D2", "D3", "D4"};
  for (int d = 0; d < 5; ++d) NameDevice(d, names[d]);
  StoreField(INI1.Groups[0].Name, 64, "G");
  INI1.Groups[0].Members[0] = 4;  // D3
  INI1.Groups[0].Members[1] = 5;  // D4
  INI1.Schedules[0] = ScheduleEntry{};
  INI1.Schedules[0].Action = 2;
  INI1.Schedules[0].UpsIndex = 2;
  INI1.Schedules[1].Action = 2;
  INI1.Schedules[1].UpsIndex = 3;

  int pendingAction = kPendingNone;
  int deleteIndex = 7;
  PanelTexts refusal = AskDelete(pendingAction, deleteIndex, kPendingDeleteDevice, 3);
  EXPECT_EQ(pendingAction, kPendingNone);
  EXPECT_EQ(deleteIndex, 7);
  EXPECT_EQ(refusal.message, LangText(246));
  EXPECT_EQ(refusal.confirmCaption, LangText(236));
  EXPECT_TRUE(refusal.abortCaption.empty());

  AskDelete(pendingAction, deleteIndex, kPendingDeleteDevice, 2);
  ActionContext ctx;
  ctx.deleteIndex = deleteIndex;
  ctx.tabUpsActive = true;
  ConfirmResult r = ConfirmPendingAction(pendingAction, ctx);
  EXPECT_TRUE(r.followUp & kFollowRefreshUpsList);
  EXPECT_STREQ(INI1.Ups[2].Name, "D3");
  EXPECT_EQ(INI1.Ups[4].Name[0], '\0');
  EXPECT_EQ(INI1.Schedules[0].UpsIndex, 2);
  EXPECT_EQ(INI1.Schedules[1].Action, 0);
  EXPECT_EQ(INI1.Groups[0].Members[0], 3);
  EXPECT_EQ(INI1.Groups[0].Members[1], 4);
}

// The default-job actions act on the family of the chosen device type only;
// with no device type chosen, or no job selected, nothing is reset.
TEST_F(TalquistActions, DefaultJobsNeedAChosenFamily) {
  memset(&INI1, 0, sizeof INI1);
  auto blank = std::make_unique<IniStructure>(INI1);
  struct Case {
    const char* name;
    int code;
    const char* family;
    int job;
    bool changes;
  } cases[] = {
      {"all, no family", kPendingDefaultJobs, nullptr, 3, false},
      {"one, no family", kPendingDefaultJob, nullptr, 3, false},
      {"one, no job", kPendingDefaultJob, LangText(395), -1, false},
      {"one, past the family", kPendingDefaultJob, LangText(345), 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int pendingAction = c.code;
    ActionContext ctx;
    ctx.jobFamilyText = c.family;
    ctx.jobIndex = c.job;
    ConfirmPendingAction(pendingAction, ctx);
    EXPECT_EQ(memcmp(blank.get(), &INI1, sizeof INI1), 0);
  }

  int pendingAction = kPendingDefaultJobs;
  ActionContext ctx;
  ctx.jobFamilyText = LangText(395);  // STS
  ConfirmPendingAction(pendingAction, ctx);
  EXPECT_EQ(INI1.JobsSTS[0].Log, 1);
  EXPECT_EQ(INI1.JobsSTS[31].Log, 1);
  EXPECT_EQ(INI1.Jobs[0].Log, 0);
  EXPECT_EQ(INI1.JobsJQW[0].Log, 0);

  // The JQW modules' entry edits jobs.ini; an unknown text the JQW systems' file.
  pendingAction = kPendingDefaultJob;
  ctx.jobFamilyText = LangText(346);
  ctx.jobIndex = 2;
  ConfirmPendingAction(pendingAction, ctx);
  EXPECT_EQ(INI1.Jobs[2].Log, 1);
  EXPECT_EQ(INI1.Jobs[1].Log, 0);
  pendingAction = kPendingDefaultJob;
  ctx.jobFamilyText = "";
  ctx.jobIndex = 11;
  ConfirmPendingAction(pendingAction, ctx);
  EXPECT_EQ(INI1.JobsJQW[11].Log, 1);
}

TEST_F(TalquistActions, GroupEventDeleteAndEditorDiscard) {
  INI1.Groups[4].Events[0].Type[0] = 1;
  INI1.Groups[4].Events[1].Type[0] = 2;
  int pendingAction = kPendingDeleteGroupEvent;
  ActionContext ctx;
  ctx.editIndex = 4;
  ctx.groupEventIndex = 0;
  ConfirmPendingAction(pendingAction, ctx);
  EXPECT_EQ(INI1.Groups[4].Events[0].Type[0], 2);
  EXPECT_EQ(INI1.Groups[4].Events[1].Type[0], 0);

  TakeUndoSnapshot();
  auto opened = std::make_unique<IniStructure>(INI1);
  StoreField(INI1.Sensors[0].Name, 64, "edited");
  PanelTexts q = DiscardEditorQuestion(pendingAction);
  EXPECT_EQ(pendingAction, kPendingDiscardEditor);
  EXPECT_EQ(q.message, LangText(517));
  EXPECT_EQ(q.abortCaption, LangText(317));
  EXPECT_EQ(q.confirmCaption, LangText(316));
  ConfirmResult r = ConfirmPendingAction(pendingAction, ctx);
  EXPECT_TRUE(r.followUp & kFollowShowConfigPage);
  EXPECT_EQ(memcmp(opened.get(), &INI1, sizeof INI1), 0);
}

// The save button: no change closes at once with status 0, also after a change
// undone by hand; a change asks, and the status is 1 whatever the answer.
TEST_F(TalquistActions, SaveButtonAndExitStatus) {
  int pendingAction = kPendingNone;
  SaveButtonResult s = SaveButtonPressed(pendingAction);
  EXPECT_TRUE(s.closeWindow);
  EXPECT_EQ(pendingAction, kPendingNone);
  EXPECT_EQ(TalquistExitStatus(), 0);

  INI1.System.Tooltip ^= 1;
  s = SaveButtonPressed(pendingAction);
  EXPECT_FALSE(s.closeWindow);
  EXPECT_EQ(pendingAction, kPendingSave);
  EXPECT_EQ(s.panel.message, std::string(LangText(11)) + "?");
  EXPECT_EQ(s.panel.abortCaption, LangText(2));
  EXPECT_EQ(s.panel.confirmCaption, LangText(316));
  EXPECT_EQ(s.panel.closeCaption, LangText(317));
  EXPECT_EQ(TalquistExitStatus(), 1);
  AbortPendingAction(pendingAction);
  EXPECT_EQ(TalquistExitStatus(), 1);

  INI1.System.Tooltip ^= 1;
  s = SaveButtonPressed(pendingAction);
  EXPECT_TRUE(s.closeWindow);
  EXPECT_EQ(TalquistExitStatus(), 0);

  PanelTexts exit = ExitButtonPressed(pendingAction);
  EXPECT_EQ(pendingAction, kPendingClose);
  EXPECT_EQ(exit.message, LangText(517));
  EXPECT_TRUE(exit.closeCaption.empty());
  EXPECT_EQ(TalquistExitStatus(), 0);
}

// A confirmed save writes INI1 and reports it; the next confirm closes. A
// reload gives what was saved.
TEST_F(TalquistActions, ConfirmedSaveWritesTheWorkingCopy) {
  INI1.System.Language = 3;
  int pendingAction = kPendingNone;
  SaveButtonPressed(pendingAction);
  ConfirmResult r = ConfirmPendingAction(pendingAction, ActionContext{});
  EXPECT_EQ(r.panel.message, LangText(15));
  EXPECT_EQ(r.panel.confirmCaption, LangText(236));
  EXPECT_TRUE(r.panel.abortCaption.empty() && r.panel.closeCaption.empty());
  EXPECT_EQ(pendingAction, kPendingClose);
  EXPECT_NE(dir.Read("dravel.ini").find("Language=3"), std::string::npos);
  EXPECT_FALSE(ConfigChanged());
  EXPECT_EQ(ConfirmPendingAction(pendingAction, ActionContext{}).followUp & kFollowCloseWindow,
            unsigned{kFollowCloseWindow});
  EXPECT_EQ(TalquistExitStatus(), 1);

  ASSERT_EQ(LoadIniFiles(), 0);
  EXPECT_EQ(INI.System.Language, 3);
}

// A save that cannot write reports the error number and still ends the run.
TEST_F(TalquistActions, FailedSaveShowsItsErrorNumber) {
  std::string gone = dir.path() + "gone/";
  CopyText(ProgramDirectory, sizeof ProgramDirectory, gone.c_str());
  INI1.System.Tooltip ^= 1;
  int pendingAction = kPendingNone;
  SaveButtonPressed(pendingAction);
  ConfirmResult r = ConfirmPendingAction(pendingAction, ActionContext{});
  EXPECT_EQ(r.panel.message, std::string(LangText(12)) + " [Error: 2]");
  EXPECT_EQ(pendingAction, kPendingClose);
  EXPECT_FALSE(ConfigChanged());  // INI already holds the working copy
}

// The failed test SMS offers a retry and a way out; the other results only inform.
TEST_F(TalquistActions, TestMessagePanels) {
  int pendingAction = kPendingNone;
  PanelTexts p = TestSmsNotOpenedPanel(pendingAction);
  EXPECT_EQ(pendingAction, kPendingTestSms);
  EXPECT_EQ(p.message, LangText(315));
  EXPECT_FALSE(p.abortCaption.empty());
  EXPECT_FALSE(p.confirmCaption.empty());
  p = TestSmsSentPanel(pendingAction);
  EXPECT_EQ(pendingAction, kPendingNone);
  pendingAction = kPendingTestEmail;
  p = TestMailNotStartedPanel(pendingAction);
  EXPECT_EQ(pendingAction, kPendingNone);
  EXPECT_EQ(p.message, LangText(261));

  const char* tz = getenv("TZ");
  std::string saved = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(TestMessageText(1701946020), std::string(LangText(262)) + " -07.12.2023 10:47-");
  if (tz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace

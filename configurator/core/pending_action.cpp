/*
 * Carries out what the user confirms on the message panel. The question functions put a code in
 * the window's pendingAction and return the texts to show; ConfirmPendingAction later takes that
 * code, finds its row in kActions and runs the handler. Handlers that edit settings work on the
 * shared working copy INI1, and results go back through ConfirmResult::followUp, flags that tell
 * the window what to refresh, show, send or close. Only Save copies INI1 over INI and calls
 * SaveAllINI.
 */
#include "pending_action.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "clock.h"
#include "ini/default_job.h"
#include "ini/device_remove.h"
#include "ini/disk_stamp.h"
#include "ini/ini_writer.h"
#include "ini/record_delete.h"
#include "job_family.h"
#include "lang.h"
#include "lang_format.h"
#include "mail_page.h"
#include "talquist_core.h"
#include "text_numbers.h"

namespace {

constexpr int kAccessDenied = 13;  // the writer's error number for a refused open

void DeleteDevice(int&, const ActionContext& ctx, ConfirmResult& r) {
  RemoveDevice(INI1, ctx.deleteIndex);
  // The device lists share one delete code, so the active tab decides which is refilled: UPS
  // first, then JQW, and STS when neither flag is set.
  r.followUp |= ctx.tabUpsActive   ? kFollowRefreshUpsList
                : ctx.tabJqwActive ? kFollowRefreshJqwList
                                   : kFollowRefreshStsList;
}

// The list deletes: the record deleteIndex goes, and its list is refilled.
template <int (*Remove)(IniStructure&, int), unsigned Refresh>
void DeleteRecord(int&, const ActionContext& ctx, ConfirmResult& r) {
  Remove(INI1, ctx.deleteIndex);
  r.followUp |= Refresh;
}

void DeleteGroupEventAction(int&, const ActionContext& ctx, ConfirmResult& r) {
  DeleteGroupEvent(INI1, ctx.editIndex, ctx.groupEventIndex);
  r.followUp |= kFollowGroupEventsChanged;
}

// With no device type chosen there is no family: nothing is reset (the empty
// text would otherwise stand for the JQW systems' jobs, which nobody chose).
void DefaultJob(int&, const ActionContext& ctx, ConfirmResult&) {
  if (ctx.jobFamilyText == nullptr || ctx.jobIndex < 0) return;
  JobFamily f = JobTableOfDeviceType(ctx.jobFamilyText);
  // The row must exist in the family chosen now: with 10 events, rows 0 to 9 pass and 10 is
  // ignored.
  if (ctx.jobIndex >= f.events) return;
  // First and last are the same row, so one job is reset; DefaultJobs passes 0 to events - 1 for
  // the whole family.
  SetDefaultJobs(INI1, f.kind, ctx.jobIndex, ctx.jobIndex);
}

void DefaultJobs(int&, const ActionContext& ctx, ConfirmResult&) {
  if (ctx.jobFamilyText == nullptr) return;
  JobFamily f = JobTableOfDeviceType(ctx.jobFamilyText);
  SetDefaultJobs(INI1, f.kind, 0, f.events - 1);
}

void TestEmail(int&, const ActionContext&, ConfirmResult& r) { r.followUp |= kFollowSendTestEmail; }

void TestSms(int&, const ActionContext&, ConfirmResult& r) { r.followUp |= kFollowSendTestSms; }

// The saved files are final for this run: the result's only button closes the
// program, whatever the result was.
void Save(int& pendingAction, const ActionContext&, ConfirmResult& r) {
  // The working copy replaces INI before SaveAllINI runs, and it stays there even when the save
  // then fails.
  memcpy(&INI, &INI1, sizeof INI);
  int err = SaveAllINI();
  // ConfirmPendingAction has already cleared the code, so this assignment survives and the next
  // confirm closes the program. The panels below come from NoticePanel, since ShowNotice would set
  // the code back to none.
  pendingAction = kPendingClose;
  if (err == 0) {
    r.panel = NoticePanel(kTextSaved);
  } else if (err == kAccessDenied) {
    r.panel = NoticePanel(kTextAccessDenied);
  } else {
    r.panel = NoticePanel(kTextSaveFailed);
    char number[12], message[2 * kLanguageTextSize + 16];
    snprintf(number, sizeof number, "%u", static_cast<unsigned>(err));
    LangFormat(message, sizeof message, kTextWithError, LangText(kTextSaveFailed), number);
    r.panel.message = message;
  }
  // The hide flag is already set for this confirm, so both flags reach the window and showing has
  // to come last.
  r.followUp |= kFollowShowPanel;
}

void Close(int&, const ActionContext&, ConfirmResult& r) { r.followUp |= kFollowCloseWindow; }

void DiscardEditor(int&, const ActionContext&, ConfirmResult& r) {
  RestoreUndoSnapshot();
  r.followUp |= kFollowShowConfigPage;
}

// PendingActionOf uses the code as the index, so the rows must stand in code order. The empty rows
// at 12, 13, 16 and 17 keep the later ones in place: without 12 and 13, code 14 would no longer
// find Save.
const PendingActionEntry kActions[kPendingActionCodes] = {
    {kPendingDeleteDevice, "delete a device", DeleteDevice},
    {kPendingDeleteJqwSystem, "delete a JQW system", DeleteRecord<DeleteModularSystem, kFollowRefreshJqwSystemList>},
    {kPendingDeleteGroup, "delete a parallel group", DeleteRecord<DeleteGroup, kFollowRefreshGroupList>},
    {kPendingDeleteSensor, "delete a sensor", DeleteRecord<DeleteSensor, kFollowRefreshSensorList>},
    {kPendingDeleteGroupEvent, "delete a group event", DeleteGroupEventAction},
    {kPendingDefaultJob, "default job of the selected event", DefaultJob},
    {kPendingDefaultJobs, "default jobs of the chosen device type", DefaultJobs},
    {kPendingDeleteSchedule, "delete a scheduler entry", DeleteRecord<DeleteSchedule, kFollowRefreshSchedulerList>},
    {kPendingDeleteEmailRecipient, "delete an e-mail recipient",
     DeleteRecord<DeleteEmailRecipient, kFollowRefreshEmailList>},
    {kPendingTestEmail, "send a test e-mail", TestEmail},
    {kPendingDeleteSmsRecipient, "delete an SMS recipient", DeleteRecord<DeleteSmsRecipient, kFollowRefreshSmsList>},
    {kPendingTestSms, "send a test SMS", TestSms},
    {12, "no action", nullptr},
    {13, "no action", nullptr},
    {kPendingSave, "save the configuration", Save},
    {kPendingClose, "close the program", Close},
    {16, "no action", nullptr},
    {17, "no action", nullptr},
    {kPendingDiscardEditor, "discard the changes of an editor page", DiscardEditor},
    {kPendingNone, "none", nullptr},
};

}  // namespace

const PendingActionEntry* PendingActionOf(int code) {
  if (code < 0 || code >= kPendingActionCodes) return nullptr;
  return &kActions[code];
}

ConfirmResult ConfirmPendingAction(int& pendingAction, const ActionContext& ctx) {
  ConfirmResult r;
  int code = pendingAction;
  // Cleared before the handler runs, not after: Save sets kPendingClose through the same
  // reference, and a later reset would wipe it out.
  pendingAction = kPendingNone;
  if (startupState != kStartupOk) {
    // A plain assignment: no handler runs and no other flag is set, so a pending save or delete is
    // dropped.
    r.followUp = kFollowCloseWindow;
    return r;
  }
  // The test messages keep their question on screen while they are sent.
  if (code == kPendingTestEmail || code == kPendingTestSms)
    r.testText = TestMessageText(ClockSeconds());
  else
    r.followUp |= kFollowHidePanel;
  const PendingActionEntry* entry = PendingActionOf(code);
  // Codes without a handler, kPendingNone among them, just hide the panel; this is how the confirm
  // button of a notice dismisses it.
  if (entry != nullptr && entry->run != nullptr) entry->run(pendingAction, ctx, r);
  return r;
}

void AbortPendingAction(int& pendingAction) { pendingAction = kPendingNone; }

PanelTexts AskAction(int& pendingAction, int code, int message, int abortCaption, int confirmCaption,
                     int closeCaption) {
  pendingAction = code;
  return PanelOfTexts(message, abortCaption, confirmCaption, closeCaption);
}

PanelTexts ShowNotice(int& pendingAction, int message) {
  pendingAction = kPendingNone;
  return NoticePanel(message);
}

PanelTexts AskDelete(int& pendingAction, int& deleteIndex, int code, int index) {
  if (code == kPendingDeleteDevice) {
    int check = CheckDeviceRemovable(INI1, index);
    // Going through ShowNotice clears the code as well, and deleteIndex is left alone, so
    // confirming the notice deletes nothing.
    if (check == kDeviceInGroup || check == kDeviceInJqwSystem) return ShowNotice(pendingAction, kTextDeviceInUse);
  }
  deleteIndex = index;
  return AskAction(pendingAction, code, kTextDeleteQuestion, kTextCancel, kTextYes, kHiddenButton);
}

SaveButtonResult SaveButtonPressed(int& pendingAction) {
  if (!ConfigChanged()) {
    exitStatusFlag = 0;
    return SaveButtonResult{true, PanelTexts{}};
  }
  exitStatusFlag = 1;
  PanelTexts panel = AskAction(pendingAction, kPendingSave, kTextSaveQuestion, kTextCancel, kTextGoOn, kTextStop);
  panel.message += "?";  // the text is the question without its mark
  // Another program (or a hand) changed a file since it was loaded: the
  // question says which one before the save writes over it.
  char warning[512];
  if (IniFileChangedWarning(kTextFileChangedOnDisk, warning, sizeof warning)) {
    panel.message += "\n";  // the panel holds six lines: no blank one between
    panel.message += warning;
  }
  return SaveButtonResult{false, panel};
}

PanelTexts ExitButtonPressed(int& pendingAction) {
  return AskAction(pendingAction, kPendingClose, kTextLeaveQuestion, kTextStop, kTextGoOn, kHiddenButton);
}

PanelTexts DiscardEditorQuestion(int& pendingAction) {
  return AskAction(pendingAction, kPendingDiscardEditor, kTextLeaveQuestion, kTextStop, kTextGoOn, kHiddenButton);
}

PanelTexts DefaultsQuestion(int& pendingAction, int code) {
  return AskAction(pendingAction, code, kTextDefaultsQuestion, kTextCancel, kTextYes, kHiddenButton);
}

PanelTexts TestMessageQuestion(int& pendingAction, int code) {
  PanelTexts panel = AskAction(pendingAction, code, kTextTestQuestion, kTextCancel, kTextYes, kHiddenButton);
  panel.message += "\n\n";
  panel.message += LangText(code == kPendingTestSms ? kTextTestSmsQuestion : kTextTestEmailQuestion);
  panel.message += "?";
  return panel;
}

PanelTexts TestMailNotStartedPanel(int& pendingAction) { return ShowNotice(pendingAction, kTextMailNotStarted); }

PanelTexts TestSmsNotOpenedPanel(int& pendingAction) {
  // Sets the code anew, because the confirm that started the test has cleared it; pressing OK runs
  // the whole confirm again and builds a text with the current time.
  return AskAction(pendingAction, kPendingTestSms, kTextModemNotOpened, kTextCancel, kTextOk, kHiddenButton);
}

PanelTexts TestSmsSentPanel(int& pendingAction) { return ShowNotice(pendingAction, kTextSmsHandedOver); }

PanelTexts TestSmsNotSentPanel(int& pendingAction) { return ShowNotice(pendingAction, kTextSmsNotSent); }

std::string TestMessageText(int64_t now) {
  time_t t = static_cast<time_t>(now);
  // Zeroed first, so the fields have defined values even if localtime_r fails.
  struct tm local {};
  localtime_r(&t, &local);
  char text[256];
  // tm_mon counts from 0 and tm_year from 1900: 4 and 125 print as 05 and 2025. A long language
  // text is cut at 255 bytes, which can cost the date.
  snprintf(text, sizeof text, "%s -%02u.%02u.%04u %02u:%02u-", LangText(kTextTestMessage),
           static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_mon + 1),
           static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_hour),
           static_cast<unsigned>(local.tm_min));
  return text;
}

// Confirmed actions: a slot that asks stores the action's code in the window's
// pendingAction and shows the question; the panel's confirm button carries the
// code out. The code is one-shot: confirm takes it and resets it to none before
// acting, abort resets it, and every notice sets none before it shows, so the
// confirm button never repeats an earlier delete, save or test message.
#pragma once
#include <cstdint>
#include <string>

#include "panel_texts.h"

enum PendingAction {
  kPendingDeleteDevice = 0,
  kPendingDeleteJqwSystem = 1,
  kPendingDeleteGroup = 2,
  kPendingDeleteSensor = 3,
  kPendingDeleteGroupEvent = 4,
  kPendingDefaultJob = 5,
  kPendingDefaultJobs = 6,
  kPendingDeleteSchedule = 7,
  kPendingDeleteEmailRecipient = 8,
  kPendingTestEmail = 9,
  kPendingDeleteSmsRecipient = 10,
  kPendingTestSms = 11,
  kPendingSave = 14,
  kPendingClose = 15,
  kPendingDiscardEditor = 18,
  kPendingNone = 19,
};
constexpr int kPendingActionCodes = 20;  // 0 to 19; 12, 13, 16 and 17 do nothing

// What the window knows when confirm is pressed: its index members and the
// state of the widgets an action depends on.
struct ActionContext {
  int deleteIndex = 0;      // record of a delete (codes 0 to 3, 7, 8, 10)
  int editIndex = 0;        // the group whose events are open (code 4)
  int groupEventIndex = 0;  // the selected group event (code 4)
  bool tabUpsActive = false;  // which device list code 0 refills
  bool tabJqwActive = false;
  // Codes 5 and 6: the current text of the jobs page's device-type combo
  // (nullptr when it has no current entry) and the selected job row (-1 none).
  const char* jobFamilyText = nullptr;
  int jobIndex = -1;
};

// What the window does after the core carried an action out.
enum ConfirmFollowUp : unsigned {
  kFollowHidePanel = 1u << 0,
  kFollowShowPanel = 1u << 1,  // ConfirmResult::panel
  kFollowCloseWindow = 1u << 2,
  kFollowRefreshUpsList = 1u << 3,
  kFollowRefreshJqwList = 1u << 4,
  kFollowRefreshStsList = 1u << 5,
  kFollowRefreshJqwSystemList = 1u << 6,
  kFollowRefreshGroupList = 1u << 7,
  kFollowRefreshSensorList = 1u << 8,
  kFollowRefreshSchedulerList = 1u << 9,
  kFollowRefreshEmailList = 1u << 10,
  kFollowRefreshSmsList = 1u << 11,
  // Refill the event list of group editIndex, clear the event editor, show Add.
  kFollowGroupEventsChanged = 1u << 12,
  kFollowShowConfigPage = 1u << 13,
  kFollowSendTestEmail = 1u << 14,  // ConfirmResult::testText, panel stays
  kFollowSendTestSms = 1u << 15,
};

struct ConfirmResult {
  unsigned followUp = 0;
  PanelTexts panel;
  std::string testText;
};

// One row of the action table.
using ActionFn = void (*)(int& pendingAction, const ActionContext& ctx, ConfirmResult& result);
struct PendingActionEntry {
  int code;
  const char* what;
  ActionFn run;  // nullptr: the code does nothing
};
// The row of a code 0 to 19; nullptr for any other value.
const PendingActionEntry* PendingActionOf(int code);

// The confirm button. When the start failed it only closes the window.
ConfirmResult ConfirmPendingAction(int& pendingAction, const ActionContext& ctx);
// The abort button: the question is answered, nothing stays pending.
void AbortPendingAction(int& pendingAction);

// Asks a question that the confirm button answers by carrying out code.
PanelTexts AskAction(int& pendingAction, int code, int message, int abortCaption, int confirmCaption,
                     int closeCaption);
// A notice: nothing pending, one confirm button captioned text 236.
PanelTexts ShowNotice(int& pendingAction, int message);

// Delete question for code 0 to 3, 7, 8 or 10 and the record index. A device
// that a named group or JQW system uses is refused with a notice instead.
PanelTexts AskDelete(int& pendingAction, int& deleteIndex, int code, int index);

// The save button: without changes it closes the window (exit status 0);
// with changes it asks (exit status 1, whatever the answer).
struct SaveButtonResult {
  bool closeWindow;
  PanelTexts panel;
};
SaveButtonResult SaveButtonPressed(int& pendingAction);
// The exit button of the main page asks before closing, changes or not.
PanelTexts ExitButtonPressed(int& pendingAction);
// The return button of an editor page asks before discarding its changes.
PanelTexts DiscardEditorQuestion(int& pendingAction);
// The defaults buttons of the jobs page (codes 5 and 6).
PanelTexts DefaultsQuestion(int& pendingAction, int code);

// The send button's question: code 9 (test e-mail, text 111) or 11 (test
// SMS, text 112) after text 54.
PanelTexts TestMessageQuestion(int& pendingAction, int code);
// Results of the test messages, which the window sends.
PanelTexts TestMailNotStartedPanel(int& pendingAction);
// The modem could not be opened: confirm tries again, abort gives up.
PanelTexts TestSmsNotOpenedPanel(int& pendingAction);
PanelTexts TestSmsNotSentPanel(int& pendingAction);
PanelTexts TestSmsSentPanel(int& pendingAction);
// Text 262 with the local date and time of now: "%s -dd.mm.yyyy hh:mm-".
std::string TestMessageText(int64_t now);

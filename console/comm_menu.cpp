/*
 * Lets the user edit the text message recipients and the modem settings on console screens,
 * writing straight into the global INI1. Each menu hands RunMenu a row offset, a function that
 * draws the screen, one that gives the rows the marker may stop on and one that handles Enter on a
 * row. The handler gets a position counted in screen rows, not the printed number, so a change to
 * the drawing needs the same change in the stops. The top menu only opens the other two.
 */
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "brennet.h"
#include "console_input.h"
#include "menu.h"
#include "screen.h"

namespace {

constexpr int kCommOffset = 9;
// Positions count screen rows from the first entry, rules included: row "1 - " is at 1, a rule at
// 2, row "2 - " at 3 and the leave row at 5.
constexpr int kCommStops[] = {1, 3, 5};

void ShowCommunicationMenu() {
  MenuFrame(4, 0, T(197));
  Out("\n\r      1 - %s", T(58));
  PrintLine(0);
  Out("\n\r      2 - %s", T(57));
  LeaveRows(false);
}

constexpr int kListOffset = 7;
constexpr int kListLeave = 12;

// Recipient n (from 1): its name and number.
bool RecipientRow(int n) {
  const SmsRecipient& rec = INI1.SmsRecipients[n - 1];
  if (rec.Name[0] == '\0') return false;
  char name[80], number[80], shown[96];
  FIELD_TO_STRING(rec.Name, name);
  FIELD_TO_STRING(rec.TelNumber, number);
  snprintf(shown, sizeof shown, " %s", name);
  PadRight(shown, sizeof shown, 20, " ");
  PutTermCode(kTermBoldWhite);
  Out("%s: ", T(49));
  PutTermCode(kTermBoldCyan);
  Out("%s", shown);
  PutTermCode(kTermBoldWhite);
  Out("%s: ", T(59));
  PutTermCode(kTermBoldCyan);
  Out(" %s", number);
  return true;
}

void ShowRecipientList() {
  ShowNumberedList({2, kFrameDouble, T(58), 1, kMaxRecipients, RecipientRow});
  LeaveRows(true);
}

// Name, then the telephone number; a name starting with '*' frees the entry.
void RecipientEntry(SmsRecipient& rec) {
  char current[80];
  FIELD_TO_STRING(rec.Name, current);
  BeginEntry(T(49), current);
  Out("\n\r  %s", T(336));
  Out("\n\r  %s", T(343));
  Out("\n\r");
  ReadEntryText(rec.Name, sizeof rec.Name);
  if (rec.Name[0] == '*') {
    // The number stays in the record; an empty name alone makes RecipientRow report the entry as
    // free.
    memset(rec.Name, 0, sizeof rec.Name);
    return;
  }
  // At the end of input no second prompt opens, and the stored number stays.
  if (ConsoleInputEnded()) return;
  FIELD_TO_STRING(rec.TelNumber, current);
  BeginEntry(T(59), current);
  ReadEntryText(rec.TelNumber, sizeof rec.TelNumber);
}

constexpr int kModemOffset = 7;
constexpr int kModemLeave = 6;

void ShowModemMenu() {
  const SmsConfigBlock& sms = INI1.SMSConfig;
  MenuFrame(2, 0, T(184));
  Out("\n\r      1 - %s:     [", T(186));
  ShowSwitch(sms.Allowed != 0);
  if (sms.Allowed != 0) {
    Out("\n\r      2 - %s:", T(187));
    ShowField(sms.Port, sizeof sms.Port);
    Out("\n\r      3 - %s:", T(188));
    ShowField(sms.SMSCentre, sizeof sms.SMSCentre);
    Out("\n\r      4 - %s:     [", T(189));
    PutTermCode(kTermBoldCyan);
    Out("%s", sms.Type != 0 ? "1 - Falcom" : "0 - Siemens");
    PutTermCode(kTermBoldWhite);
    Out("]");
  } else {
    // Drawn without values while the modem is off; ModemMenu leaves these rows out of its stops in
    // the same case.
    PlainRow("\n\r      2 - ", T(187), ":");
    PlainRow("\n\r      3 - ", T(188), ":");
    PlainRow("\n\r      4 - ", T(189), ":");
  }
  LeaveRows(false);
}

}  // namespace

void CommunicationMenu() {
  RunMenu({kCommOffset, ShowCommunicationMenu, [] { return StopsOf(kCommStops); },
           [](int& pos) {
             if (pos == 1) RecipientListMenu();
             if (pos == 3) ModemMenu();
             return pos == 5 ? kMenuLeave : kMenuStay;
           }});
}

void RecipientListMenu() {
  static const int kStops[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kListLeave};
  RunMenu({kListOffset, ShowRecipientList, [] { return StopsOf(kStops); }, [](int& pos) {
             if (pos == kListLeave) return kMenuLeave;
             if (pos >= 1 && pos <= kMaxRecipients) RecipientEntry(INI1.SmsRecipients[pos - 1]);
             return kMenuStay;
           }});
}

void ModemMenu() {
  // With the modem off only the switch and the leave row can be reached. The stops come from a
  // function so that they follow Allowed after row 1 changes it.
  static const int kOn[] = {1, 2, 3, 4, kModemLeave};
  static const int kOff[] = {1, kModemLeave};
  RunMenu({kModemOffset, ShowModemMenu,
           [] { return INI1.SMSConfig.Allowed != 0 ? StopsOf(kOn) : StopsOf(kOff); },
           [](int& pos) {
             SmsConfigBlock& sms = INI1.SMSConfig;
             switch (pos) {
               // A stored value other than 0 and 1 counts as on, and the next Enter turns it into
               // 0.
               case 1: sms.Allowed = sms.Allowed == 0 ? 1 : 0; break;
               case 2: EditText(T(187), sms.Port, sizeof sms.Port); break;
               case 3: EditText(T(188), sms.SMSCentre, sizeof sms.SMSCentre); break;
               case 4: sms.Type = sms.Type == 0 ? 1 : 0; break;
               case kModemLeave: return kMenuLeave;
               default: break;
             }
             return kMenuStay;
           }});
}

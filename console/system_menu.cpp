/*
 * Draws and runs the console menus for the system settings, the language and the network settings,
 * all of which edit the shared INI1 in memory without writing a file. Each menu hands RunMenu a
 * row offset, a draw function, the positions where the marker may stop and a handler for Enter
 * that answers stay or leave. Positions count screen rows, not the printed numbers, so the drawn
 * rows, the stops and the case labels must change together. SystemMenu reads the language names
 * before it starts, because its own screen and LanguageMenu both use them.
 */
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "brennet.h"
#include "console_input.h"
#include "ini/remote_commands.h"
#include "line_reader.h"
#include "prog_dir.h"
#include "menu.h"
#include "screen.h"

namespace {

constexpr int kLanguageSlots = 32;
constexpr size_t kLanguageNameSize = 50;
using LanguageNames = char[kLanguageSlots][kLanguageNameSize];

constexpr uint16_t kDataLogRateMax = 1000;
constexpr uint16_t kDataLogHoursMax = 30000;
constexpr int kPasswordWidth = 256;

// A language is offered only when its file can be read and carries this
// program's section, so the choice can never store a language that the next
// start could not load.
bool LanguageFileUsable(FILE* f) {
  char line[300];
  while (ReadBoundedLine(f, line, sizeof line - 2)) {
    StripLineEnd(line);
    if (strcmp(line, "[Brennet]") == 0) return true;
  }
  return false;
}

// Slot n takes the first line of the file numbered n as its name. A file that is missing or fails
// the check leaves the slot empty, and LanguageMenu takes an empty name as the end of its list.
void BuildLanguageNames(LanguageNames names) {
  for (int n = 0; n < kLanguageSlots; ++n) {
    names[n][0] = '\0';
    char file[32];
    char path[kProgramDirSize + 32];
    snprintf(file, sizeof file, "langnew_%02d.ini", n);
    if (ProgramFilePath(path, sizeof path, file) != 0) continue;
    FILE* f = fopen(path, "r");
    if (f == nullptr) continue;
    char first[32];
    if (ReadBoundedLine(f, first, 30)) {
      StripLineEnd(first);
      // The name has already been read from f, so the search for the section goes on from there.
      if (LanguageFileUsable(f)) CopyText(names[n], kLanguageNameSize, first);
    }
    fclose(f);
  }
}

// Positions in the system menu: 1 to 3 are the text fields, 5 the language, 7 to 11 the logs, 13
// the network row and 15 the way out. The numbers between them fall on rows that cannot be chosen.
constexpr int kSystemOffset = 6;
constexpr int kSystemLeave = 15;

void ShowSystemMenu(const char* languageName) {
  const SystemBlock& sys = INI1.System;
  MenuFrame(0, 0, T(16));
  Out("\n\r      1 - %s:", T(18));
  ShowField(sys.Name, sizeof sys.Name);
  Out("\n\r      2 - %s:", T(19));
  ShowField(sys.Location, sizeof sys.Location);
  Out("\n\r      3 - %s:", T(20));
  ShowField(sys.Contact, sizeof sys.Contact);
  PrintLine(0);
  Out("\n\r      4 - %s:", T(21));
  ShowValue(languageName);
  PrintLine(0);
  Out("\n\r      5 - %s:     [", T(23));
  ShowSwitch(sys.EventLog != 0);
  Out("\n\r      6 - %s:     [", T(24));
  ShowSwitch(sys.DataLog != 0);
  if (sys.DataLog != 0) {
    Out("\n\r          6.1 - %s:", T(25));
    ShowNumber(sys.DataLogRate);
    Out("\n\r          6.2 - %s:", T(26));
    ShowNumber(sys.DataLogMin);
    Out("\n\r          6.3 - %s:", T(27));
    ShowNumber(sys.DataLogMax);
  } else {
    // With the data log off the three rows are still printed, without values, so the network and
    // leave rows keep positions 13 and 15.
    PlainRow("\n\r          6.1 - ", T(25), ":");
    PlainRow("\n\r          6.2 - ", T(26), ":");
    PlainRow("\n\r          6.3 - ", T(27), ":");
  }
  PrintLine(0);
  Out("\n\r      7 - %s", T(30));
  LeaveRows(false);
}

// Positions 9 to 11 drop out while the data log is off, so the stop after 8 is 13.
MenuStops SystemStops() {
  static const int kWithLog[] = {1, 2, 3, 5, 7, 8, 9, 10, 11, 13, kSystemLeave};
  static const int kWithoutLog[] = {1, 2, 3, 5, 7, 8, 13, kSystemLeave};
  return INI1.System.DataLog != 0 ? StopsOf(kWithLog) : StopsOf(kWithoutLog);
}

// The language screen: the names up to the first gap, the marker on the
// first; Enter on a name chooses it.
void LanguageMenu(LanguageNames names) {
  // Slot 0 counts even when its name is empty, so the list has at least one row. With slots 0, 1
  // and 3 filled, count is 2 and slot 3 is not offered.
  int count = 1;
  while (count < kLanguageSlots && names[count][0] != '\0') ++count;
  constexpr int kOffset = 8;
  auto show = [&]() {
    MenuFrame(3, 3, T(4));
    Out("\n\r  --> %s", names[0]);
    for (int n = 1; n < count; ++n) Out("\n\r      %s", names[n]);
    PrintLine(0);
    Out("\n\r      %s", T(318));
    Out("\n\r");
    PrintLine(1);
  };
  int stops[kLanguageSlots + 1];
  for (int i = 0; i < count; ++i) stops[i] = i + 1;
  // A separating row follows the names, so the return row lies two below the last one: three names
  // give the stops 1, 2, 3 and 5.
  stops[count] = count + 2;
  RunMenu({kOffset, show, [&] { return MenuStops{stops, count + 1}; }, [&](int& pos) {
             // The return row, at count + 2, fails the first test and leaves the language as it
             // was. An empty name is not stored either.
             if (pos <= count && names[pos - 1][0] != '\0')
               INI1.System.Language = static_cast<uint8_t>(pos - 1);
             return kMenuLeave;
           }});
}

// Minimum and maximum hours of the data log are kept in order. A maximum of 0
// means the log is never trimmed, so no minimum is above it.
void CheckDataLogMin() {
  SystemBlock& sys = INI1.System;
  if (sys.DataLogMax == 0 || sys.DataLogMin <= sys.DataLogMax) return;
  Refuse(T(287));
  // The minimum gives way, not the maximum: with a maximum of 48, a minimum of 72 becomes 47. A
  // maximum of 1 gives a minimum of 1, as 0 is outside the range offered for the minimum.
  sys.DataLogMin = sys.DataLogMax > 1 ? static_cast<uint16_t>(sys.DataLogMax - 1) : sys.DataLogMax;
}

void CheckDataLogMax() {
  SystemBlock& sys = INI1.System;
  if (sys.DataLogMax == 0 || sys.DataLogMax >= sys.DataLogMin) return;
  Refuse(T(287));
  // Here the maximum gives way: with a minimum of 48, a maximum of 24 becomes 49. At 0xFFFF adding
  // 1 would wrap to 0, which means no trimming, so the minimum is taken as it is.
  sys.DataLogMax = sys.DataLogMin < 0xFFFF ? static_cast<uint16_t>(sys.DataLogMin + 1) : sys.DataLogMin;
}

// Positions 1 to 7 match the printed numbers, 7.1 is position 8 and the leave row is 10.
constexpr int kNetworkOffset = 7;
constexpr int kNetworkLeave = 10;

void ShowNetworkMenu() {
  const NetworkBlock& net = INI1.Network;
  MenuFrame(2, 0, T(30));
  Out("\n\r      1 - %s:", T(34));
  ShowNumber(net.CheckRate);
  Out("\n\r      2 - %s:     [", T(35));
  ShowSwitch(net.Server != 0);
  Out("\n\r      3 - %s:", T(33));
  ShowNumber(net.Port);
  Out("\n\r      4 - %s:     [", T(37));
  ShowSwitch(INI1.System.IgnoreRemoteUPSCommands != 0);
  Out("\n\r      5 - %s:     [", T(41));
  ShowSwitch(net.HTTP != 0);
  Out("\n\r      6 - %s:", T(42));
  ShowField(net.HTTPPath, sizeof net.HTTPPath);
  Out("\n\r      7 - %s:     [", T(38));
  ShowSwitch(INI1.System.PasswordProtection != 0);
  if (INI1.System.PasswordProtection != 0)
    Out("\n\r          7.1 - %s", T(342));
  else
    PlainRow("\n\r          7.1 - ", T(342), "");
  LeaveRows(false);
}

uint8_t Toggle(uint8_t v) { return v == 0 ? 1 : 0; }

}  // namespace

void SystemMenu() {
  static LanguageNames names;
  // The table is static but filled anew on each call, so a language file added since the last
  // visit shows up.
  BuildLanguageNames(names);
  auto show = [&] {
    // A stored language of 32 or more has no slot in names; the row then shows an empty value
    // instead of reading past the table.
    uint8_t lang = INI1.System.Language;
    ShowSystemMenu(lang < kLanguageSlots ? names[lang] : "");
  };
  RunMenu({kSystemOffset, show, SystemStops, [&](int& pos) {
             SystemBlock& sys = INI1.System;
             switch (pos) {
               case 1: EditText(T(18), sys.Name, sizeof sys.Name); break;
               case 2: EditText(T(19), sys.Location, sizeof sys.Location); break;
               case 3: EditText(T(20), sys.Contact, sizeof sys.Contact); break;
               case 5: LanguageMenu(names); break;
               case 7: sys.EventLog = Toggle(sys.EventLog); break;
               case 8: sys.DataLog = sys.DataLog == 0 ? 1 : 0; break;
               case 9:
                 sys.DataLogRate = EditNumber(T(25), sys.DataLogRate, 1, kDataLogRateMax);
                 break;
               case 10:
                 sys.DataLogMin = EditNumber(T(26), sys.DataLogMin, 1, kDataLogHoursMax);
                 // Has to follow the assignment, because the check compares the two stored limits
                 // and corrects the one just edited.
                 CheckDataLogMin();
                 break;
               case 11:
                 sys.DataLogMax = EditNumber(T(27), sys.DataLogMax, 0, kDataLogHoursMax);  // 0: never cut
                 CheckDataLogMax();
                 break;
               case 13: NetworkMenu(); break;
               case kSystemLeave: return kMenuLeave;
               default: break;
             }
             return kMenuStay;
           }});
}

void NetworkMenu() {
  static const int kWithPassword[] = {1, 2, 3, 4, 5, 6, 7, 8, kNetworkLeave};
  static const int kWithoutPassword[] = {1, 2, 3, 4, 5, 6, 7, kNetworkLeave};
  // Worked out from the current setting on each call, so the list of stops follows the switch in
  // row 7 while the menu is open.
  auto stops = [] {
    return INI1.System.PasswordProtection != 0 ? StopsOf(kWithPassword)
                                               : StopsOf(kWithoutPassword);
  };
  RunMenu({kNetworkOffset, ShowNetworkMenu, stops, [](int& pos) {
             NetworkBlock& net = INI1.Network;
             SystemBlock& sys = INI1.System;
             switch (pos) {
               case 1:
                 // The upper limit of 255 keeps the entered number within the one byte it is cast
                 // to.
                 net.CheckRate = static_cast<uint8_t>(EditNumber(T(34), net.CheckRate, 1, 255));
                 break;
               case 2: net.Server = Toggle(net.Server); break;
               case 3: net.Port = EditNumber(T(33), net.Port, 1000, 65535); break;
               case 4:
                 // The question is put for the state the toggle would produce: a flag of 0 would
                 // become 1, so true is passed. Asking before the change means a refusal leaves
                 // the flag alone.
                 if (RemoteCommandsRefused(sys, sys.IgnoreRemoteUPSCommands == 0))
                   Refuse(T(kTextRemoteCommandsNeedPassword));
                 else
                   sys.IgnoreRemoteUPSCommands = Toggle(sys.IgnoreRemoteUPSCommands);
                 break;
               case 5: net.HTTP = Toggle(net.HTTP); break;
               case 6: EditText(T(42), net.HTTPPath, sizeof net.HTTPPath); break;
               case 7: sys.PasswordProtection = sys.PasswordProtection == 0 ? 1 : 0; break;
               case 8: PasswordRow(&sys.PasswordProtection, kPasswordWidth, pos, 7); break;
               case kNetworkLeave: return kMenuLeave;
               default: break;
             }
             return kMenuStay;
           }});
}

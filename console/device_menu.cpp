/*
 * Shows the device slots of INI1 and edits one of them: name, type, serial number, connection and
 * shutdown settings. The list opens the editor, and the editor opens the connection menu. Each
 * screen is a set of functions handed to RunMenu: one draws, one gives the rows that can be
 * reached, one acts on Enter. The positions they share count screen rows, rules included, and so
 * differ from the printed numbers. Entries change INI1 directly. A slot is in use exactly when its
 * name is not empty, and naming a free slot can move the editor to a lower one.
 */
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <string>

#include "bounded_text.h"
#include "brennet.h"
#include "choice_screens.h"
#include "clock.h"
#include "console_input.h"
#include "device_name.h"
#include "ini/device_remove.h"
#include "ini/device_type.h"
#include "ini/lead_check.h"
#include "lang_format.h"
#include "menu.h"
#include "screen.h"

namespace {

// Room for a line longer than a name keeps, so that NameEntry can tell when something was cut.
constexpr int kNameEntryWidth = 120;
constexpr int kTextNameLimit = 575;  // what a device name keeps: "... at most %s bytes ..."
constexpr int kTextNameBytes = 576;  // "%s/%s bytes"
constexpr int kPasswordWidth = 120;

// The range test comes first, so a slot number outside the table is simply not in use and its
// record is never read.
bool InUse(int d) { return d >= 0 && d < kMaxDevices && INI1.Ups[d].Name[0] != '\0'; }

int SlotsInUse() {
  int n = 0;
  for (int d = 0; d < kMaxDevices; ++d)
    if (InUse(d)) ++n;
  return n;
}

// The identification is valid when it names a known device family, as the
// daemon reads it back from the file.
bool TypeValid(const char* type, size_t width) {
  // memchr searches the full width, also behind a terminating zero, so the buffer must hold no
  // leftovers there. A double quote makes the type invalid even when the family is known.
  return GetDeviceTypeFromId(type, width) != kDevUnknown && memchr(type, '"', width) == nullptr;
}

void TypeText(const UpsConfig& ups, char* out, size_t size) {
  // An invalid stored type is shown as text 249, the same text TypeEntry refuses with; the record
  // itself is not changed.
  if (TypeValid(ups.Type, sizeof ups.Type))
    FieldToString(ups.Type, sizeof ups.Type, out, size);
  else
    CopyText(out, size, T(249));
}

// ---- Device list ----

constexpr int kListOffset = 3;
// Printed as 17 but at position 18, since a rule takes position 17 after the 16 slots.
constexpr int kListGroups = 18;
constexpr int kListLeave = 20;

void ShowDeviceList() {
  ShowNumberedList({0, kFrameList, T(43), 1, kMaxDevices, DeviceSlotEntry});
  PrintLine(0);
  if (SlotsInUse() >= 2) {
    Out("\n\r      %u - %s", 17u, T(47));
  } else {
    // With fewer than two devices the row is drawn plain, and DeviceListMenu leaves it out of the
    // stops by the same test; the two conditions must stay alike.
    PutTermCode(kTermPlainWhite);
    Out("\n\r      %u - %s", 17u, T(47));
    PutTermCode(kTermBoldWhite);
  }
  LeaveRows(true, false);
}

// ---- Device editor ----

constexpr int kEditorOffset = 7;
constexpr int kEditorLeave = 15;
// A free slot shows the name row alone, so its leave row stands at 3 instead of 15.
constexpr int kFreeLeave = 3;

void ShowDeviceMenu(int d) {
  MenuFrame(2, 0, T(127));
  const UpsConfig& ups = INI1.Ups[d];
  if (!InUse(d)) {
    Out("\n\r      1 - %s:", T(68));
    ShowValue(T(335));
  } else {
    char type[64];
    Out("\n\r      1 - %s:", T(68));
    ShowField(ups.Name, sizeof ups.Name);
    Out("\n\r      2 - %s:", T(50));
    TypeText(ups, type, sizeof type);
    ShowValue(type);
    Out("\n\r      3 - %s:", T(129));
    ShowField(ups.Serial, sizeof ups.Serial);
    Out("\n\r      4 - %s", T(130));
    PrintLine(0);

    // Shown as on only when the general switch and its own one are both set; ToggleShutdownSwitch
    // sets the two together.
    bool delayOn = ups.SystemShutdown != 0 && ups.SystemShutDelayAllow != 0;
    Out("\n\r      5 - %s:     [", T(72));
    ShowSwitch(delayOn, 324, 340);
    if (delayOn) {
      Out("\n\r          5.1 - %s:", T(137));
      ShowNumber(ups.SystemShutdownDelay);
    } else {
      PlainRow("\n\r          5.1 - ", T(137), ":");
    }
    PrintLine(0);

    bool leadOn = ups.SystemShutdown != 0 && ups.SystemShutLeadAllow != 0;
    Out("\n\r      6 - %s:     [", T(72));
    ShowSwitch(leadOn, 324, 340);
    if (leadOn) {
      Out("\n\r          6.1 - %s:", T(138));
      ShowNumber(ups.SystemShutdownLead);
    } else {
      PlainRow("\n\r          6.1 - ", T(138), ":");
    }
    PrintLine(0);

    bool upsOn = ups.UPSShutdown != 0;
    Out("\n\r      7 - %s:     [", T(139));
    ShowSwitch(upsOn, 324, 340);
    if (upsOn) {
      Out("\n\r          7.1 - %s:", T(141));
      ShowNumber(ups.UPSShutdownDelay);
    } else {
      PlainRow("\n\r          7.1 - ", T(141), ":");
    }
  }
  LeaveRows(false);
}

// Fills stops with the positions that can be reached and returns their count. Positions 5, 8 and
// 11 are rules; 7, 10 and 13 hold the rows 5.1, 6.1 and 7.1 and are added only while their switch
// is set. A new device, with the delay on and the other two off, gets 1, 2, 3, 4, 6, 7, 9, 12 and
// 15, nine stops. The largest count is 11, within the 16 places DeviceMenu provides.
int EditorStops(int d, int* stops) {
  if (!InUse(d)) {
    stops[0] = 1;
    stops[1] = kFreeLeave;
    return 2;
  }
  const UpsConfig& ups = INI1.Ups[d];
  int n = 0;
  for (int s : {1, 2, 3, 4, 6}) stops[n++] = s;
  if (ups.SystemShutDelayAllow) stops[n++] = 7;
  stops[n++] = 9;
  if (ups.SystemShutLeadAllow) stops[n++] = 10;
  stops[n++] = 12;
  if (ups.UPSShutdown) stops[n++] = 13;
  stops[n++] = kEditorLeave;
  return n;
}

// Fills the record of a slot just taken, before NameEntry stores the name. The name is not touched
// here, so the slot still counts as free when this returns. Numbers behind switches that are off,
// such as the lead of 5, are set too and stand ready when the switch is turned on.
void SetNewDeviceDefaults(UpsConfig& ups) {
  memset(ups.Type, 0, sizeof ups.Type);
  memset(ups.Serial, 0, sizeof ups.Serial);
  // FieldLength keeps the copy within the source field; the new device starts on the port set in
  // INI1.Serial.
  StoreFieldN(ups.Port, sizeof ups.Port, INI1.Serial.Device, FieldLength(INI1.Serial.Device, sizeof INI1.Serial.Device));
  ups.Address = 0;
  StoreField(ups.IPAddress, sizeof ups.IPAddress, "127.0.0.1");
  ups.Connection = 0;
  ups.Password = 0;
  ups.Device = 1;
  ups.Message = 1;
  ups.MessageDelay = 0;
  ups.MessageRate = 60;
  ups.MessageType = 0;
  ups.SystemShutdown = 1;
  ups.SystemShutDelayAllow = 1;
  ups.SystemShutLeadAllow = 0;
  ups.SystemShutdownDelay = 5;
  ups.SystemShutdownLead = 5;
  ups.UPSShutdown = 0;
  ups.UPSShutdownDelay = kNewUpsOffDelay;
  ups.UPSReboot = 1;
}

enum NameResult { kNameKept, kNameRemoved };
constexpr unsigned kRemovedNoticeMs = 1500;

// The name entry: a new name, or '*' to remove the device. A new device takes
// the lowest free slot, so configured devices stay consecutive and keep their
// numbers when the file is read back; *d follows it.
NameResult NameEntry(int* d, int position) {
  char current[40];
  // Copied before anything changes, because the removal notice below still names the device once
  // its record is gone.
  FIELD_TO_STRING(INI1.Ups[*d].Name, current);
  BeginEntry(T(68), InUse(*d) ? current : "");
  Out("\n\r%s", T(336));
  Out("\n\r%s", T(337));
  const std::string limit = std::to_string(kDeviceNameKept);
  char said[kNameEntryWidth * 2];
  LangFormat(said, sizeof said, kTextNameLimit, limit.c_str());
  Out("\n\r%s", said);
  Out("\n\r");
  char line[kNameEntryWidth];
  memset(line, 0, sizeof line);
  ReadEntryText(line, sizeof line);
  if (line[0] == '\0') return kNameKept;
  if (line[0] == '*') {
    // There is nothing to remove in a free slot, so the star is ignored rather than stored as a
    // name.
    if (!InUse(*d)) return kNameKept;
    if (RemoveDevice(INI1, *d) != kDeviceRemoved) {
      GotoXY(static_cast<unsigned>(position), 0, 17);
      Refuse(T(246));
      return kNameKept;
    }
    // Said, so a '*' typed by mistake is seen (nothing is saved until the end).
    Out("\n\r%s %s\n\r", T(331), current);
    // Flushed before the pause; otherwise the notice could sit in the buffer while the user waits.
    fflush(ConsoleOut());
    SleepMs(kRemovedNoticeMs);
    return kNameRemoved;
  }
  if (!InUse(*d)) {
    // The search ends at *d at the latest, which is free. With slots 0 and 1 in use and the editor
    // opened on slot 5, the device goes to slot 2 and *d becomes 2, so the caller goes on with the
    // right record.
    int slot = 0;
    while (slot < *d && InUse(slot)) ++slot;
    *d = slot;
    SetNewDeviceDefaults(INI1.Ups[slot]);
  }
  StoreDeviceName(INI1.Ups[*d].Name, sizeof INI1.Ups[*d].Name, line, strlen(line));
  const size_t kept = FieldLength(INI1.Ups[*d].Name, sizeof INI1.Ups[*d].Name);
  if (kept < strlen(line)) {
    // Cut to what the name keeps: what is kept is shown with its count.
    const std::string used = std::to_string(kept);
    LangFormat(said, sizeof said, kTextNameBytes, used.c_str(), limit.c_str());
    // The precision bounds the output to the kept bytes without relying on a terminating zero.
    Out("\n\r%.*s  %s\n\r", static_cast<int>(kept), INI1.Ups[*d].Name, said);
    fflush(ConsoleOut());
    SleepMs(kRemovedNoticeMs);
  }
  return kNameKept;
}

// Asked again until the text names a known device family; the screen says what
// a valid one looks like. An empty line leaves the stored text as it is (even
// an invalid one: the user is never held here), as does the end of input.
void TypeEntry(int d, int position) {
  UpsConfig& ups = INI1.Ups[d];
  for (;;) {
    char shown[64];
    TypeText(ups, shown, sizeof shown);
    BeginEntry(T(50), shown);
    Out("\n\r%s", T(329));
    Out("\n\r%s", T(336));
    Out("\n\r");
    char typed[sizeof ups.Type];
    // Cleared over its full width because TypeValid searches all of it and memcpy copies all of it
    // into the record.
    memset(typed, 0, sizeof typed);
    ReadEntryText(typed, sizeof typed);
    if (typed[0] == '\0') return;
    if (TypeValid(typed, sizeof typed)) {
      memcpy(ups.Type, typed, sizeof typed);
      return;
    }
    // At the end of input nobody can answer a refusal, so the old type stays.
    if (ConsoleInputEnded()) return;
    GotoXY(static_cast<unsigned>(position), 0, 16);
    Refuse(T(249));
  }
}

// The computer must be shut down at least as long before the end of the
// autonomy as the UPS waits before it switches off. Checked only when one of
// the two numbers is changed: a stored record that breaks it is kept as it is
// until then; a change that breaks it is refused and the number stays.
uint16_t EditLeadOrUpsOff(const UpsConfig& ups, uint16_t& field, const char* caption, uint16_t minimum) {
  // Nothing is written here; the caller stores the result, which is the old value after a refusal.
  const uint16_t typed = EditNumber(caption, field, minimum, 65535);
  if (typed == field) return field;
  // field must be a member of ups, since its address tells which number was edited. When the lead
  // is edited to 3, lead is 3 and delay is the stored UPS delay, so the new value is tested
  // against the other one as it stands.
  const uint16_t lead = &field == &ups.SystemShutdownLead ? typed : ups.SystemShutdownLead;
  const uint16_t delay = &field == &ups.UPSShutdownDelay ? typed : ups.UPSShutdownDelay;
  // The pair matters only with both switches on; otherwise any number in range is taken.
  if (ups.SystemShutLeadAllow != 0 && ups.UPSShutdown != 0 && !LeadCoversUpsOff(lead, delay)) {
    Refuse(T(258));
    return field;
  }
  return typed;
}

// Flips one of the two shutdown switches and keeps the general one on as long as either is set.
// With the delay on and the lead off, turning the delay off finds other at 0 and clears
// SystemShutdown; with the lead on it is left alone.
void ToggleShutdownSwitch(UpsConfig& ups, uint8_t& which, uint8_t other) {
  which = which == 0 ? 1 : 0;
  if (which != 0)
    ups.SystemShutdown = 1;
  else if (other == 0)
    ups.SystemShutdown = 0;
}

// ---- Connection menu ----

constexpr int kConnOffset = 7;
// Rules stand at 2, 5 and 10, so row 1.2 is at position 3, row 2.1 at 6 and row 2.3.1 at 9.
constexpr int kConnLeave = 11;

const char* KindText(uint16_t kind) {
  switch (kind) {
    case 0: return T(131);
    case 2: return "SNMP";
    case 3: return "TCP/IP";
    case 5: return "SNMP - RFC1628";
    default: return T(242);
  }
}

// Enter goes through 0, 3, 2, 5 and back to 0. A stored kind outside these, such as 4, is shown as
// text 242 and becomes 0 on the next Enter.
uint16_t NextKind(uint16_t kind) {
  switch (kind) {
    case 0: return 3;
    case 3: return 2;
    case 2: return 5;
    default: return 0;
  }
}

bool IsNetworkKind(uint16_t kind) { return kind == 2 || kind == 3 || kind == 5; }

void ShowConnectionMenu(int d) {
  const UpsConfig& ups = INI1.Ups[d];
  MenuFrame(2, 0, T(130));
  Out("\n\r      1 - %s:     [", T(130));
  PutTermCode(kTermBoldCyan);
  Out("%s", KindText(ups.Connection));
  PutTermCode(kTermBoldWhite);
  Out("]");
  PrintLine(0);
  if (ups.Connection == 0) {
    Out("\n\r          1.2 - %s:", T(187));
    ShowField(ups.Port, sizeof ups.Port);
    Out("\n\r          1.3 - %s:", T(133));
    Out("     ");
    PutTermCode(kTermBoldCyan);
    Out("%02u", static_cast<unsigned>(ups.Address));
    PutTermCode(kTermBoldWhite);
  } else {
    PlainRow("\n\r          1.2 - ", T(187), ":");
    PlainRow("\n\r          1.3 - ", T(133), ":");
  }
  PrintLine(0);
  if (IsNetworkKind(ups.Connection)) {
    Out("\n\r          2.1 - %s:", T(135));
    // Kind 5 keeps its address in Port, the other network kinds in IPAddress; AddressEntry and
    // DeviceDescription make the same choice.
    if (ups.Connection == 5)
      ShowField(ups.Port, sizeof ups.Port);
    else
      ShowField(ups.IPAddress, sizeof ups.IPAddress);
    Out("\n\r          2.2 - %s:", T(136));
    ShowNumber(ups.Device);
  } else {
    PlainRow("\n\r          2.1 - ", T(135), ":");
    PlainRow("\n\r          2.2 - ", T(136), ":");
  }
  if (ups.Connection == 3) {
    Out("\n\r          2.3 - %s:     [", T(38));
    ShowSwitch(ups.Password != 0);
  } else {
    PlainRow("\n\r          2.3 - ", T(38), ":");
  }
  // The password row is live only for TCP/IP with its switch on; ConnectionStops adds position 9
  // under the same conditions.
  if (ups.Connection == 3 && ups.Password != 0)
    Out("\n\r              2.3.1 - %s", T(342));
  else
    PlainRow("\n\r              2.3.1 - ", T(342), "");
  LeaveRows(false);
}

// Kind 0 gives 1, 3, 4, 11. TCP/IP with a password gives 1, 6, 7, 8, 9, 11, the longest list,
// which takes six of the eight places in ConnectionMenu. An unknown kind leaves 1 and 11, so the
// user can still pick a known one.
int ConnectionStops(int d, int* stops) {
  const UpsConfig& ups = INI1.Ups[d];
  int n = 0;
  stops[n++] = 1;
  if (ups.Connection == 0) {
    stops[n++] = 3;
    stops[n++] = 4;
  } else if (IsNetworkKind(ups.Connection)) {
    stops[n++] = 6;
    stops[n++] = 7;
    if (ups.Connection == 3) {
      stops[n++] = 8;
      if (ups.Password != 0) stops[n++] = 9;
    }
  }
  stops[n++] = kConnLeave;
  return n;
}

// Reads the address into the field that the kind uses. Kinds 0 and 5 share Port, and changing the
// kind does not clear it, so the text entered for one appears under the other.
void AddressEntry(UpsConfig& ups) {
  char current[80];
  if (ups.Connection == 5)
    FIELD_TO_STRING(ups.Port, current);
  else
    FIELD_TO_STRING(ups.IPAddress, current);
  BeginEntry(T(135), current);
  if (ups.Connection == 5) {
    ReadEntryText(ups.Port, sizeof ups.Port);
    // With the address in Port, IPAddress goes back to the value a new device gets.
    StoreField(ups.IPAddress, sizeof ups.IPAddress, "127.0.0.1");
  } else {
    ReadEntryText(ups.IPAddress, sizeof ups.IPAddress);
  }
}

}  // namespace

void DeviceDescription(int d, char* out, unsigned outSize) {
  // The output is emptied right after this test, so a free slot or a number out of range gives an
  // empty text.
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  if (!InUse(d)) return;
  const UpsConfig& ups = INI1.Ups[d];
  char name[48], type[64], port[80], ip[40], connection[160];
  FIELD_TO_STRING(ups.Name, name);
  // Name and type are padded to 16 and 18 places so that the columns line up from row to row.
  PadRight(name, sizeof name, 16, " ");
  TypeText(ups, type, sizeof type);
  PadRight(type, sizeof type, 18, " ");
  FIELD_TO_STRING(ups.Port, port);
  FIELD_TO_STRING(ups.IPAddress, ip);
  switch (ups.Connection) {
    case 0:
      snprintf(connection, sizeof connection, "%s - %s - %02u", T(131), port,
               static_cast<unsigned>(ups.Address));
      break;
    case 2: snprintf(connection, sizeof connection, "SNMP - %s - %u", ip, static_cast<unsigned>(ups.Device)); break;
    case 3: snprintf(connection, sizeof connection, "TCP/IP - %s - %u", ip, static_cast<unsigned>(ups.Device)); break;
    case 5:
      snprintf(connection, sizeof connection, "SNMP(1628) - %s - %u", port, static_cast<unsigned>(ups.Device));
      break;
    default: CopyText(connection, sizeof connection, T(242)); break;
  }
  // snprintf cuts a line that is too long for out and still terminates it.
  snprintf(out, outSize, "%s %s %s", name, type, connection);
}

void DeviceListMenu() {
  // Stands outside the lambda because the stops handed to RunMenu are built from this array. The
  // two extra places are for the groups row and the leave row.
  int stops[kMaxDevices + 2];
  auto listStops = [&] {
    int n = 0;
    for (int s = 1; s <= kMaxDevices; ++s) stops[n++] = s;
    if (SlotsInUse() >= 2) stops[n++] = kListGroups;
    stops[n++] = kListLeave;
    return MenuStops{stops, n};
  };
  RunMenu({kListOffset, ShowDeviceList, listStops, [](int& pos) {
             if (pos == kListLeave) return kMenuLeave;
             if (pos == kListGroups)
               GroupSettingsMenu();
             else if (pos >= 1 && pos <= kMaxDevices)
               DeviceMenu(pos - 1);
             return kMenuStay;
           }});
}

namespace {

// Enter on a row of the editor of device slot *d; a new name moves *d to the
// slot the device takes.
MenuStep DeviceMenuRow(int* d, int& pos) {
  // Bound to the slot as it is now; NameEntry may move *d, so ups must not be used after that
  // call.
  UpsConfig& ups = INI1.Ups[*d];
  if (!InUse(*d)) {
    if (pos == kFreeLeave) return kMenuLeave;
    if (pos == 1 && NameEntry(d, pos) == kNameRemoved) return kMenuLeave;
    return kMenuStay;
  }
  switch (pos) {
    case 1:
      // After a removal *d no longer stands for the device the editor was opened on, so the editor
      // closes.
      if (NameEntry(d, pos) == kNameRemoved) return kMenuLeave;
      break;
    case 2: TypeEntry(*d, pos); break;
    case 3: EditText(T(129), ups.Serial, sizeof ups.Serial); break;
    case 4: ConnectionMenu(*d); break;
    case 6: ToggleShutdownSwitch(ups, ups.SystemShutDelayAllow, ups.SystemShutLeadAllow); break;
    case 7: ups.SystemShutdownDelay = EditNumber(T(137), ups.SystemShutdownDelay, 0, 65535); break;
    case 9: ToggleShutdownSwitch(ups, ups.SystemShutLeadAllow, ups.SystemShutDelayAllow); break;
    case 10:
      ups.SystemShutdownLead = EditLeadOrUpsOff(ups, ups.SystemShutdownLead, T(138), 0);
      break;
    case 12:
      ups.UPSShutdown = ups.UPSShutdown == 0 ? 1 : 0;
      // A delay of 0 sends no UPS-off: switched on, it starts at one that covers a shutdown.
      if (ups.UPSShutdown != 0 && ups.UPSShutdownDelay == 0) ups.UPSShutdownDelay = kNewUpsOffDelay;
      break;
    case 13:
      // The minimum is 1 here, while the lead may be 0: a delay of 0 would mean no UPS-off
      // although the switch is on.
      ups.UPSShutdownDelay = EditLeadOrUpsOff(ups, ups.UPSShutdownDelay, T(141), 1);
      break;
    case kEditorLeave: return kMenuLeave;
    default: break;
  }
  return kMenuStay;
}

}  // namespace

void DeviceMenu(int d) {
  if (d < 0 || d >= kMaxDevices) return;
  int stops[16];
  // d is captured by reference: when NameEntry moves it, the drawing, the stops and the row
  // handler all follow to the new slot.
  RunMenu({kEditorOffset, [&] { ShowDeviceMenu(d); },
           [&] { return MenuStops{stops, EditorStops(d, stops)}; },
           [&](int& pos) { return DeviceMenuRow(&d, pos); }});
}

void ConnectionMenu(int d) {
  if (!InUse(d)) return;
  int stops[8];
  RunMenu({kConnOffset, [d] { ShowConnectionMenu(d); },
           [&] { return MenuStops{stops, ConnectionStops(d, stops)}; }, [d](int& pos) {
             UpsConfig& ups = INI1.Ups[d];
             switch (pos) {
               case 1: ups.Connection = NextKind(ups.Connection); break;
               case 3: EditText(T(187), ups.Port, sizeof ups.Port); break;
               case 4:
                 // The range 0 to 255 lets the cast to one byte lose nothing.
                 ups.Address =
                     static_cast<uint8_t>(EditNumber(T(133), ups.Address, 0, 255, kPromptColon));
                 break;
               case 6: AddressEntry(ups); break;
               case 7: ups.Device = EditNumber(T(136), ups.Device, 1, 65535, kPromptColon); break;
               case 8: ups.Password = ups.Password == 0 ? 1 : 0; break;
               case 9: PasswordRow(&ups.Password, kPasswordWidth, pos, 8); break;
               case kConnLeave: return kMenuLeave;
               default: break;
             }
             return kMenuStay;
           }});
}

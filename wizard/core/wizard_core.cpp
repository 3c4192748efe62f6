/*
 * Loads the configuration for the wizard, checks and stores what its pages hold, saves the result
 * and runs the configurator. WizardStartup comes first and fills INI from the files and INI1 as an
 * equal copy; WizardSave copies INI1 back over INI and writes it, and a byte comparison of the two
 * tells whether anything changed. Each page has a check that returns 0 or the number of a message
 * text, and a store that relies on that check having passed. StartupState records how the startup
 * ended, which decides whether WizardFinish frees the texts.
 */
#include "wizard_core.h"

#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config_trace.h"
#include "device_name.h"
#include "script_check.h"
#include "ini/device_type.h"
#include "ini/lead_check.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "lang.h"
#include "language_flags.h"
#include "prog_dir.h"
#include "trace.h"
#include "wizard_texts.h"

IniStructure INI1;
uint8_t StartupState = kWizardOk;
int SaveRequested = 0;

namespace {

// With kWizardNoLanguage the memory was allocated and only the loading failed, so the texts must
// still be freed.
bool LanguageTextsAllocated() { return StartupState == kWizardOk || StartupState == kWizardNoLanguage; }

// Drops control characters (a line end would cut the INI line) and refuses a
// double quote, which would end the stored value early.
bool CleanText(const std::string& in, std::string& out) {
  out.clear();
  for (unsigned char c : in) {
    if (c == '"') return false;
    if (c < 0x20 || c == 0x7f) continue;
    out += static_cast<char>(c);
  }
  return true;
}

// Stores UTF-8 text into a field, cut to width - 1 bytes at a character
// boundary and always terminated.
void StoreUtf8(char* field, size_t width, const std::string& text) {
  size_t len = text.size() < width - 1 ? text.size() : width - 1;
  // Example: a width of 5 allows 4 bytes; for one ASCII letter and two 2-byte characters, byte 4
  // continues the last character, so len goes back to 3.
  if (len < text.size())
    while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) --len;
  memset(field, 0, width);
  memcpy(field, text.data(), len);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

uint8_t WizardStartup(int argc, char** argv) {
  // Its own file's directory (common/prog_dir): never the current directory.
  bool fits = SetOwnProgramDirectory(argc > 0 && argv != nullptr ? argv[0] : nullptr) == 0;
  return WizardStartupIn(argc, argv, fits);
}

// Each loading step runs only if the one before it succeeded. Both ways out copy INI to INI1, so
// WizardConfigChanged returns false right after a failed startup too.
uint8_t WizardStartupIn(int argc, char** argv, bool dirFits) {
  SaveRequested = 0;
  StartupState = kWizardOk;
  memset(&INI, 0, sizeof INI);
  if (!dirFits) {
    StartupState = kWizardNoDirectory;
    memcpy(&INI1, &INI, sizeof INI);
    return StartupState;
  }
  bool trace = argc > 1 && argv != nullptr && argv[1] != nullptr && strcmp(argv[1], "-d") == 0;
  ConfigTraceStart(trace ? 1 : 0, trace ? 1 : 0);
  DebugMessage("\nLoad INI ...");
  if (LoadIniFiles(kIniKeepScheduleText) != 0) {
    StartupState = kWizardNoConfig;
  } else {
    DebugMessage("\nAlloc memory for texts ...");
    if (AllocLanguageStrings() != 0) {
      StartupState = kWizardNoMemory;
    } else {
      DebugMessage("\nLoad texts ...");
      if (LoadLanguageStrings(kLangWizard, INI.System.Language) != 0) StartupState = kWizardNoLanguage;
    }
  }
  memcpy(&INI1, &INI, sizeof INI);
  return StartupState;
}

const char* WizardStartupText(uint8_t state) {
  switch (state) {
    case kWizardNoLanguage: return "Cannot load language strings file !";
    case kWizardNoMemory: return "Low memory for strings !";
    case kWizardNoConfig: return "Cannot load initialization file !";
    case kWizardNoDirectory: return "The program directory path is too long !";
    default: return nullptr;
  }
}

void WizardFinish() {
  if (LanguageTextsAllocated()) FreeLanguageStrings();
}

int WizardExitStatus() { return SaveRequested != 0 ? 1 : 0; }

// Compares raw bytes, including those behind a text's end, so a store has to leave no remains of
// an older text there.
bool WizardConfigChanged() { return memcmp(&INI1, &INI, sizeof INI) != 0; }

int WizardSave() {
  memcpy(&INI, &INI1, sizeof INI);
  return SaveAllINI(kSaveKeepScheduleText);
}

int SwitchWizardLanguage(IniStructure& ini, int language) {
  constexpr int kNoSuchLanguage = 3;
  if (LanguageFlagOf(language) == nullptr) return kNoSuchLanguage;
  DebugMessage("\nLoad texts...");
  int result = LoadLanguageStrings(kLangWizard, language);
  if (result == 0) ini.System.Language = static_cast<uint8_t>(language);
  return result;
}

// Reads a whole number with an optional sign and blanks around it: " 65535 " gives 65535, "12a"
// and "abc" give 0. Only a text of no characters is marked empty; blanks alone read as 0.
TypedNumber ReadTypedNumber(const std::string& text) {
  TypedNumber n{text.empty(), 0};
  size_t i = 0, end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == end) return n;  // no digits: reads as 0
  int64_t value = 0;
  constexpr int64_t kCap = int64_t(1) << 40;  // far above every field, no overflow
  for (size_t k = i; k < end; ++k) {
    if (text[k] < '0' || text[k] > '9') return n;
    // Once value reaches the cap, further digits are checked but not added, so a 20-digit number
    // stays near 10^13 at most, without overflow and still above 65535.
    if (value < kCap) value = value * 10 + (text[k] - '0');
  }
  n.value = negative ? -value : value;
  return n;
}

const char* const kWizardModels[kWizardModelCount] = {
    "VARKO11201XX", "VARKO19601XX", "PLOXA19601XX", "VARKO31201XX", "VARKO51201XX",
};

const char* WizardPortName(int index) {
  static const char* const kPorts[kWizardPortCount] = {"COM1", "COM2", "COM3", "COM4", "COM5",
                                                       "COM6", "COM7", "COM8", "USB", "OTHER..."};
  return index >= 0 && index < kWizardPortCount ? kPorts[index] : nullptr;
}

// Gives the stored model only if its type is known and it is not one of the wizard's own: "PLOXA
// 10kVA-01" is returned, "VARKO11201XX" gives an empty text.
std::string StoredModelEntry(const UpsConfig& u) {
  const std::string type(u.Type, strnlen(u.Type, sizeof u.Type));
  if (type.empty() || GetDeviceTypeFromId(type.c_str(), type.size() + 1) == kDevUnknown) return std::string();
  for (const char* model : kWizardModels)
    if (type == model) return std::string();
  return type;
}

static const char* ModelText(const UpsPage& page) {
  if (page.model >= 0 && page.model < kWizardModelCount) return kWizardModels[page.model];
  if (page.model == kModelStored && !page.storedModel.empty()) return page.storedModel.c_str();
  return nullptr;
}

// The order of the checks decides the message: a page with neither name nor model gets
// kTextNoName. The port rules apply to a local connection only, the address rule to a remote one.
int CheckUpsPage(const UpsPage& page) {
  std::string clean;
  if (page.name.empty() || !CleanText(page.name, clean)) return kTextNoName;
  const char* model = ModelText(page);
  if (model == nullptr || !CleanText(model, clean)) return kTextNoModel;
  if (GetDeviceTypeFromId(model, strlen(model) + 1) == kDevUnknown) return kTextNoModel;
  const bool local = page.connection == kConnectionLocal, remote = page.connection == kConnectionRemote;
  if (local && (page.port < 0 || page.port >= kWizardPortCount)) return kTextNoPort;
  if (local && page.port == kPortOther && (page.typedPort.empty() || !CleanText(page.typedPort, clean)))
    return kTextNoPort;
  if (remote && (page.address.empty() || !CleanText(page.address, clean))) return kTextNoAddress;
  // The first two letters tell the family: VARKO models pass, while PLOXA19601XX on USB is
  // refused.
  if (local && page.port == kPortUsb && strncmp(model, "VA", 2) != 0) return kTextUsbNeedsVarko;
  return 0;
}

// Needs a page that CheckUpsPage passed: the results of CleanText are ignored here, and ModelText
// must not return null.
void StoreUpsPage(IniStructure& ini, const UpsPage& page) {
  UpsConfig& u = ini.Ups[0];
  const bool local = page.connection == kConnectionLocal, remote = page.connection == kConnectionRemote;
  // Taken, like sameKind, before the name and connection are overwritten below; an empty stored
  // name marks a new device.
  const bool fresh = u.Name[0] == '\0';
  // Any non-zero connection counts as remote: a stored 4 stays 4 on a remote page, while a stored
  // 0 becomes 3.
  const bool sameKind = !fresh && (local ? u.Connection == 0 : u.Connection != 0);
  if (fresh) {
    // A new device's shutdown numbers, as the shutdown page then offers them.
    u.SystemShutdownDelay = 5;
    u.SystemShutdownLead = 5;
    u.UPSShutdownDelay = kNewUpsOffDelay;
    u.UPSReboot = 1;
  }
  std::string text;
  CleanText(page.name, text);
  StoreDeviceName(u.Name, sizeof u.Name, text.data(), text.size());
  StoreUtf8(u.Type, sizeof u.Type, ModelText(page));
  if (local) {
    u.Connection = 0;
    if (page.port == kPortOther) CleanText(page.typedPort, text);
    else text = WizardPortName(page.port);
    // A stored port the list found whatever its letter case keeps its text.
    const std::string stored(u.Port, strnlen(u.Port, sizeof u.Port));
    // A stored "com1" therefore stays when the page shows COM1, and an untouched page changes
    // nothing here.
    if (!sameKind || strcasecmp(stored.c_str(), text.c_str()) != 0) StoreUtf8(u.Port, sizeof u.Port, text);
    memset(u.IPAddress, 0, sizeof u.IPAddress);
    if (sameKind) return;
    u.Address = 0;
    u.Device = 0;
    u.HaveSensor = 0;
  } else if (remote) {
    CleanText(page.address, text);
    StoreUtf8(u.IPAddress, sizeof u.IPAddress, text);
    // The page does not show Port: an SNMP device keeps its agent address there.
    if (sameKind) return;
    memset(u.Port, 0, sizeof u.Port);
    u.Connection = 3;
    u.Address = 0;
    u.HaveSensor = 0;
    u.Device = 1;
    u.Password = 0;
  } else {
    return;
  }
  // Reached only by a new device or one that changed between local and remote.
  memset(u.SNMPGetComm, 0, sizeof u.SNMPGetComm);
  memset(u.SNMPSetComm, 0, sizeof u.SNMPSetComm);
}

// The UPS switch lies in a group that is disabled while neither computer
// shutdown is on; a switch left on there cannot be changed, so it counts as off.
static bool UpsShutdownOn(const ShutdownPage& page) { return page.ups && (page.afterAcFail || page.autonomy); }

// Tests the rules in table order and returns the first failing one's message; with a null shown,
// each rule that is on gets checked.
int CheckShutdownPage(const ShutdownPage& page, const ShutdownPage* shown) {
  constexpr int64_t kFieldMax = 65535;  // the keys are 16-bit
  struct Rule {
    bool on;
    const std::string& text;
    int64_t lowest;
    int message;
    bool same;
  };
  // A rule as the page showed it keeps a stored record that would fail here.
  auto same = [shown](bool on, bool was, const std::string& text, const std::string& wasText) {
    return shown != nullptr && on == was && text == wasText;
  };
  const bool afterAcFailSame =
      shown != nullptr && same(page.afterAcFail, shown->afterAcFail, page.afterAcFailText, shown->afterAcFailText);
  const bool autonomySame =
      shown != nullptr && same(page.autonomy, shown->autonomy, page.autonomyText, shown->autonomyText);
  const bool upsSame =
      shown != nullptr && same(UpsShutdownOn(page), UpsShutdownOn(*shown), page.upsText, shown->upsText);
  // A UPS-off delay of 0 sends no command although the switch says off.
  const Rule rules[] = {
      {page.afterAcFail, page.afterAcFailText, 0, kTextBadAcFailDelay, afterAcFailSame},
      {page.autonomy, page.autonomyText, 1, kTextBadAutonomy, autonomySame},
      {UpsShutdownOn(page), page.upsText, 1, kTextBadUpsDelay, upsSame},
  };
  for (const Rule& r : rules) {
    if (!r.on || r.same) continue;
    TypedNumber n = ReadTypedNumber(r.text);
    // A text like "abc" reads as 0, which passes as an AC-fail delay but not for the other two,
    // whose lowest value is 1.
    if (n.empty || n.value < r.lowest || n.value > kFieldMax) return r.message;
  }
  // An autonomy of 1 covers a UPS delay of 60 but not 61. The pair is skipped only when both rules
  // are as shown, since changing one alone can break it.
  if (page.autonomy && UpsShutdownOn(page) && !(autonomySame && upsSame) &&
      !LeadCoversUpsOff(static_cast<unsigned long>(ReadTypedNumber(page.autonomyText).value),
                        static_cast<unsigned long>(ReadTypedNumber(page.upsText).value)))
    return kTextUpsDelayOverAutonomy;
  return 0;
}

void StoreShutdownPage(IniStructure& ini, const ShutdownPage& page) {
  UpsConfig& u = ini.Ups[0];
  // A switch stored as any non-zero stays while the page shows it on; a rule
  // switched off keeps its number for when it is switched on again.
  auto flag = [](uint8_t& field, bool on) {
    // A stored 2 stays 2 while the switch is on, so the byte comparison sees no change.
    if ((field != 0) != on) field = on ? 1 : 0;
  };
  auto number = [](uint16_t& field, bool on, const std::string& text) {
    // The cast keeps 16 bits, so the text must have passed CheckShutdownPage.
    if (on) field = static_cast<uint16_t>(ReadTypedNumber(text).value);
  };
  flag(u.SystemShutdown, page.afterAcFail || page.autonomy);
  flag(u.SystemShutDelayAllow, page.afterAcFail);
  flag(u.SystemShutLeadAllow, page.autonomy);
  number(u.SystemShutdownDelay, page.afterAcFail, page.afterAcFailText);
  number(u.SystemShutdownLead, page.autonomy, page.autonomyText);
  flag(u.UPSShutdown, UpsShutdownOn(page));
  number(u.UPSShutdownDelay, UpsShutdownOn(page), page.upsText);
}

int StartConfigurator(const char* dir) {
  char path[kProgramDirSize + 16];
  if (JoinPath(path, sizeof path, dir, kConfiguratorFile) != 0 || access(path, X_OK) != 0) {
    DebugPrintf("\nCannot start %s", path);
    return 1;
  }
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    char* const args[] = {path, nullptr};
    execv(path, args);
    // _exit leaves out the parent's exit handlers and buffered output, which the child holds
    // copies of; 127 tells the parent that execv failed.
    _exit(127);
  }
  int status = 0;
  // Blocks until the configurator ends; a signal that interrupts the wait only repeats it.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 1;
  // Only status 127 counts as not started; another status or an end by signal returns 0.
  return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? 1 : 0;
}

int WizardScriptNote(char* out, size_t outSize) {
  // The values are matched by position, so their order must follow the fields of ScriptStateTexts.
  static constexpr ScriptStateTexts kTexts = {
      kTextScriptReady, kTextScriptMissing, kTextScriptCannotStart,
      {kTextScriptEmpty, kTextScriptCrLine, kTextScriptInterpreter, kTextScriptFormat}};
  return ShutdownScriptStateLine(kTexts, out, outSize);
}

// The setup wizard's state outside its window: start-up, the loaded image INI
// and the working copy INI1 its pages edit, the page checks and stores, the
// save and the hand-over to the configurator. Free of Qt.
#pragma once
#include <cstdint>
#include <string>

#include "ini/ini_image.h"

extern IniStructure INI1;

enum WizardStartupState : uint8_t {
  kWizardOk = 0,
  kWizardNoLanguage = 1,   // the language file or its section did not load
  kWizardNoMemory = 2,     // no memory for the language texts
  kWizardNoConfig = 3,     // dravel.ini did not load
  kWizardNoDirectory = 4,  // the program directory does not fit its field
};
extern uint8_t StartupState;
// 1 when the last press of the Save button found changes, else 0.
extern int SaveRequested;

// Everything before the window is built: the program directory from the
// program's own file, "-d" (exactly, as first argument) for the trace, the
// configuration (schedules kept as text, so they are written back unchanged),
// the texts of the stored language; INI copied into INI1 whatever happened.
uint8_t WizardStartup(int argc, char** argv);
// Same, with the program directory given (dirFits 0 = it did not fit).
uint8_t WizardStartupIn(int argc, char** argv, bool dirFits);
// The fixed English text of a failed start; nullptr for kWizardOk.
const char* WizardStartupText(uint8_t state);
void WizardFinish();
int WizardExitStatus();

bool WizardConfigChanged();
// Copies INI1 into INI and writes the whole file family; 0 or an errno value.
int WizardSave();

// Loads the wizard's texts of a flag's language; only when they loaded is the
// language stored in ini, so a save never keeps a language no program can
// start with. 0, the loader's result (1, 2), or 3 for a number without a flag.
int SwitchWizardLanguage(IniStructure& ini, int language);

// A typed number as the fields read it: blanks around the digits allowed, a
// text that is no number reads as 0. Digits beyond any 16-bit value are kept
// in full width, so a check can refuse them instead of storing them cut.
struct TypedNumber {
  bool empty;
  int64_t value;
};
TypedNumber ReadTypedNumber(const std::string& text);

enum UpsConnectionChoice { kConnectionNone, kConnectionLocal, kConnectionRemote };
constexpr int kPortOther = 9;  // "OTHER...": the port is typed
constexpr int kPortUsb = 8;

struct UpsPage {
  std::string name;   // UTF-8 as typed
  int model = -1;     // index into kWizardModels, kModelStored for storedModel, -1 none
  std::string storedModel;  // the stored Type when the list offers it as its last entry
  UpsConnectionChoice connection = kConnectionNone;
  int port = -1;      // index of the port list, -1 none
  std::string typedPort;
  std::string address;
};
constexpr int kWizardModelCount = 5;
extern const char* const kWizardModels[kWizardModelCount];  // "VARKO11201XX", ...
// A stored Type of a known device that is none of the five models is offered
// after them, so a configuration made elsewhere keeps its model.
constexpr int kModelStored = kWizardModelCount;
// The stored model the list offers after the five, or "" when it offers none.
std::string StoredModelEntry(const UpsConfig& u);
constexpr int kWizardPortCount = 10;
// "COM1".."COM8", "USB", "OTHER..."
const char* WizardPortName(int index);

// The first failing check's text number, or 0 when the page may be stored.
int CheckUpsPage(const UpsPage& page);
// Stores the page into device slot 0 of ini (checks passed). Keys the page
// does not show (address, device number, password, sensor, SNMP communities,
// the exact connection kind) keep their values while the connection stays of
// the kind stored; a new device or a changed kind gets the first-run values.
void StoreUpsPage(IniStructure& ini, const UpsPage& page);

struct ShutdownPage {
  bool afterAcFail = false, autonomy = false, ups = false;
  std::string afterAcFailText, autonomyText, upsText;
};
// The first failing check's text number, or 0. With shown (the page as it was
// filled from the stored record), a rule left as shown is not checked, and the
// lead against the UPS-off delay only when one of them was changed.
int CheckShutdownPage(const ShutdownPage& page, const ShutdownPage* shown = nullptr);
void StoreShutdownPage(IniStructure& ini, const ShutdownPage& page);

// Where the shutdown script is and whether the daemon can start it (the
// daemon's own check): the last page's line. Its state (ScriptState).
int WizardScriptNote(char* out, size_t outSize);

// Starts the configurator "Talquist" from dir (the program directory) without
// a shell and waits for it. 0 when it ran, 1 when it is missing or could not
// be started.
int StartConfigurator(const char* dir);
constexpr const char* kConfiguratorFile = "Talquist";

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "brennet.h"
#include "clock.h"
#include "config_trace.h"
#include "console_input.h"
#include "ini/disk_stamp.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "lang.h"
#include "menu.h"
#include "path_report.h"
#include "prog_dir.h"
#include "screen.h"

IniStructure INI1;
uint32_t ConfigChanged = 0;

namespace {

constexpr const char* kVersionText = "v 6.1.2 02/2020";
constexpr int kMainOffset = 10;
constexpr int kMainLeave = 7;
constexpr int kMainStops[] = {1, 2, 3, 4, 5, kMainLeave};

void ShowMainMenu() {
  PutTermCode(kTermClear);
  GotoXY(4, 0, 0);
  PrintLine(1);
  PrintTitle(T(0));
  char title[64];
  snprintf(title, sizeof title, "Brennet %s", kVersionText);
  PrintTitle(title);
  PrintLine(3);
  PrintTitle(T(0));
  PrintLine(1);
  Out("\n\r      1 - %s", T(17));
  Out("\n\r      2 - %s", T(127));
  Out("\n\r      3 - %s", T(197));
  Out("\n\r      4 - %s", T(65));
  Out("\n\r      5 - %s", T(161));
  LeaveRows(false);
}

MenuStep MainMenuEnter(int& pos) {
  switch (pos) {
    case 1: SystemMenu(); break;
    case 2: DeviceListMenu(); break;
    case 3: CommunicationMenu(); break;
    case 4: ScheduleListMenu(); break;
    case 5: JobsMenu(); break;
    case kMainLeave: return kMenuLeave;
    default: break;
  }
  return kMenuStay;
}

}  // namespace

// The save question's warning about a file changed on disk ("%s was changed ...").
constexpr int kTextFileChangedOnDisk = 600;

void MainMenu() {
  TermRawMode();
  PutTermCode(kTermHideCursor);
  PutTermCode(kTermBlackBackground);
  PutTermCode(kTermBoldWhite);
  RunMenu({kMainOffset, ShowMainMenu, [] { return StopsOf(kMainStops); }, MainMenuEnter});
  ConfigChanged = memcmp(&INI1, &INI, sizeof INI) != 0 ? 1 : 0;
  PutTermCode(kTermClear);
  PutTermCode(kTermShowCursor);
  TermLineMode();
}

int BrennetMain(int argc, char** argv) {
  ConsoleUnbufferedInput();
  // Every file lives beside the program; a directory that does not fit its
  // buffer whole is refused rather than cut to some other directory.
  if (SetOwnProgramDirectory(argc > 0 ? argv[0] : nullptr) != 0) {
    Out("\n\rProgram directory path too long !");
    return kExitNoConfig;
  }
  ConfigTraceStart(0, 0);
  if (LoadIniFiles() != 0) {
    const int err = errno;
    Out("\n\rCannot load initialization file !");
    ReportConfigurationFileError(err);
    return kExitNoConfig;
  }
  if (AllocLanguageStrings() != 0) {
    Out("\n\rLow memory for strings !");
    return kExitNoMemory;
  }
  if (int rc = LoadLanguageStrings(kLangConfigurator, INI.System.Language); rc != 0) {
    ReportLanguageLoadFailure(kLangConfigurator, INI.System.Language, rc);
    Out("\n\rCannot load language strings file !");
    FreeLanguageStrings();
    return kExitNoLanguage;
  }
  memcpy(&INI1, &INI, sizeof INI);
  GuardTerminal();

  // A save that fails names the file and the reason and goes back to the
  // menus with the edits kept, so the cause can be mended and the save tried
  // again.
  bool saveFailed = false;
  bool saveChosen = false;
  for (;;) {
    MainMenu();
    if (!ConfigChanged && !saveFailed) break;
    // A file changed on disk since it was loaded is named before the question.
    char warning[512];
    if (IniFileChangedWarning(kTextFileChangedOnDisk, warning, sizeof warning)) Out("\n\r%s", warning);
    Out("\n\r%s %s : ", T(11), FormatChoicePrompt(T(316), T(317)));
    char answer = ReadKey();
    char yes = static_cast<char>(toupper(static_cast<unsigned char>(ChoiceKey(T(316), 'y'))));
    if (answer == 0 || answer != yes) break;
    saveChosen = true;
    memcpy(&INI, &INI1, sizeof INI);
    int err = SaveAllINI();
    Out("\n\r%s", T(err != 0 ? 12 : 15));
    if (err == 0) {
      saveFailed = false;
      Out("\n\r");
      fflush(ConsoleOut());
      SleepMs(1000);
      break;
    }
    saveFailed = true;
    Out("\n\r%s: %s", IniSaveFailedFile(), strerror(err));
    Out("\n\r%s\n\r", T(334));
    fflush(ConsoleOut());
    if (ConsoleInputEnded()) break;
    int c;
    while ((c = ConsoleGetByte()) >= 0 && c != '\n') {
    }
    if (c < 0) break;
  }
  // The user chose to save (whether or not every file could be written).
  ConfigChanged = saveChosen ? 1 : 0;
  Out("\n\r");
  fflush(ConsoleOut());
  FreeLanguageStrings();
  return ConfigChanged ? kExitSaved : kExitNoChange;
}

// The console configurator: text menus on an ANSI terminal that edit the working
// copy INI1 of the configuration and save the INI file family on request.
#pragma once
#include <cstdint>

#include "ini/ini_image.h"

// The working copy: every menu edits it; INI stays as loaded until a save.
extern IniStructure INI1;
// 1 when INI1 differs from INI after the main menu, and the user chose to save.
extern uint32_t ConfigChanged;

// Exit statuses of the program.
enum BrennetExit {
  kExitNoChange = 0,
  kExitSaved = 1,
  kExitNoConfig = 2,
  kExitNoMemory = 4,
  kExitNoLanguage = 5,
};

int BrennetMain(int argc, char** argv);

void MainMenu();
void SystemMenu();
void NetworkMenu();
void DeviceListMenu();
void DeviceMenu(int d);
void ConnectionMenu(int d);
void CommunicationMenu();
void RecipientListMenu();
void ModemMenu();
// Menus of the scheduler, the jobs and the parallel groups.
void ScheduleListMenu();
void JobsMenu();
void GroupSettingsMenu();
void GroupMenu(int g);
void GroupEventListMenu(int g);

// The one-line description of device slot d (in use) for lists: name, type and
// connection, in out (at least 128 bytes).
void DeviceDescription(int d, char* out, unsigned outSize);

// The reader of the INI file family in the program directory.
#pragma once

struct IniStructure;

enum IniLoadOptions {
  kIniDecodeSchedules = 0,
  kIniKeepScheduleText = 1,  // the wizard keeps the schedules as text
};

// Clears INI and fills it from all files. 0 on success, 1 when dravel.ini cannot
// be opened (nothing else is read then). Other missing files are skipped.
int LoadIniFiles(int options = kIniDecodeSchedules);

// One file of the family into INI; 1 when it cannot be opened, 0 otherwise.
int LoadDravelIni();
int LoadJobsIni();
int LoadJobsSTSIni();
int LoadGroupIniFiles();  // result of the last group file
int LoadSensorIni();
int LoadModularIni();
int LoadJobsJQWIni();
int LoadJobsKZDIni();

// Reads one file of the given kind into ini; group selects the group record for
// group files. 1 when the file cannot be opened (nothing changes), 0 otherwise.
int ReadIniFile(IniStructure& ini, int kind, const char* path, int group = 0);

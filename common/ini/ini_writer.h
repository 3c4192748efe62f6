// The writer of the INI file family: turns the configuration image INI back into
// the files of the program directory, each file rewritten whole and replaced
// atomically (see atomic_file.h), in the fixed order that SaveAllINI runs.
//
// Every result is 0 or an errno value: the open of a file failed (nothing of that
// file changed), or a write, flush or rename failed (the old file stays too).
#pragma once

enum IniSaveOptions {
  kSaveEncodeSchedules = 0,   // turn the schedule records into their Data text first
  kSaveKeepScheduleText = 1,  // the wizard writes the schedule texts as loaded
};

// Writes dravel.ini, jobs.ini, jobsSTS.ini, the group files, sensor.ini,
// modular.ini, jobsJQW.ini and jobsKZD.ini in this order and stops at the first
// failure, tracing which writer failed. Files before it are rewritten, it and
// the files after it keep their old content.
int SaveAllINI(int options = kSaveEncodeSchedules);
// After a failed SaveAllINI: the path of the file it stopped at ("" when the
// failure came before any file).
const char* IniSaveFailedFile();

// dravel.ini; sets the defaults [Serial] Device "AUTO", [EmailConfig] Port 25
// and Timeout 5 in INI when empty. An empty Subject is written empty: the mail
// client then makes one from the computer and the event.
// The file holds the e-mail password, so it gets no access beyond 0640.
int SaveDravelINI();
int SaveJobsINI();
int SaveJobsSTSINI();
int SaveJobsJQWINI();
int SaveJobsKZDINI();
// One file group_NN.ini per named group, NN counted without gaps; surplus group
// files of groups that no longer exist are removed once all were written.
int SaveGroupsINI();
int SaveSensorINI();
int SaveModularINI();

// The header that opens every file of the family.
extern const char* const kIniFileHeader;

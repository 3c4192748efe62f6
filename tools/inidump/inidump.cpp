// Prints what a program directory's configuration and language file hold, as
// every program of the suite reads them.
#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "lang.h"
#include "prog_dir.h"

namespace {

// sizeof needs the array itself, so pass a member array and not a pointer. The buffer is a
// temporary that lives to the end of the full expression: one printf can take several, but the
// pointer must not be kept.
#define TEXT(field) FieldText((field), sizeof(field)).c
struct Buf { char c[300]; };
Buf FieldText(const char* field, size_t width) {
  Buf b;
  FieldToString(field, width, b.c, sizeof b.c);
  return b;
}

void PrintDevices() {
  printf("Devices:\n");
  for (int i = 0; i < kMaxDevices; ++i) {
    const UpsConfig& u = INI.Ups[i];
    // An empty name marks an unused slot. The printed number is the slot index, so gaps in the
    // numbering are normal.
    if (u.Name[0] == '\0') continue;
    printf("  %2d %-20s type %-3u connection %u port %s address %u shutdown %s\n", i, TEXT(u.Name),
           GetDeviceTypeFromId(u.Type, sizeof u.Type), u.Connection, TEXT(u.Port), u.Address,
           u.SystemShutdown ? "yes" : "no");
  }
}

void PrintGroupsAndSchedules() {
  for (int g = 0; g < kMaxGroups; ++g) {
    const GroupConfig& gc = INI.Groups[g];
    if (gc.Name[0] == '\0') continue;
    int events = 0;
    // The comparison adds 1 for an event record whose first Type element is set, 0 otherwise.
    for (const GroupEventRecord& e : gc.Events) events += e.Type[0] != 0;
    printf("Group %d: %s, redundancy N+%u, %d events, members:", g, TEXT(gc.Name), gc.RedundancyLevel,
           events);
    // Members are stored as device index plus one, so that 0 can mean an empty place: a stored 3
    // prints as device 2.
    for (uint16_t m : gc.Members)
      if (m != 0) printf(" %u", m - 1);
    printf("\n");
  }
  for (int s = 0; s < kMaxSchedules; ++s) {
    const ScheduleEntry& e = INI.Schedules[s];
    if (e.Action == 0) continue;
    printf("Schedule %d: action %u, recurrence %u, device %u, time %lld\n", s, e.Action,
           e.Recurrence, e.UpsIndex, static_cast<long long>(e.Time));
  }
  for (int s = 0; s < kMaxSensors; ++s)
    if (INI.Sensors[s].Name[0] != '\0')
      printf("Sensor %d: %s on device %u input %u\n", s, TEXT(INI.Sensors[s].Name),
             INI.Sensors[s].IndexUPS, INI.Sensors[s].IndexSensor);
}

}  // namespace

// Returns 2 when the directory or the configuration cannot be used, 4 when the language strings
// cannot be allocated, else 0. LoadIniFiles takes no path, so ProgramDirectory is set first.
int main(int argc, char** argv) {
  char dir[kProgramDirSize];
  if (argc > 1) {
    // A directory given on the command line, with or without its trailing '/'.
    char path[kProgramDirSize + 2];
    // The added "/x" gives the argument the form of a program path inside the directory, as
    // argv[0] has in the other branch.
    snprintf(path, sizeof path, "%s/x", argv[1]);
    if (GetProgramDirectory(path, dir, sizeof dir) != 0) {
      fprintf(stderr, "directory name too long\n");
      return 2;
    }
    CopyText(ProgramDirectory, sizeof ProgramDirectory, dir);
  } else if (SetOwnProgramDirectory(argv[0]) != 0) {
    fprintf(stderr, "program directory too long\n");
    return 2;
  }
  if (LoadIniFiles() != 0) {
    // No slash is put between the two parts, so ProgramDirectory is expected to end in one.
    fprintf(stderr, "%sdravel.ini cannot be opened\n", ProgramDirectory);
    return 2;
  }
  printf("Program directory: %s\n", ProgramDirectory);
  printf("System: %s, %s (language %u, event log %u, UDP port %u)\n", TEXT(INI.System.Name),
         TEXT(INI.System.Location), INI.System.Language, INI.System.EventLog, EffectivePort(INI));
  PrintDevices();
  PrintGroupsAndSchedules();
  if (AllocLanguageStrings() != 0) return 4;
  int rc = LoadLanguageStrings(kLangDaemon, INI.System.Language);
  // A language file that does not load is reported, and the dump still ends with status 0.
  if (rc != 0) {
    printf("Language file %02u: not loaded (%d)\n", INI.System.Language, rc);
  } else {
    printf("Language file %02u, version %s: daemon text 1 = \"%s\", status text 80 = \"%s\"\n",
           INI.System.Language, LanguageVersion, LangText(1), LangText(80));
  }
  FreeLanguageStrings();
  return 0;
}

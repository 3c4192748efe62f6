#include "ini/ini_reader.h"

#include <cstdio>
#include <cstring>

#include "ini/disk_stamp.h"
#include "ini/ini_image.h"
#include "ini/ini_keys.h"
#include "ini/ini_store.h"
#include "ini/schedule_codec.h"
#include "bounded_text.h"
#include "line_reader.h"
#include "prog_dir.h"

namespace {

constexpr size_t kLineChars = 298;
constexpr int kNoSection = 255;

int MatchSection(int kind, const char* name, size_t len) {
  int count = IniSectionCount(kind);
  for (int s = 0; s < count; ++s) {
    const char* slot = IniSectionName(kind, s);
    if (slot[0] != '\0' && strlen(slot) == len && memcmp(slot, name, len) == 0) return s;
  }
  return -1;
}

// The value after '=': an opening quote is skipped; the value ends at the next
// quote, else at the line feed, else at the end of what was read. A carriage
// return before the line feed stays part of an unquoted value.
void ExtractValue(const char* afterEquals, char* out, size_t outSize) {
  const char* start = afterEquals;
  if (*start == '"') ++start;
  const char* end = strchr(start, '"');
  if (end == nullptr) end = strchr(start, '\n');
  if (end == nullptr) end = start + strlen(start);
  size_t len = static_cast<size_t>(end - start);
  if (len > outSize - 1) len = outSize - 1;
  memcpy(out, start, len);
  out[len] = '\0';
}

int LoadFile(int kind, const char* name, int group = 0) {
  char path[kProgramDirSize + 32];
  if (ProgramFilePath(path, sizeof path, name) != 0) return 1;
  return ReadIniFile(INI, kind, path, group);
}

}  // namespace

int ReadIniFile(IniStructure& ini, int kind, const char* path, int group) {
  FILE* f = fopen(path, "r");
  if (f == nullptr) return 1;
  int section = kNoSection;
  char line[kLineChars + 2];
  char value[kLineChars + 2];
  while (ReadBoundedLine(f, line, kLineChars)) {
    unsigned char first = static_cast<unsigned char>(line[0]);
    if (first == 0 || first == 7 || first == '\n' || first == ' ' || first == ';') continue;
    if (first == '[') {
      const char* close = strchr(line + 1, ']');
      if (close == nullptr) continue;
      int s = MatchSection(kind, line + 1, static_cast<size_t>(close - (line + 1)));
      if (s >= 0) section = s;  // an unknown name keeps the current section
      continue;
    }
    if (section == kNoSection) continue;
    const char* eq = strchr(line, '=');
    if (eq == nullptr || eq == line) continue;
    int slot = IniKeySlot(kind, section, line, static_cast<size_t>(eq - line));
    if (slot < 0) continue;
    ExtractValue(eq + 1, value, sizeof value);
    SetIniValue(ini, kind, section, slot, group, value);
  }
  fclose(f);
  return 0;
}

int LoadDravelIni() {
  int rc = LoadFile(kIniDravel, "dravel.ini");
  // Earlier writers stored this word for an empty subject; it stands for none,
  // so such a file gets the subject made from the computer and the event.
  static const char kOldEmptySubject[] = "Dravel";
  char* subject = INI.EmailConfig.Subject;
  if (rc == 0 && FieldLength(subject, sizeof INI.EmailConfig.Subject) == sizeof kOldEmptySubject - 1 &&
      memcmp(subject, kOldEmptySubject, sizeof kOldEmptySubject - 1) == 0)
    memset(subject, 0, sizeof INI.EmailConfig.Subject);
  return rc;
}
int LoadJobsIni() { return LoadFile(kIniJobs, "jobs.ini"); }
int LoadJobsSTSIni() { return LoadFile(kIniJobsSTS, "jobsSTS.ini"); }
int LoadSensorIni() { return LoadFile(kIniSensor, "sensor.ini"); }
int LoadModularIni() { return LoadFile(kIniModular, "modular.ini"); }
int LoadJobsJQWIni() { return LoadFile(kIniJobsJQW, "jobsJQW.ini"); }
int LoadJobsKZDIni() { return LoadFile(kIniJobsKZD, "jobsKZD.ini"); }

int LoadGroupIniFiles() {
  int result = 0;
  for (int g = 0; g < kMaxGroups; ++g) {
    char name[32];
    snprintf(name, sizeof name, "group_%02d.ini", g);
    result = LoadFile(kIniGroup, name, g);
  }
  return result;
}

int LoadIniFiles(int options) {
  memset(&INI, 0, sizeof INI);
  if (LoadDravelIni() != 0) return 1;
  LoadJobsIni();
  LoadJobsSTSIni();
  LoadGroupIniFiles();
  LoadSensorIni();
  LoadModularIni();
  LoadJobsJQWIni();
  LoadJobsKZDIni();
  if (!(options & kIniKeepScheduleText)) DecodeSchedules(INI);
  StampIniFiles();
  return 0;
}

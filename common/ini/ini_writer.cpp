#include "ini/ini_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "atomic_file.h"
#include "bounded_text.h"
#include "ini/disk_stamp.h"
#include "ini/ini_image.h"
#include "ini/ini_keys.h"
#include "ini/ini_store.h"
#include "ini/schedule_codec.h"
#include "prog_dir.h"
#include "trace.h"

const char* const kIniFileHeader =
    "; This is file with configuration parameters for DRAVEL \n"
    "; Do not change any line !\n"
    "\n";

namespace {

constexpr const char* kDefaultSerialDevice = "AUTO";
constexpr uint16_t kDefaultEmailPort = 25;
constexpr uint8_t kDefaultEmailTimeout = 5;

// The file being written, so a failed save can name it.
char gCurrentFile[kProgramDirSize + 32] = "";

int OpenIniFile(AtomicFile* af, const char* name, mode_t maxMode) {
  char* path = gCurrentFile;
  if (ProgramFilePath(path, sizeof gCurrentFile, name) != 0) {
    CopyText(gCurrentFile, sizeof gCurrentFile, name);
    return ENAMETOOLONG;
  }
  int err = AtomicFileOpen(af, path, maxMode);
  if (err != 0) return err;
  AtomicPrintf(af, "%s", kIniFileHeader);
  return 0;
}

// The format has no escapes: the reader ends a quoted value at the next quote
// and a line at its line feed. A text is therefore written only up to the first
// of these, so the file reads back as written and a value can never spill into
// a key or section of its own.
size_t WritableLength(const char* text, size_t width) {
  size_t n = 0;
  while (n < width && text[n] != '\0' && text[n] != '"' && text[n] != '\n') ++n;
  return n;
}

void WriteKey(AtomicFile* af, IniStructure& ini, int kind, int section, int group, int slot) {
  IniField field{};
  if (!GetIniField(ini, kind, section, slot, group, &field)) return;
  const char* name = IniSectionKeys(kind, section).keys[slot].name;
  if (field.isText) {
    const char* text = reinterpret_cast<const char*>(field.data);
    size_t len = WritableLength(text, field.width);
    AtomicPrintf(af, "%s=\"%.*s\"\n", name, static_cast<int>(len), text);
    return;
  }
  unsigned value = field.data[0];
  if (field.width == 2) {
    uint16_t w = 0;
    memcpy(&w, field.data, sizeof w);
    value = w;
  }
  AtomicPrintf(af, "%s=%u\n", name, value);
}

// A section: its header with the printed name, the keys of the record that
// section (an index of the name tables) selects, in table order, and an empty
// line.
void WriteSection(AtomicFile* af, IniStructure& ini, int kind, int section, const char* name,
                  int group = 0) {
  AtomicPrintf(af, "[%s]\n", name);
  int keys = IniSectionKeys(kind, section).count;
  for (int slot = 0; slot < keys; ++slot)
    WriteKey(af, ini, kind, section, group, slot);
  AtomicPrintf(af, "\n");
}

// Numbered families of dravel.ini: a record is written when its first text (the
// name, for schedules the Data text) is not empty, numbered by a running count.
struct DravelFamily {
  int firstSection;
  int records;
  const char* (*firstText)(const IniStructure&, int);
};
const DravelFamily kDravelFamilies[] = {
    {kSecEmail0, kMaxRecipients,
     [](const IniStructure& i, int r) { return i.EmailRecipients[r].Name; }},
    {kSecSMS0, kMaxRecipients,
     [](const IniStructure& i, int r) { return i.SmsRecipients[r].Name; }},
    {kSecSchedule0, kMaxSchedules,
     [](const IniStructure& i, int r) { return i.Schedules[r].Data; }},
    {kSecMess0, kMaxRecipients,
     [](const IniStructure& i, int r) { return i.MessRecipients[r].Name; }},
    {kSecUPS0, kMaxDevices, [](const IniStructure& i, int r) { return i.Ups[r].Name; }},
};

// Files that hold every record by slot: the job files, sensor.ini, modular.ini.
int WriteRecordFile(const char* name, int kind, int records) {
  AtomicFile af{};
  int err = OpenIniFile(&af, name, kModeSecret);
  if (err != 0) return err;
  for (int r = 0; r < records; ++r) WriteSection(&af, INI, kind, r, IniSectionName(kind, r));
  return AtomicFileCommit(&af);
}

int WriteGroupFile(const char* name, int g) {
  AtomicFile af{};
  int err = OpenIniFile(&af, name, kModeSecret);
  if (err != 0) return err;
  GroupConfig& group = INI.Groups[g];
  WriteSection(&af, INI, kIniGroup, kSecCommon, IniSectionName(kIniGroup, kSecCommon), g);

  // Members without gaps: the keys count the lines written, not the entries.
  AtomicPrintf(&af, "[%s]\n", IniSectionName(kIniGroup, kSecGroupUPS));
  IniKeyList memberKeys = IniSectionKeys(kIniGroup, kSecGroupUPS);
  int written = 0;
  for (int m = 0; m < kGroupMembers && written < memberKeys.count; ++m) {
    if (group.Members[m] == 0) continue;
    AtomicPrintf(&af, "%s=%u\n", memberKeys.keys[written++].name,
                 static_cast<unsigned>(group.Members[m]));
  }
  AtomicPrintf(&af, "\n");

  int events = 0;
  for (int e = 0; e < kGroupEvents; ++e) {
    if (group.Events[e].Type[0] == 0) continue;
    WriteSection(&af, INI, kIniGroup, kSecEvent0 + e,
                 IniSectionName(kIniGroup, kSecEvent0 + events), g);
    ++events;
  }
  return AtomicFileCommit(&af);
}

void GroupFileName(char* out, size_t size, int n) {
  snprintf(out, size, "group_%02u.ini", static_cast<unsigned>(n));
}

}  // namespace

int SaveDravelINI() {
  AtomicFile af{};
  int err = OpenIniFile(&af, "dravel.ini", kModeSecret);
  if (err != 0) return err;
  IniStructure& ini = INI;
  if (ini.Serial.Device[0] == '\0')
    StoreField(ini.Serial.Device, sizeof ini.Serial.Device, kDefaultSerialDevice);
  if (ini.EmailConfig.Port == 0) ini.EmailConfig.Port = kDefaultEmailPort;
  if (ini.EmailConfig.Timeout == 0) ini.EmailConfig.Timeout = kDefaultEmailTimeout;

  for (int s = kSecSystem; s <= kSecModemConfig; ++s)
    WriteSection(&af, ini, kIniDravel, s, IniSectionName(kIniDravel, s));
  for (const DravelFamily& family : kDravelFamilies) {
    int written = 0;
    for (int r = 0; r < family.records; ++r) {
      if (family.firstText(ini, r)[0] == '\0') continue;
      WriteSection(&af, ini, kIniDravel, family.firstSection + r,
                   IniSectionName(kIniDravel, family.firstSection + written));
      ++written;
    }
  }
  WriteSection(&af, ini, kIniDravel, kSecMessConfig, IniSectionName(kIniDravel, kSecMessConfig));
  return AtomicFileCommit(&af);
}

int SaveJobsINI() { return WriteRecordFile("jobs.ini", kIniJobs, kJobsUps); }
int SaveJobsSTSINI() { return WriteRecordFile("jobsSTS.ini", kIniJobsSTS, kJobsSTS); }
int SaveJobsJQWINI() { return WriteRecordFile("jobsJQW.ini", kIniJobsJQW, kJobsJQW); }
int SaveJobsKZDINI() { return WriteRecordFile("jobsKZD.ini", kIniJobsKZD, kJobsKZD); }
int SaveSensorINI() { return WriteRecordFile("sensor.ini", kIniSensor, kMaxSensors); }
int SaveModularINI() { return WriteRecordFile("modular.ini", kIniModular, kMaxModular); }

int SaveGroupsINI() {
  char name[32];
  int files = 0;
  for (int g = 0; g < kMaxGroups; ++g) {
    if (INI.Groups[g].Name[0] == '\0') continue;
    GroupFileName(name, sizeof name, files);
    int err = WriteGroupFile(name, g);
    if (err != 0) return err;
    ++files;
  }
  // Files of groups that no longer exist would be loaded again; a file that
  // cannot be removed is no error.
  for (int n = files; n < kMaxGroups; ++n) {
    char path[kProgramDirSize + 32];
    GroupFileName(name, sizeof name, n);
    if (ProgramFilePath(path, sizeof path, name) == 0) unlink(path);
  }
  return 0;
}

const char* IniSaveFailedFile() { return gCurrentFile; }

int SaveAllINI(int options) {
  gCurrentFile[0] = '\0';
  if (!(options & kSaveKeepScheduleText)) EncodeSchedules(INI);
  struct Step {
    int (*write)();
    const char* failText;
  };
  static const Step kSteps[] = {
      {SaveDravelINI, "\n\rSaveDravelINI fail "},   {SaveJobsINI, "\n\rSaveJobsINI fail "},
      {SaveJobsSTSINI, "\n\rSaveJobsSTSINI fail "}, {SaveGroupsINI, "\n\rSaveGroupsINI fail "},
      {SaveSensorINI, "\n\rSaveSensorINI fail "},   {SaveModularINI, "\n\rSaveModularINI fail "},
      {SaveJobsJQWINI, "\n\rSaveJobsJQWINI fail "}, {SaveJobsKZDINI, "\n\rSaveJobsKZDINI fail "},
  };
  // What is on disk now is ours (a failed step left its file as it was).
  for (const Step& step : kSteps) {
    int err = step.write();
    if (err != 0) {
      DebugMessage(step.failText);
      StampIniFiles();
      return err;
    }
  }
  StampIniFiles();
  return 0;
}

#include "ini/ini_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bounded_text.h"
#include "file_test_helpers.h"
#include "ini/disk_stamp.h"
#include "ini/ini_image.h"
#include "ini/ini_keys.h"
#include "ini/ini_reader.h"
#include "ini/ini_store.h"
#include "prog_dir.h"
#include "testing/test_support.h"
#include "trace.h"

namespace {

const char* const kFamily[] = {"dravel.ini", "jobs.ini",    "jobsSTS.ini", "group_00.ini",
                               "sensor.ini", "modular.ini", "jobsJQW.ini", "jobsKZD.ini"};

std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(KV_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Field(const char* field, size_t width) {
  return std::string(field, FieldLength(field, width));
}
#define F(x) Field((x), sizeof(x))
#define SET(field, text) StoreField((field), sizeof(field), (text))

// Text of one section of a file, from its header up to the next header.
std::string Section(const std::string& file, const std::string& name) {
  size_t at = file.find("[" + name + "]\n");
  if (at == std::string::npos) return "";
  size_t end = file.find("\n[", at + 1);
  return file.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Works on a copy of the image: the tests change INI freely.
std::unique_ptr<IniStructure> Snapshot() {
  std::unique_ptr<IniStructure> copy(new IniStructure);
  memcpy(copy.get(), &INI, sizeof INI);
  return copy;
}

bool SameImage(const IniStructure& a, const IniStructure& b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

TEST(IniWriter, SampleFamilyRoundTripsAndMatchesTheGoldenFiles) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(), 0);
  auto loaded = Snapshot();

  ASSERT_EQ(SaveAllINI(), 0);
  EXPECT_TRUE(SameImage(INI, *loaded)) << "the sample needs no defaults";
  std::set<std::string> expected(std::begin(kFamily), std::end(kFamily));
  EXPECT_EQ(DirectoryNames(dir.path()), expected) << "no temporary file is left behind";
  for (const char* name : kFamily) EXPECT_EQ(dir.Read(name), ReadGolden(name)) << name;

  ASSERT_EQ(LoadIniFiles(), 0);
  EXPECT_TRUE(SameImage(INI, *loaded)) << "written and read again gives the same image";
}

// A load notes the files as they are; a file written over, removed or newly
// there since is named; a save notes what it wrote.
TEST(IniWriter, FilesChangedOnDiskSinceTheLoadAreNamed) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(), 0);
  char name[32];
  EXPECT_FALSE(IniFileChangedOnDisk(name, sizeof name));
  const struct {
    const char* file;
    void (*change)(TempProgramDir&, const char*);
  } cases[] = {
      {"jobs.ini", [](TempProgramDir& d, const char* f) { d.Write(f, d.Read(f) + ";\n"); }},
      {"group_03.ini", [](TempProgramDir& d, const char* f) { d.Write(f, "[Group]\n"); }},
      {"sensor.ini", [](TempProgramDir& d, const char* f) { unlink(d.file(f).c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    c.change(dir, c.file);
    ASSERT_TRUE(IniFileChangedOnDisk(name, sizeof name));
    EXPECT_STREQ(name, c.file);
    StampIniFiles();
  }
  ASSERT_EQ(SaveAllINI(), 0);
  EXPECT_FALSE(IniFileChangedOnDisk(name, sizeof name));
}

TEST(IniWriter, DefaultsForEmptyValues) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(), 0);
  SET(INI.Serial.Device, "");
  INI.EmailConfig.Port = 0;
  INI.EmailConfig.Timeout = 0;
  SET(INI.EmailConfig.Subject, "");
  ASSERT_EQ(SaveDravelINI(), 0);

  std::string file = dir.Read("dravel.ini");
  EXPECT_NE(Section(file, "Serial").find("\nDevice=\"AUTO\"\n"), std::string::npos);
  std::string mail = Section(file, "EmailConfig");
  EXPECT_NE(mail.find("\nPort=25\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("\nTimeout=5\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("\nSubject=\"\"\n"), std::string::npos) << mail;
  // The image takes the three defaults, the subject stays empty.
  EXPECT_EQ(F(INI.Serial.Device), "AUTO");
  EXPECT_EQ(INI.EmailConfig.Port, 25);
  EXPECT_EQ(INI.EmailConfig.Timeout, 5);
  EXPECT_EQ(F(INI.EmailConfig.Subject), "");

  // Earlier writers stored "Dravel" for an empty subject: such a file reads as
  // none; any other subject is kept as written.
  for (const char* stored : {"Dravel", "Dravel alarm"}) {
    std::string old = dir.Read("dravel.ini");
    const size_t at = old.find("\nSubject=\"\"\n");
    ASSERT_NE(at, std::string::npos);
    old.replace(at, 12, std::string("\nSubject=\"") + stored + "\"\n");
    dir.Write("dravel.ini", old);
    ASSERT_EQ(LoadIniFiles(), 0);
    EXPECT_EQ(F(INI.EmailConfig.Subject), stored == std::string("Dravel") ? "" : stored);
    SET(INI.EmailConfig.Subject, "");
    ASSERT_EQ(SaveDravelINI(), 0);
  }
}

TEST(IniWriter, NumberedSectionsCountWithoutGaps) {
  TempProgramDir dir;
  dir.CopySample();
  for (const char* old : {"group_01.ini", "group_02.ini", "group_03.ini"})
    dir.Write(old, "[Common]\nName=\"old\"\n");
  ASSERT_EQ(LoadIniFiles(), 0);
  ASSERT_EQ(F(INI.Groups[3].Name), "old");

  memset(INI.Ups, 0, sizeof INI.Ups);
  SET(INI.Ups[0].Name, "first");
  SET(INI.Ups[2].Name, "third");
  INI.Ups[2].Address = 7;
  memset(INI.EmailRecipients, 0, sizeof INI.EmailRecipients);
  SET(INI.EmailRecipients[3].Name, "only");
  memset(INI.Schedules, 0, sizeof INI.Schedules);
  INI.Schedules[4].Action = 2;
  INI.Schedules[4].Time = 0x10;
  INI.Schedules[9].Action = 5;
  // Groups in slots 1 and 4 become group_00.ini and group_01.ini.
  memset(INI.Groups, 0, sizeof INI.Groups);
  GroupConfig& g1 = INI.Groups[1];
  SET(g1.Name, "G1");
  const uint16_t members[kGroupMembers] = {0, 7, 0, 2, 0, 0, 0, 0};
  memcpy(g1.Members, members, sizeof members);
  g1.Events[2].Type[0] = 11;
  g1.Events[3].Type[1] = 5;  // Type1 0: not written
  g1.Events[9].Type[0] = 12;
  SET(g1.Events[9].Job.Message, "second event");
  SET(INI.Groups[4].Name, "G4");

  ASSERT_EQ(SaveAllINI(), 0);
  std::string dravel = dir.Read("dravel.ini");
  EXPECT_NE(Section(dravel, "UPS_00").find("Name=\"first\""), std::string::npos);
  EXPECT_NE(
      Section(dravel, "UPS_01")
          .find("Name=\"third\"\nType=\"\"\nSerial=\"\"\nConnection=0\nPort=\"\"\nAddress=7\n"),
      std::string::npos);
  EXPECT_EQ(Section(dravel, "UPS_02"), "");
  EXPECT_EQ(Section(dravel, "Email_00"), "[Email_00]\nName=\"only\"\nEmailAddress=\"\"\n\n");
  EXPECT_EQ(Section(dravel, "Email_01"), "");
  EXPECT_EQ(Section(dravel, "Schedule_00"), "[Schedule_00]\nData=\"000000100000020000\"\n\n");
  EXPECT_EQ(Section(dravel, "Schedule_01"), "[Schedule_01]\nData=\"000000000000050000\"\n\n");
  EXPECT_EQ(Section(dravel, "Schedule_02"), "");

  EXPECT_EQ(dir.Read("group_00.ini").find(kIniFileHeader), 0u);
  std::string group0 = dir.Read("group_00.ini");
  EXPECT_NE(group0.find("[Common]\nName=\"G1\"\n"), std::string::npos);
  EXPECT_EQ(Section(group0, "UPS"), "[UPS]\nUPS_00=7\nUPS_01=2\n\n");
  EXPECT_NE(Section(group0, "Event_00").find("\nType1=11\n"), std::string::npos);
  EXPECT_NE(Section(group0, "Event_01").find("\nMessage=\"second event\"\nFileParameter=\"\"\n\n"),
            std::string::npos);
  EXPECT_EQ(Section(group0, "Event_02"), "");
  EXPECT_EQ(Section(dir.Read("group_01.ini"), "UPS"), "[UPS]\n\n") << "a group without members";
  EXPECT_NE(dir.Read("group_01.ini").find("Name=\"G4\""), std::string::npos);
  EXPECT_FALSE(dir.Exists("group_02.ini"));
  EXPECT_FALSE(dir.Exists("group_03.ini"));

  ASSERT_EQ(LoadIniFiles(), 0);
  EXPECT_EQ(F(INI.Ups[1].Name), "third");
  EXPECT_EQ(F(INI.EmailRecipients[0].Name), "only");
  EXPECT_EQ(INI.Schedules[1].Action, 5);
  EXPECT_EQ(F(INI.Groups[1].Name), "G4");
  EXPECT_EQ(INI.Groups[0].Members[1], 2);
  EXPECT_EQ(F(INI.Groups[0].Events[1].Job.Message), "second event");
  EXPECT_EQ(F(INI.Groups[2].Name), "");
}

TEST(IniWriter, WithoutDevicesMessConfigFollowsTheMessageSections) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(), 0);
  memset(INI.Ups, 0, sizeof INI.Ups);
  ASSERT_EQ(SaveDravelINI(), 0);
  std::string dravel = dir.Read("dravel.ini");
  EXPECT_NE(dravel.find("[Mess_00]\nName=\"admin\"\n\n[MessConfig]\nType=0\n\n"),
            std::string::npos);
  EXPECT_EQ(dravel.size() - dravel.rfind("[MessConfig]"), strlen("[MessConfig]\nType=0\n\n"));
}

TEST(IniWriter, SlotFilesHoldEveryRecordEvenWhenEmpty) {
  TempProgramDir dir;
  memset(&INI, 0, sizeof INI);
  ASSERT_EQ(SaveAllINI(), 0);
  struct Case {
    const char* file;
    const char* section;
    int count;
  } cases[] = {{"jobs.ini", "[Job_", 30},      {"jobsSTS.ini", "[Job_", 32},
               {"jobsJQW.ini", "[Job_", 12},   {"jobsKZD.ini", "[Job_", 36},
               {"sensor.ini", "[Sensor_", 32}, {"modular.ini", "[Mod_", 10}};
  for (const Case& c : cases) {
    std::string text = dir.Read(c.file);
    EXPECT_EQ(text.find(kIniFileHeader), 0u) << c.file;
    EXPECT_EQ(CountOf(text, c.section), c.count) << c.file;
  }
  std::string job = Section(dir.Read("jobsJQW.ini"), "Job_11");
  EXPECT_EQ(CountOf(job, "=0\n"), 23) << job;
  EXPECT_EQ(CountOf(job, "=\"\"\n"), 3) << job;
  EXPECT_FALSE(dir.Exists("group_00.ini"));
  // Nothing named in dravel.ini: only the fixed sections.
  EXPECT_EQ(CountOf(dir.Read("dravel.ini"), "["), 7);
}

TEST(IniWriter, TextsTheFormatCannotCarryAreCutWhereTheReaderStops) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(), 0);
  SET(INI.System.Name, "Room \"A\" east");
  SET(INI.EmailConfig.Password, "kept");
  SET(INI.EmailConfig.Name, "x\nAllowed=1\n[Mess_05]");  // Allowed comes before Name
  ASSERT_EQ(INI.EmailConfig.Allowed, 0);
  std::string full(sizeof INI.System.Contact, 'c');  // fills the field, no terminator
  memcpy(INI.System.Contact, full.data(), full.size());
  ASSERT_EQ(SaveDravelINI(), 0);

  std::string dravel = dir.Read("dravel.ini");
  EXPECT_NE(dravel.find("\nName=\"Room \"\n"), std::string::npos);
  EXPECT_NE(dravel.find("\nContact=\"" + full + "\"\n"), std::string::npos);
  EXPECT_EQ(dravel.find("Allowed=1"), std::string::npos);
  EXPECT_EQ(dravel.find("[Mess_05]"), std::string::npos);
  ASSERT_EQ(LoadIniFiles(), 0);
  EXPECT_EQ(F(INI.System.Name), "Room ");
  EXPECT_EQ(F(INI.System.Contact), full);
  EXPECT_EQ(F(INI.EmailConfig.Name), "x");
  EXPECT_EQ(INI.EmailConfig.Allowed, 0);
  EXPECT_EQ(F(INI.EmailConfig.Password), "kept");
  EXPECT_EQ(F(INI.System.Location), "Building 2, basement") << "the next key is intact";
}

TEST(IniWriter, WizardSaveWritesTheScheduleTextsAsLoaded) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(kIniKeepScheduleText), 0);
  SET(INI.Schedules[0].Data, "5f5e10000000030200");  // as a hand-edited file may hold it
  ASSERT_EQ(SaveAllINI(kSaveKeepScheduleText), 0);
  EXPECT_NE(dir.Read("dravel.ini").find("Data=\"5f5e10000000030200\""), std::string::npos);
  ASSERT_EQ(LoadIniFiles(), 0);
  ASSERT_EQ(SaveAllINI(), 0);
  EXPECT_NE(dir.Read("dravel.ini").find("Data=\"5F5E10000000030200\""), std::string::npos);
}

// Calls visit(kind, section, slot, group, key name) for every key of every
// section that has a record in the image.
template <typename Visit>
void ForEveryField(Visit visit) {
  for (int kind = 0; kind < kIniKindCount; ++kind) {
    int groups = kind == kIniGroup ? kMaxGroups : 1;
    for (int g = 0; g < groups; ++g)
      for (int s = 0; s < IniSectionCount(kind); ++s) {
        IniKeyList keys = IniSectionKeys(kind, s);
        for (int k = 0; k < keys.count; ++k) visit(kind, s, k, g, keys.keys[k].name);
      }
  }
}

std::string FieldBytes(const IniField& field) {
  return std::string(reinterpret_cast<const char*>(field.data), field.width);
}

// A distinct value in every field, each as wide as its field allows, so that two
// keys sharing a field, a key without one or a field cut short all show.
TEST(IniWriter, EveryFieldSurvivesSaveAndLoad) {
  TempProgramDir dir;
  memset(&INI, 0, sizeof INI);
  std::vector<std::string> written;  // in visiting order, as the store kept it
  ForEveryField([&](int kind, int s, int k, int g, const char*) {
    IniField field{};
    if (!GetIniField(INI, kind, s, k, g, &field)) return;
    size_t n = written.size() + 1;
    std::string value;
    if (field.isText) {
      value = std::to_string(n) + "-";
      while (value.size() < field.width) value += static_cast<char>('a' + (n + value.size()) % 26);
    } else {
      value = std::to_string(field.width == 1 ? 1 + n % 255 : 256 + n % 65000);
    }
    SetIniValue(INI, kind, s, k, g, value.c_str());  // the store's own rules apply
    written.push_back(FieldBytes(field));
  });
  ASSERT_GT(written.size(), 1000u);

  auto expectWritten = [&](const char* when) {
    size_t i = 0;
    ForEveryField([&](int kind, int s, int k, int g, const char* name) {
      IniField field{};
      if (!GetIniField(INI, kind, s, k, g, &field)) return;
      ASSERT_LT(i, written.size());
      EXPECT_EQ(FieldBytes(field), written[i++])
          << when << ": file kind " << kind << " group " << g << " ["
          << IniSectionName(kind, s) << "] " << name;
    });
  };
  expectWritten("filled");  // no later key overwrote an earlier one
  auto filled = Snapshot();
  ASSERT_EQ(SaveAllINI(kSaveKeepScheduleText), 0);
  ASSERT_EQ(LoadIniFiles(kIniKeepScheduleText), 0);
  expectWritten("loaded");
  EXPECT_TRUE(SameImage(INI, *filled));
}

// Changes one value of every file, so that a rewritten file can be told apart.
void ChangeEveryFile() {
  for (char* field :
       {INI.System.Name, INI.Jobs[0].Message, INI.JobsSTS[0].Message, INI.Groups[0].Name,
        INI.Sensors[0].Name, INI.Modular[0].Name, INI.JobsJQW[0].Message, INI.JobsKZD[0].Message})
    StoreField(field, 32, "changed here");
}

// A failing file stops the sequence: the files before it are rewritten, it and
// the files after it keep their content, and the writer's trace is given.
TEST(IniWriter, FirstFailureStopsTheSequence) {
  struct Case {
    int failing;
    const char* trace;
  } cases[] = {{0, "\n\rSaveDravelINI fail "},
               {1, "\n\rSaveJobsINI fail "},
               {3, "\n\rSaveGroupsINI fail "},
               {5, "\n\rSaveModularINI fail "},
               {7, "\n\rSaveJobsKZDINI fail "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kFamily[c.failing]);
    TempProgramDir dir;
    dir.CopySample();
    ASSERT_EQ(LoadIniFiles(), 0);
    std::vector<std::string> before;
    for (const char* name : kFamily) before.push_back(dir.Read(name));
    ChangeEveryFile();
    // A directory in place of the file: a real failure even for root.
    std::string failing = dir.file(kFamily[c.failing]);
    ASSERT_EQ(unlink(failing.c_str()), 0);
    ASSERT_EQ(mkdir(failing.c_str(), 0755), 0);

    DM = 1;
    testing::internal::CaptureStdout();
    int result = SaveAllINI();
    std::string trace = testing::internal::GetCapturedStdout();
    DM = 0;
    EXPECT_EQ(result, EISDIR);
    EXPECT_EQ(trace, c.trace);
    for (int i = 0; i < 8; ++i) {
      if (i == c.failing) continue;
      bool rewritten = dir.Read(kFamily[i]).find("changed here") != std::string::npos;
      EXPECT_EQ(rewritten, i < c.failing) << kFamily[i];
      if (i > c.failing) {
        EXPECT_EQ(dir.Read(kFamily[i]), before[static_cast<size_t>(i)]) << kFamily[i];
      }
    }
    EXPECT_EQ(DirectoryNames(dir.path()).size(), 8u) << "no temporary file is left behind";
  }
}

TEST(IniWriter, UnwritableDirectoryReturnsTheErrorNumber) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(), 0);
  // A program directory below a regular file cannot hold any file.
  dir.Write("plain", "keep");
  std::string below = dir.path() + "plain/";
  ASSERT_LT(below.size(), sizeof ProgramDirectory);
  CopyText(ProgramDirectory, sizeof ProgramDirectory, below.c_str());
  EXPECT_EQ(SaveAllINI(), ENOTDIR);
  EXPECT_EQ(dir.Read("plain"), "keep");
}

// A disk that fills up while a file is written: the old file stays whole and
// the error comes back, for the first file and for a later one.
TEST(IniWriter, FailedWriteKeepsTheOldFiles) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(), 0);
  ChangeEveryFile();
  std::vector<std::string> before;
  for (const char* name : kFamily) before.push_back(dir.Read(name));

  EXPECT_EQ(RunWithFileSizeLimit(1000, [] { return SaveAllINI(); }), EFBIG);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(dir.Read(kFamily[i]), before[i]) << kFamily[i];
  EXPECT_EQ(DirectoryNames(dir.path()).size(), 8u);

  // dravel.ini (about 2 KiB) fits, jobs.ini (about 10 KiB) does not.
  EXPECT_EQ(RunWithFileSizeLimit(4000, [] { return SaveAllINI(); }), EFBIG);
  EXPECT_NE(dir.Read("dravel.ini"), before[0]);
  for (size_t i = 1; i < 8; ++i) EXPECT_EQ(dir.Read(kFamily[i]), before[i]) << kFamily[i];
  EXPECT_EQ(DirectoryNames(dir.path()).size(), 8u);
}

TEST(IniWriter, FileModesOwnersAndLinks) {
  // Saved under umask 000: still no file that others may read or write (the
  // e-mail password, the programs root runs).
  mode_t mask = umask(0);
  TempProgramDir dir;
  memset(&INI, 0, sizeof INI);
  int saved = SaveAllINI();
  umask(mask);
  ASSERT_EQ(saved, 0);
  for (const char* name : kFamily) {
    if (!dir.Exists(name)) continue;  // no group: no group file
    EXPECT_EQ(FileMode(dir.file(name)), 0640u) << name;
  }

  // An existing file keeps its mode, never more than 0640.
  ASSERT_EQ(chmod(dir.file("dravel.ini").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.file("jobs.ini").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.file("sensor.ini").c_str(), 0600), 0);
  ASSERT_EQ(SaveAllINI(), 0);
  EXPECT_EQ(FileMode(dir.file("dravel.ini")), 0640u);
  EXPECT_EQ(FileMode(dir.file("jobs.ini")), 0640u);
  EXPECT_EQ(FileMode(dir.file("sensor.ini")), 0600u);

  if (geteuid() == 0) {  // only root can hand a file to another owner
    ASSERT_EQ(chown(dir.file("dravel.ini").c_str(), 4321, 4322), 0);
    ASSERT_EQ(SaveAllINI(), 0);
    struct stat st {};
    ASSERT_EQ(stat(dir.file("dravel.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }

  // A link at a file's name is replaced by the file; where it pointed stays
  // as it was.
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  ASSERT_EQ(rename(dir.file("modular.ini").c_str(), dir.file("real/modular.ini").c_str()), 0);
  ASSERT_EQ(symlink("real/modular.ini", dir.file("modular.ini").c_str()), 0);
  const std::string linked = dir.Read("real/modular.ini");
  SET(INI.Modular[0].Name, "linked");
  ASSERT_EQ(SaveAllINI(), 0);
  struct stat st {};
  ASSERT_EQ(lstat(dir.file("modular.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_NE(dir.Read("modular.ini").find("Name=\"linked\""), std::string::npos);
  EXPECT_EQ(dir.Read("real/modular.ini"), linked);
}

}  // namespace

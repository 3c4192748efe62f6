// The jobs page's families, event classes, selected job and typed numbers.
#include <sys/stat.h>
#include <unistd.h>

#include "ini/ini_image.h"
#include "jobs_page.h"
#include "lang.h"
#include "script_check.h"
#include "core_fixture.h"
#include "text_numbers.h"

#include <cstring>

namespace {

// Checks how the jobs page derives its choices from the device records in INI1 and how it stores
// what is typed there. JobFamilyEntries turns the device types into text numbers. LangText of such
// a number is then the key by which JobTableOfDeviceType finds a family's event rows and
// SelectedJob finds a record. The last test writes script files into the fixture's directory and
// compares the note and state reported for each. INI1 is shared program state, so a test that
// depends on its device records clears them first.
class TalquistJobFamilies : public StartedConfigurator {};

TEST_F(TalquistJobFamilies, FamiliesFollowTheDevicesInUse) {
  std::memset(INI1.Ups, 0, sizeof INI1.Ups);
  EXPECT_TRUE(JobFamilyEntries(INI1).empty());
  std::strcpy(INI1.Ups[0].Name, "odd");
  std::strcpy(INI1.Ups[0].Type, "nothing we know");
  EXPECT_TRUE(JobFamilyEntries(INI1).empty());
  std::strcpy(INI1.Ups[1].Name, "cab");
  std::strcpy(INI1.Ups[1].Type, "VARKO51201XX");
  // One cabinet type yields two entries, 346 and 299, while the unknown type in slot 0 still adds
  // none.
  EXPECT_EQ(JobFamilyEntries(INI1), (std::vector<int>{346, 299}));
  std::strcpy(INI1.Ups[2].Name, "kzd");
  std::strcpy(INI1.Ups[2].Type, "VARKO41201XX");
  std::strcpy(INI1.Ups[3].Name, "ups");
  std::strcpy(INI1.Ups[3].Type, "PLOXA19601XX");
  // The order is fixed by family, not by slot: the cabinet sits in slot 1, before the other two,
  // yet its entries come last.
  EXPECT_EQ(JobFamilyEntries(INI1), (std::vector<int>{345, 396, 346, 299}));
}

TEST_F(TalquistJobFamilies, EventClasses) {
  const JobFamily ups = JobTableOfDeviceType(LangText(345));
  const JobFamily sts = JobTableOfDeviceType(LangText(395));
  const JobFamily jqw = JobTableOfDeviceType(LangText(299));
  std::vector<int> shutdownRows;
  for (int row = 0; row < ups.events; ++row) {
    if (JobShutdownCapable(ups, row)) shutdownRows.push_back(row);
  }
  EXPECT_EQ(shutdownRows, (std::vector<int>{0, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23, 25, 26, 28}));
  for (int row = 0; row < sts.events; ++row) EXPECT_FALSE(JobShutdownCapable(sts, row));
  EXPECT_FALSE(JobRepeatable(ups, 1));
  EXPECT_TRUE(JobRepeatable(ups, 2));
  EXPECT_FALSE(JobRepeatable(sts, 24 + 2));
  EXPECT_EQ(JobEventText(sts, 0), 398);
  EXPECT_EQ(JobEventText(sts, 23), 421);
  // The texts of this family are not one run: rows 0 to 23 count up from 398, then row 24 starts
  // again at 384, so row 31 gives 384 + 7 = 391.
  EXPECT_EQ(JobEventText(sts, 24), 384);
  EXPECT_EQ(JobEventText(sts, 31), 391);
  EXPECT_EQ(JobEventText(jqw, 11), 454);
  EXPECT_EQ(JobEventText(jqw, 12), 0);
}

TEST_F(TalquistJobFamilies, SelectedJobIsInTheFamilysTable) {
  // Addresses are compared, so the result must be the record inside INI1 itself and not a copy.
  EXPECT_EQ(SelectedJob(INI1, LangText(396), 35), &INI1.JobsKZD[35]);
  EXPECT_EQ(SelectedJob(INI1, LangText(396), 36), nullptr);
  EXPECT_EQ(SelectedJob(INI1, LangText(346), 29), &INI1.Jobs[29]);
  EXPECT_EQ(SelectedJob(INI1, LangText(299), 12), nullptr);
  EXPECT_EQ(SelectedJob(INI1, nullptr, 0), nullptr);
  EXPECT_EQ(SelectedJob(INI1, LangText(345), -1), nullptr);
}

TEST_F(TalquistJobFamilies, TypedNumbersInFullWidth) {
  struct Case {
    const char* text;
    int result;
    unsigned short stored;
  } cases[] = {
      {"", 0, 0}, {"65535", 0, 65535}, {"70000", kTextOutOfRange, 7}, {"65536", kTextOutOfRange, 7},
      {"-5", kTextOutOfRange, 7}, {"abc", kTextOutOfRange, 7}, {"12", 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting each case at 7 shows that a refusal leaves the field alone. Cut to 16 bits, 65536
    // would have stored 0 and 70000 would have stored 4464.
    unsigned short field = 7;
    EXPECT_EQ(StoreJobNumber(&field, c.text), c.result);
    EXPECT_EQ(field, c.stored);
  }
}

}  // namespace

// The jobs page's note says where the shutdown script is and whether the
// daemon can start it, by the daemon's own check.
TEST_F(TalquistJobFamilies, ShutdownScriptNoteSaysWhetherItCanRun) {
  // ShutdownScriptNote is given no path, so it has to arrive at this same one by itself.
  const std::string path = dir.file("ups_shut.scr");
  const struct {
    const char* what;
    const char* body;  // nullptr: no script
    mode_t mode;
    std::string note;
    int state;
  } cases[] = {
      {"missing", nullptr, 0,
       "Shutdown script " + path + ": missing. Until it exists, no UPS is switched off and the computer is not shut down.",
       kScriptMissing},
      {"CRLF", "#!/bin/sh\r\nexit 0\r\n", 0750,
       "Shutdown script " + path +
           " cannot be started: its first line ends in a CR (line ends of another system). Until it can, no UPS is "
           "switched off.",
       kScriptCrInFirstLine},
      {"no interpreter", "#!/bin/no-such-shell\nexit 0\n", 0750,
       "Shutdown script " + path +
           " cannot be started: its interpreter /bin/no-such-shell cannot be run: No such file or directory. Until it "
           "can, no UPS is switched off.",
       kScriptNoInterpreter},
      {"not executable", "#!/bin/sh\nexit 0\n", 0640,
       "Shutdown script " + path + " cannot be started: Permission denied. Until it can, no UPS is switched off.",
       kScriptNotStartable},
      {"ready", "#!/bin/sh\nexit 0\n", 0750, "Shutdown script " + path + ": ready.", kScriptReady},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without a script, so neither text nor mode carries over from the one
    // before. On the first pass there may be nothing to remove, which does no harm.
    unlink(path.c_str());
    if (c.body != nullptr) {
      dir.Write("ups_shut.scr", c.body);
      // The mode is set explicitly because the umask can trim the mode a file is created with.
      // With 0640 no execute bit is set, so starting the script is denied even to root.
      chmod(path.c_str(), c.mode);
    }
    char note[512];
    EXPECT_EQ(ShutdownScriptNote(note, sizeof note), c.state);
    EXPECT_EQ(std::string(note), c.note);
  }
}

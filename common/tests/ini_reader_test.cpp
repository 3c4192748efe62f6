/*
 * Writes small INI files into a temporary program directory, loads them with LoadIniFiles and
 * checks the global image INI. The cases cover which lines count as sections and keys, how texts
 * are cut to their fields, how numbers wrap or stop at a letter, and which jobs may keep a
 * shutdown. Each load clears the image first, so results do not carry over from one case to the
 * next. The last two tests leave files aside and call the decoding of device types and schedule
 * texts directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "bounded_text.h"
#include "ini/device_type.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "ini/schedule_codec.h"
#include "testing/test_support.h"

namespace {

// Reads at most width characters, since a text that fills its field has no terminator.
std::string Field(const char* field, size_t width) { return std::string(field, FieldLength(field, width)); }
#define F(x) Field((x), sizeof(x))

TEST(IniReader, SampleFamilyFillsTheImage) {
  TempProgramDir dir;
  dir.CopySample();
  ASSERT_EQ(LoadIniFiles(), 0);
  const IniStructure& i = INI;
  // long long holds the values of all these field types, so one table serves them.
  struct Check { const char* what; long long got; long long want; } numbers[] = {
      {"System.EventLog", i.System.EventLog, 2},
      {"System.DataLogRate", i.System.DataLogRate, 60},
      {"System.DataLogMax", i.System.DataLogMax, 48},
      {"System.DelayOfAlarm", i.System.DelayOfAlarm, 5},
      {"System.Tooltip", i.System.Tooltip, 1},
      {"Network.Nodemon (key of [System])", i.Network.Nodemon, 1},
      {"Serial.Baudrate", i.Serial.Baudrate, 9600},
      {"Network.Port", i.Network.Port, 33000},
      {"Network.CheckRate", i.Network.CheckRate, 5},
      {"EmailConfig.Port", i.EmailConfig.Port, 25},
      {"Ups[0].Address", i.Ups[0].Address, 1},
      {"Ups[0].UPSShutdownDelay", i.Ups[0].UPSShutdownDelay, 120},
      {"Ups[0].SystemShutdownLead", i.Ups[0].SystemShutdownLead, 5},
      {"Ups[1].HaveSensor", i.Ups[1].HaveSensor, 1},
      {"Jobs[6].Shutdown", i.Jobs[6].Shutdown, 1},
      {"Jobs[6].ShutdownDelay", i.Jobs[6].ShutdownDelay, 30},
      {"Jobs[6].LocalMessageInterval", i.Jobs[6].LocalMessageInterval, 60},
      {"Jobs[5].Shutdown (odd job)", i.Jobs[5].Shutdown, 0},
      {"JobsSTS[0].Shutdown", i.JobsSTS[0].Shutdown, 0},
      {"JobsKZD[35].Log", i.JobsKZD[35].Log, 1},
      {"JobsJQW[11].Log", i.JobsJQW[11].Log, 1},
      {"Groups[0].Members[1]", i.Groups[0].Members[1], 2},
      {"Groups[0].RedundancyLevel", i.Groups[0].RedundancyLevel, 1},
      {"Groups[0].Events[0].Type[0]", i.Groups[0].Events[0].Type[0], 3},
      {"Groups[0].Events[0].Job.Shutdown (kept in groups)", i.Groups[0].Events[0].Job.Shutdown, 1},
      {"Sensors[0].TempThrUp", i.Sensors[0].TempThrUp, 550},
      {"Sensors[0].IndexSensor", i.Sensors[0].IndexSensor, 1},
      {"Schedules[0].Action", i.Schedules[0].Action, 3},
      {"Schedules[0].Time", i.Schedules[0].Time, 1600000000},
  };
  for (const Check& c : numbers) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(F(i.System.Name), "Server room A");
  EXPECT_EQ(F(i.Serial.Device), "AUTO");
  EXPECT_EQ(F(i.EmailRecipients[0].EmailAddress), "operator@example.org");
  EXPECT_EQ(F(i.SmsRecipients[0].TelNumber), "+420600000001");
  EXPECT_EQ(F(i.MessRecipients[0].Name), "admin");
  EXPECT_EQ(F(i.Ups[1].Type), "VARKO 6kVA-0021");
  EXPECT_EQ(F(i.Jobs[6].Message), "Mains failure on $NAME");
  EXPECT_EQ(F(i.Groups[0].Name), "Parallel A+B");
  EXPECT_EQ(F(i.Groups[0].Events[0].Job.Message), "Redundancy lost");
  EXPECT_EQ(F(i.Sensors[0].Name), "Rack temperature");
  EXPECT_EQ(F(i.Groups[1].Name), "");  // no group_01.ini
}

TEST(IniReader, MissingFiles) {
  TempProgramDir dir;
  // Without dravel.ini the load fails with 1; the second load succeeds with the other files still
  // missing.
  EXPECT_EQ(LoadIniFiles(), 1);  // no dravel.ini
  dir.Write("dravel.ini", "[System]\nName=\"only\"\n");
  INI.Jobs[0].Log = 7;  // cleared by the load
  EXPECT_EQ(LoadIniFiles(), 0);
  EXPECT_EQ(F(INI.System.Name), "only");
  EXPECT_EQ(INI.Jobs[0].Log, 0);
}

// One dravel.ini text and what must hold after reading it.
struct SyntaxCase {
  const char* name;
  std::string text;
  std::function<void(const IniStructure&)> check;
};

TEST(IniReader, LineSyntax) {
  // In the last case Name=" and 292 x put "Language=9" 298 characters into the line, so a reader
  // that took the tail as a new line could set Language to 9; the text itself is cut to the 64
  // bytes of its field. A key must start in the first column: a leading blank, tab or semicolon
  // makes the line match nothing.
  const SyntaxCase cases[] = {
      {"keys before any section are dropped", "Name=\"x\"\n[System]\nLanguage=3\n",
       [](const IniStructure& i) { EXPECT_EQ(F(i.System.Name), ""); EXPECT_EQ(i.System.Language, 3); }},
      {"blank before '=' matches no key", "[System]\nLanguage =4\nEventLog=2\n",
       [](const IniStructure& i) { EXPECT_EQ(i.System.Language, 0); EXPECT_EQ(i.System.EventLog, 2); }},
      {"quoted value followed by text", "[System]\nName=\"abc\"def\n",
       [](const IniStructure& i) { EXPECT_EQ(F(i.System.Name), "abc"); }},
      {"unquoted value holding a quote", "[System]\nName=ab\"cd\n",
       [](const IniStructure& i) { EXPECT_EQ(F(i.System.Name), "ab"); }},
      {"quoted value without closing quote", "[System]\nName=\"abc\n",
       [](const IniStructure& i) { EXPECT_EQ(F(i.System.Name), "abc"); }},
      {"CR LF: text keeps CR, number is exact", "[System]\r\nName=abc\r\nLanguage=7\r\n",
       [](const IniStructure& i) { EXPECT_EQ(F(i.System.Name), "abc\r"); EXPECT_EQ(i.System.Language, 7); }},
      {"section names are case-sensitive", "[Serial]\nBits=8\n[system]\nBits=7\n",
       [](const IniStructure& i) { EXPECT_EQ(i.Serial.Bits, 7); }},
      {"unterminated section line keeps the section", "[Serial]\n[System\nBits=5\n",
       [](const IniStructure& i) { EXPECT_EQ(i.Serial.Bits, 5); }},
      {"no '=' and comments are ignored", "[System]\nLanguage\n;Language=9\n Language=9\n\tLanguage=9\n",
       [](const IniStructure& i) { EXPECT_EQ(i.System.Language, 0); }},
      {"UPS_20 and Schedule_17 store nothing", "[UPS_20]\nName=\"ghost\"\n[Schedule_17]\nData=\"FF\"\n",
       [](const IniStructure& i) {
         // All slots are checked, because a number past the table could otherwise land in another
         // one.
         for (const UpsConfig& u : i.Ups) EXPECT_EQ(F(u.Name), "");
         for (const ScheduleEntry& s : i.Schedules) EXPECT_EQ(F(s.Data), "");
       }},
      {"no final line end", "[System]\nLanguage=11",
       [](const IniStructure& i) { EXPECT_EQ(i.System.Language, 11); }},
      {"over-long line: its tail is not read as a line", "[System]\nName=\"" + std::string(292, 'x') + "Language=9\n",
       [](const IniStructure& i) { EXPECT_EQ(i.System.Language, 0); EXPECT_EQ(F(i.System.Name), std::string(64, 'x')); }},
  };
  for (const SyntaxCase& c : cases) {
    TempProgramDir dir;
    dir.Write("dravel.ini", c.text);
    ASSERT_EQ(LoadIniFiles(), 0) << c.name;
    SCOPED_TRACE(c.name);
    c.check(INI);
  }
}

TEST(IniReader, WidthsAndNumbers) {
  TempProgramDir dir;
  dir.Write("dravel.ini",
            "[Network]\nPort=70000\n[System]\nLanguage=-1\nDataLog=9600abc\nDataLogRate=abc\n"
            "[UPS_03]\nName=\"" + std::string(40, 'N') + "\"\n");
  ASSERT_EQ(LoadIniFiles(), 0);
  // 70000 - 65536 = 4464, as the field holds 16 bits.
  EXPECT_EQ(INI.Network.Port, 4464);
  // -1 wraps to 255 in a one-byte field.
  EXPECT_EQ(INI.System.Language, 255);
  // Reading stops at the first character that is no digit; with no digit at all the value is 0.
  EXPECT_EQ(INI.System.DataLog, 9600);
  EXPECT_EQ(INI.System.DataLogRate, 0);
  // A full field carries no terminator; the next field starts right after it.
  EXPECT_EQ(std::string(INI.Ups[3].Name, sizeof INI.Ups[3].Name), std::string(32, 'N'));
  EXPECT_EQ(INI.Ups[3].Type[0], '\0');
  EXPECT_EQ(EffectivePort(INI), 4464);
  // Port 0 counts as not set, and the default takes its place.
  INI.Network.Port = 0;
  EXPECT_EQ(EffectivePort(INI), kDefaultPort);
}

TEST(IniReader, JobShutdownOnlyForShutdownEvents) {
  TempProgramDir dir;
  dir.Write("dravel.ini", "[System]\n");
  std::string jobs;
  // Gives Job_00 to Job_35, each asking for a shutdown, so that a 0 in the image comes from the
  // reader's rule and not from the file.
  for (int j = 0; j < 36; ++j) jobs += "[Job_" + std::string(j < 10 ? "0" : "") + std::to_string(j) + "]\nShutdown=1\n";
  jobs += "[Job_40]\nShutdown=1\n";  // beyond every table
  for (const char* f : {"jobs.ini", "jobsSTS.ini", "jobsJQW.ini", "jobsKZD.ini"}) dir.Write(f, jobs);
  ASSERT_EQ(LoadIniFiles(), 0);
  for (int j = 0; j < kJobsUps; ++j) {
    // Event 0 and the even ones from 6 up keep the value: 0, 6, 8, 10 and so on; 2, 4 and the odd
    // ones read as 0.
    int want = (j == 0 || (j >= 6 && j % 2 == 0)) ? 1 : 0;
    EXPECT_EQ(INI.Jobs[j].Shutdown, want) << "jobs.ini " << j;
  }
  for (int j = 0; j < kJobsKZD; ++j)
    EXPECT_EQ(INI.JobsKZD[j].Shutdown, (j == 0 || (j >= 6 && j % 2 == 0)) ? 1 : 0) << "jobsKZD " << j;
  // No event of these two kinds keeps a shutdown, although their files ask for it.
  for (const JobRecord& r : INI.JobsSTS) EXPECT_EQ(r.Shutdown, 0);
  for (const JobRecord& r : INI.JobsJQW) EXPECT_EQ(r.Shutdown, 0);
}

TEST(IniReader, GroupFiles) {
  TempProgramDir dir;
  dir.Write("dravel.ini", "[System]\n");
  // The file number picks the group and the section number the event, while Type6 and Priority1
  // count from 1 and land in Type[5] and Priority[0]. The line =5 has an empty key, which must
  // match nothing.
  dir.Write("group_04.ini",
            "[Common]\nName=\"G4\"\n[UPS]\nUPS_07=16\n=5\n[Event_40]\nType6=9\nPriority1=2\nFileParameter=\"-x\"\n");
  dir.Write("group_05.ini", "Name=\"no section here\"\n");
  ASSERT_EQ(LoadIniFiles(), 0);
  const GroupConfig& g = INI.Groups[4];
  EXPECT_EQ(F(g.Name), "G4");
  EXPECT_EQ(g.Members[7], 16);
  // A 5 here would mean that the empty key was taken for a member.
  for (int m = 0; m < 7; ++m) EXPECT_EQ(g.Members[m], 0);
  EXPECT_EQ(g.Events[40].Type[5], 9);
  EXPECT_EQ(g.Events[40].Priority[0], 2);
  EXPECT_EQ(F(g.Events[40].Job.FileParameter), "-x");
  EXPECT_EQ(F(INI.Groups[5].Name), "");
}

TEST(DeviceType, FromIdentificationText) {
  // The text needs 12 characters: the same name one shorter gives 255, the value for no match.
  // Case counts too, so ploxa is not PLOXA.
  struct Case { const char* text; uint8_t type; } cases[] = {
      {"VARKO5xxxxxx", 24}, {"VARKO5xxxxx", 255}, {"PLOXAxxxxxxx", 14}, {"VARKO3xxxxxx", 30},
      {"VARKO4xxxxxx", 31}, {"VARKO9xxxxxx", 21}, {"ploxaxxxxxxx", 255}, {"", 255},
  };
  for (const Case& c : cases) {
    char field[32] = {};
    StoreField(field, sizeof field, c.text);
    EXPECT_EQ(GetDeviceTypeFromId(field, sizeof field), c.type) << c.text;
  }
  char full[12];
  memcpy(full, "VARKO5abcdef", 12);  // full field, no terminator
  EXPECT_EQ(GetDeviceTypeFromId(full, sizeof full), 24);
}

TEST(Schedules, DecodeDataText) {
  // The parentheses zero the image, so the slot without text decodes to zeros.
  IniStructure* img = new IniStructure();
  // Hex digits, high byte first: 5F5E1000 is 1600000000, and the rest gives UpsIndex 1, Action 7,
  // Recurrence 2 and Day 0.
  StoreField(img->Schedules[0].Data, 20, "5F5E10000001070200");
  StoreField(img->Schedules[1].Data, 20, "5f5e10000001070403");
  StoreField(img->Schedules[2].Data, 20, "12");  // short: missing digits count as 0
  DecodeSchedules(*img);
  EXPECT_EQ(img->Schedules[0].Time, 1600000000);
  EXPECT_EQ(img->Schedules[0].UpsIndex, 1);
  EXPECT_EQ(img->Schedules[0].Action, 7);
  EXPECT_EQ(img->Schedules[0].Recurrence, 2);
  EXPECT_EQ(img->Schedules[0].Day, 0);
  EXPECT_EQ(img->Schedules[1].Time, 1600000000);
  EXPECT_EQ(img->Schedules[1].Recurrence, 4);
  EXPECT_EQ(img->Schedules[1].Day, 3);
  // The two digits present fill the top byte, the other three are 0.
  EXPECT_EQ(img->Schedules[2].Time, 0x12000000);
  EXPECT_EQ(img->Schedules[3].Action, 0);
  // 15 * 16 + 15 = 255, in either letter case.
  EXPECT_EQ(HexByte('F', 'f'), 255);
  delete img;
}

}  // namespace

// The viewer's reading of the daemon's logs and their CSV export: fields cut
// from edge lines, the export held byte for byte against an independent
// reference script, and failed exports leaving nothing half written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "log_export.h"
#include "log_fields.h"
#include "testing/test_support.h"

namespace {

// Ten characters of date, a blank, eight of time, a blank and sixteen of name. After one more
// blank a code sits at offsets 37 and 38, and the text behind it starts at 40.
const std::string kPrefix = "05.03.2026 07:01:22 UPS-A           ";  // 36 characters

// code and text are checked for every case, also where hasCode is false: a line without a code
// must give an empty code, and its text then starts at offset 37, where the code would have been.
struct EventCase {
  const char* what;
  std::string line;
  const char* code;
  bool hasCode;
  const char* text;
};

TEST(LogFields, EventLinesByTheirCodeColumns) {
  const std::string longText(300, 'x');
  const EventCase cases[] = {
      {"code below 90", kPrefix + " 05 Mains failure", "05", true, "Mains failure"},
      {"code 90 and above: four blanks", kPrefix + "    Daemon started", "  ", true, "Daemon started"},
      {"letters after the name: no code", kPrefix + " SystemJQW text", "", false, "SystemJQW text"},
      {"a byte from 0x80 up is not a letter", kPrefix + " \xC3\xA9 caf\xC3\xA9", "\xC3\xA9", true, "caf\xC3\xA9"},
      {"line ending inside the code", kPrefix + " 0", "0", true, ""},
      {"line ending inside the name", "05.03.2026 07:01:22 UPS", "", true, ""},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.what);
    EventLogFields f = SplitEventLogLine(c.line);
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.hasCode, c.hasCode);
    EXPECT_EQ(f.text, c.text);
  }
  EventLogFields f = SplitEventLogLine(kPrefix + " 05 x");
  EXPECT_EQ(f.date, "05.03.2026");
  EXPECT_EQ(f.time, "07:01:22");
  EXPECT_EQ(f.name, "UPS-A           ");  // trailing blanks kept
}

TEST(LogFields, DataLineTokensAndTheSixExtendedValues) {
  // Fifteen values: the nine that every complete line has, then the six extended ones, of which
  // the first is an output voltage.
  const std::string full =
      kPrefix + "  230  231  229  270  100  540   12   13   14  230  231  229 50.0 50.0   25";
  DataLogFields f = SplitDataLogLine(full);
  const char* want[] = {"230", "231", "229", "270", "100", "540", "12", "13", "14",
                        "230", "231", "229", "50.0", "50.0", "25"};
  EXPECT_TRUE(f.extended);
  for (int i = 0; i < kDataLogValues; ++i) EXPECT_EQ(f.values[i], want[i]) << i;

  // A first output voltage of four digits stops after nine values.
  f = SplitDataLogLine(kPrefix + "  230  231  229  270  100  540   12   13   14 1230  231");
  EXPECT_FALSE(f.extended);
  // Index 8 is the ninth value, the last one before the cut. The 1230 and the 231 behind it must
  // both be dropped, not shifted into other columns.
  EXPECT_EQ(f.values[8], "14");
  for (int i = 9; i < kDataLogValues; ++i) EXPECT_EQ(f.values[i], "");

  // A token is cut at five characters; a short line leaves the rest empty.
  f = SplitDataLogLine(kPrefix + " 1234567 8");
  EXPECT_EQ(f.values[0], "12345");
  // The 67 left over from the cut token is skipped and does not become the second value.
  EXPECT_EQ(f.values[1], "8");
  EXPECT_EQ(f.values[2], "");
}

TEST(LogFields, PiecesOfLongLinesAndAnUnfinishedLastLine) {
  TempProgramDir dir;
  const std::string longLine(300, 'a');
  dir.Write("l.log", "one\n" + longLine + "\n\nlast without end");
  LogLineReader r;
  ASSERT_TRUE(r.Open(dir.file("l.log").c_str()));
  std::vector<std::string> got;
  std::vector<bool> ended;
  // EndedLine is asked right after its own Next, since the following read changes the answer.
  for (std::string l; r.Next(&l);) got.push_back(l), ended.push_back(r.EndedLine());
  // The four pieces are "one", 255 letters, the other 45, and the empty line. The text after the
  // last line end is not returned, because a line without its end may still be in the middle of
  // being written.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(ended, (std::vector<bool>{true, false, true, true}));  // only the long line goes on
  EXPECT_EQ(got[1], std::string(255, 'a'));
  EXPECT_EQ(got[2], std::string(45, 'a'));
  EXPECT_EQ(got[3], "");
  EXPECT_FALSE(r.Open(dir.file("missing.log").c_str()));
}

// A long line of three-byte characters is cut into pieces between
// characters; a name column an older daemon cut inside a character shows
// the whole characters before the cut.
TEST(LogFields, PiecesAndNamesEndOnWholeCharacters) {
  TempProgramDir dir;
  std::string chinese;
  for (int i = 0; i < 120; ++i) chinese += "\xE7\x94\xB5";  // 360 bytes
  dir.Write("l.log", kPrefix + " 05 " + chinese + "\n");
  LogLineReader r;
  ASSERT_TRUE(r.Open(dir.file("l.log").c_str()));
  std::string first, second, none;
  ASSERT_TRUE(r.Next(&first));
  ASSERT_TRUE(r.Next(&second));
  EXPECT_FALSE(r.Next(&none));
  // A piece holds at most 255 bytes. The 40 bytes before the text and 71 characters of three bytes
  // make 253; a 72nd would make 256, so it moves whole to the second piece.
  EXPECT_EQ(first.size(), 253u);  // 40 + 71 whole characters
  EXPECT_EQ(first + second, kPrefix + " 05 " + chinese);
  // The remaining 147 bytes are 49 whole characters, so the second piece neither starts nor ends
  // inside one.
  EXPECT_EQ(second.size() % 3, 0u);

  // The name is 15 bytes of whole characters and then a lone first byte, \xD0, as its 16th. Only
  // that byte is dropped from the name; the code is still found at its fixed offset.
  const std::string cut = "05.03.2026 07:01:22 \xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0 05 x";
  EXPECT_EQ(SplitEventLogLine(cut).name, "\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2");
  EXPECT_EQ(SplitEventLogLine(cut).code, "05");
}

TEST(LogFields, TellAndSeekReadAPieceAgain) {
  TempProgramDir dir;
  const std::string longLine(300, 'b');
  dir.Write("l.log", "one\n" + longLine + "\nthree\n");
  LogLineReader r;
  EXPECT_EQ(r.Tell(), -1);
  EXPECT_FALSE(r.Seek(0));
  ASSERT_TRUE(r.Open(dir.file("l.log").c_str()));
  std::vector<long> at;
  std::vector<std::string> got;
  // The offset is taken before each read, also before the last one that fails, so at ends up one
  // longer than got.
  for (std::string l; at.push_back(r.Tell()), r.Next(&l);) got.push_back(l);
  ASSERT_EQ(got.size(), 4u);  // the long line is two pieces
  // No index follows its predecessor by one, so each read depends on its Seek and cannot succeed
  // by just reading on. Index 2 is the second piece, which starts in the middle of a line.
  for (size_t i : {3u, 0u, 2u, 1u}) {
    std::string l;
    ASSERT_TRUE(r.Seek(at[i]));
    ASSERT_TRUE(r.Next(&l));
    EXPECT_EQ(l, got[i]) << i;
  }
  EXPECT_FALSE(r.Seek(-1));
}

// Runs the reference script on log and returns what it wrote.
std::string Reference(const TempProgramDir& dir, const char* kind, const std::string& log,
                      const std::vector<std::string>& header) {
  // Each argument stands in single quotes for the shell, so file names and headings must not
  // contain one. Double quotes and semicolons pass unchanged.
  std::string cmd = std::string("/usr/bin/python3 ") + KV_CSV_REFERENCE + " " + kind + " '" + dir.file(log) + "' '" +
                    dir.file("reference.csv") + "'";
  for (const std::string& h : header) cmd += " '" + h + "'";
  EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
  return dir.Read("reference.csv");
}

TEST(LogExport, MatchesTheReferenceByteForByte) {
  TempProgramDir dir;
  // One line for each thing the export has to handle: a code, a blank code, no code, separators
  // and quotes, a carriage return, a short and an empty line, a line of 300 bytes that is read in
  // two pieces, characters of several bytes, and a last line without its end.
  const std::string eventLog = kPrefix + " 05 Mains failure\n" + kPrefix + "    Daemon started\n" + kPrefix +
                               " SystemJQW cabinet\n" + kPrefix + " 07 text; with \"quotes\" and ;\n" + kPrefix +
                               " 08 carriage\rreturn\n" + "short\n\n" + kPrefix + " 09 " + std::string(260, 'z') +
                               "\n" + kPrefix + " 02 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n" + kPrefix + " 03 unfinished";
  dir.Write("event.log", eventLog);
  const std::vector<std::string> eventHeader = {"Date", "Time", "Name", "Code", "Event;text"};
  ASSERT_EQ(ExportLogCsv(kEventLogKind, dir.file("event.log").c_str(), dir.file("event.csv").c_str(), eventHeader),
            kLogExportDone);
  const std::string eventCsv = dir.Read("event.csv");
  EXPECT_EQ(eventCsv, Reference(dir, "event", "event.log", eventHeader));
  // A field with a separator or a quote in it is quoted and its quotes are doubled. Every field is
  // followed by a semicolon, the last one too, and the name keeps its trailing blanks.
  EXPECT_NE(eventCsv.find("05.03.2026;07:01:22;UPS-A           ;07;\"text; with \"\"quotes\"\" and ;\";\n"),
            std::string::npos)
      << eventCsv;
  // Checked apart from the reference, so that both sides exporting the unfinished line could not
  // pass as a match.
  EXPECT_EQ(eventCsv.find("unfinished"), std::string::npos);

  const std::string dataLog =
      kPrefix + "  230  231  229  270  100  540   12   13   14  230  231  229 50.0 50.0   25\n" + kPrefix +
      "  230  231  229  270  100  540   12   13   14 1230  231  229 50.0 50.0   25\n" + kPrefix + "  1\n" +
      "05.03.2026 07:01\n";
  dir.Write("data_02.log", dataLog);
  std::vector<std::string> dataHeader = {"Date", "Time"};
  for (int i = 0; i < kDataLogValues; ++i) dataHeader.push_back("V" + std::to_string(i));
  ASSERT_EQ(ExportLogCsv(kDataLogKind, dir.file("data_02.log").c_str(), dir.file("data.csv").c_str(), dataHeader),
            kLogExportDone);
  const std::string dataCsv = dir.Read("data.csv");
  EXPECT_EQ(dataCsv, Reference(dir, "data", "data_02.log", dataHeader));
  // The line with 1230 keeps nine values; the six others stay as empty fields, so after 14 come
  // its own semicolon and six more.
  EXPECT_NE(dataCsv.find(";12;13;14;;;;;;;\n"), std::string::npos) << dataCsv;

  // An empty log gives the header alone.
  dir.Write("empty.log", "");
  ASSERT_EQ(ExportLogCsv(kEventLogKind, dir.file("empty.log").c_str(), dir.file("empty.csv").c_str(), eventHeader),
            kLogExportDone);
  EXPECT_EQ(dir.Read("empty.csv"), "Date;Time;Name;Code;\"Event;text\";\n");
}

TEST(LogExport, FailuresLeaveNoFileAndNoFragment) {
  TempProgramDir dir;
  const std::vector<std::string> header = {"a", "b", "c", "d", "e"};
  // No log: nothing is created.
  EXPECT_EQ(ExportLogCsv(kEventLogKind, dir.file("none.log").c_str(), dir.file("out.csv").c_str(), header),
            kLogExportNoLog);
  EXPECT_FALSE(dir.Exists("out.csv"));
  std::string big;
  // 20000 lines of 58 bytes are 1,160,000 bytes, far beyond the 65,536 allowed below, so the
  // export fails while it is writing and not before it has begun.
  for (int i = 0; i < 20000; ++i) big += kPrefix + " 05 a line of the log\n";
  dir.Write("event.log", big);
  // A folder that does not exist.
  EXPECT_EQ(ExportLogCsv(kEventLogKind, dir.file("event.log").c_str(), dir.file("no/such/out.csv").c_str(), header),
            kLogExportNotWritten);
  // A full disk: the old file stays as it was, no temporary file is left.
  dir.Write("out.csv", "old content\n");
  {
    // The limit is set only now, after the large log has been written, and its block holds nothing
    // but the export.
    FileSizeLimit limit(64 * 1024);
    EXPECT_EQ(ExportLogCsv(kEventLogKind, dir.file("event.log").c_str(), dir.file("out.csv").c_str(), header),
              kLogExportNotWritten);
  }
  EXPECT_EQ(dir.Read("out.csv"), "old content\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  // A directory is listed in no particular order. Comparing the full list finds a leftover file
  // whatever it is called.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"event.log", "out.csv"}));
}

}  // namespace

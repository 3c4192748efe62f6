// Printing the logs to PDF files, read back with pdfinfo and pdftotext:
// titles, records per page, the chosen page range, the page size of the
// printer, an empty log.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "log_printer.h"
#include "testing/test_support.h"

namespace {

const std::string kPrefix = "05.03.2026 07:01:22 UPS-A           ";

// Returns what the command printed; its exit status is not looked at. A tool that is not installed
// therefore shows up as empty output, and in the tests as zero pages.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// The text of each page of the PDF, runs of blanks as one.
std::vector<std::string> Pages(const std::string& pdf) {
  std::vector<std::string> pages;
  std::string text;
  // The layout option sets columns apart by runs of blanks. With each run reduced to one blank,
  // the tests can search for neighbouring fields as one phrase, whatever the column widths are.
  // Line ends are kept.
  for (char c : Shell("pdftotext -layout '" + pdf + "' -"))
    if (c != ' ' || text.empty() || text.back() != ' ') text += c;
  size_t at = 0;
  // pdftotext closes each page with a form feed, so "A\fB\f" gives two pages and whatever follows
  // the last form feed is no page.
  for (size_t ff; (ff = text.find('\f', at)) != std::string::npos; at = ff + 1) pages.push_back(text.substr(at, ff - at));
  return pages;
}

// Counts occurrences that do not overlap. what must not be empty, or the search would never move
// on.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

std::string EventLog(int lines) {
  std::string log;
  for (int i = 1; i <= lines; ++i) {
    char text[32];
    // Numbers are padded to three digits, so up to 999 no record's text is the beginning of
    // another's, as record3 would be of record36.
    snprintf(text, sizeof text, " 05 record%03d\n", i);
    log += kPrefix + text;
  }
  return log;
}

// Each test gets its own folder. Print writes the same log and PDF names every time and replaces
// drawn and info, so both describe the latest print only.
class LogPrint : public ::testing::Test {
 protected:
  // Prints path to a PDF of the given page size; from > 0 chooses a range.
  std::vector<std::string> Print(LogKind kind, const std::string& log, QPageSize::PageSizeId size = QPageSize::A4,
                                 int from = 0, int to = 0) {
    // The log has to be written first, since the count passed to PrepareLogPrinter is read from
    // it.
    dir.Write("print.log", log);
    const std::string pdf = dir.file("out.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    PrepareLogPrinter(printer, LogPrintPageCount(dir.file("print.log").c_str()));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(size));
    if (from > 0) {
      // Set after PrepareLogPrinter, so the chosen range replaces one set there.
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(from, to);
    }
    LogPrintJob job;
    job.kind = kind;
    job.path = dir.file("print.log");
    job.deviceName = QStringLiteral("Line UPS 3");
    // A fixed time, so the page titles can be compared as text.
    job.printTime = QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9));
    if (!headings.isEmpty())
      job.headings = headings;
    else if (kind == kEventLogKind)
      job.headings = QStringList{"Date", "Time", "Name", "Code", "Event"};
    else
      for (int i = 0; i < kDataLogFields; ++i) job.headings << QStringLiteral("H%1").arg(i);
    // The printing has to be over before pdfinfo and pdftotext open the file.
    drawn = PrintLogPages(printer, job);
    info = Shell("pdfinfo '" + pdf + "'");
    return Pages(pdf);
  }

  TempProgramDir dir;
  QStringList headings;  // the defaults when empty
  int drawn = 0;
  std::string info;
};

TEST_F(LogPrint, ThirtyFiveRecordsAPageAndNoBlankPageAfterThem) {
  const struct {
    int lines;
    std::vector<int> perPage;
  } cases[] = {{70, {35, 35}}, {36, {35, 1}}, {35, {35}}, {1, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    // Without a path the count is -1, which is distinct from the 0 of an empty log.
    EXPECT_EQ(LogPrintPageCount(nullptr), -1);
    std::vector<std::string> pages = Print(kEventLogKind, EventLog(c.lines));
    ASSERT_EQ(pages.size(), c.perPage.size()) << info;
    EXPECT_EQ(drawn, static_cast<int>(c.perPage.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
      // The phrase spans the code and the start of the text, so it counts printed record lines. 70
      // records must give exactly two full pages and no blank third one, and 36 must put a single
      // record on the second page.
      EXPECT_EQ(Count(pages[p], "05 record"), c.perPage[p]) << pages[p];
      EXPECT_NE(pages[p].find("Eventlog records Page: " + std::to_string(p + 1) + " 05.03.2026 07:08:09"),
                std::string::npos)
          << pages[p];
      EXPECT_NE(pages[p].find("Event"), std::string::npos);
    }
    // The last record of the log is on the last page.
    char last[16];
    snprintf(last, sizeof last, "record%03d", c.lines);
    EXPECT_NE(pages.back().find(last), std::string::npos);
  }
}

TEST_F(LogPrint, PageRangeSkipsTheEarlierRecords) {
  // Page 2 of 100 records holds numbers 36 to 70. The neighbours 35 and 71 are looked for as well,
  // to catch a range that is off by one at either end.
  std::vector<std::string> pages = Print(kEventLogKind, EventLog(100), QPageSize::A4, 2, 2);
  ASSERT_EQ(pages.size(), 1u);
  // The only page in the file still carries its number within the whole log.
  EXPECT_NE(pages[0].find("Page: 2"), std::string::npos);
  EXPECT_EQ(Count(pages[0], "05 record"), 35);
  EXPECT_NE(pages[0].find("record036"), std::string::npos);
  EXPECT_NE(pages[0].find("record070"), std::string::npos);
  EXPECT_EQ(pages[0].find("record035"), std::string::npos);
  EXPECT_EQ(pages[0].find("record071"), std::string::npos);
}

TEST_F(LogPrint, PageSizeComesFromThePrinter) {
  for (auto size : {QPageSize::A4, QPageSize::Letter, QPageSize::A5}) {
    SCOPED_TRACE(size);
    std::vector<std::string> pages = Print(kEventLogKind, EventLog(40), size);
    const QSizeF points = QPageSize(size).size(QPageSize::Point);
    double w = 0, h = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    // A blank in the format matches any run of blanks, so the padding in pdfinfo's output does not
    // matter. Both sides are in points and are rounded before they are compared.
    ASSERT_EQ(sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << info;
    EXPECT_EQ(qRound(w), qRound(points.width()));
    EXPECT_EQ(qRound(h), qRound(points.height()));
    // 40 records make 35 and 5 on each of the three sizes, also on the smaller A5.
    ASSERT_EQ(pages.size(), 2u);
    // Every record lands on its page, whatever the paper.
    EXPECT_EQ(Count(pages[0], "05 record"), 35) << pages[0];
    EXPECT_NE(pages[0].find("record035"), std::string::npos) << pages[0];
  }
}

TEST_F(LogPrint, EmptyLogGivesItsHeadingsAlone) {
  EXPECT_EQ(LogPrintPageCount(dir.file("missing.log").c_str()), -1);
  std::vector<std::string> pages = Print(kEventLogKind, "");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Eventlog records Page: 1"), std::string::npos);
  EXPECT_EQ(Count(pages[0], "05 record"), 0);
  // Reads the empty log that Print has just written: it can be opened and has no records, so the
  // count is 0 and not the -1 of the missing file above.
  EXPECT_EQ(LogPrintPageCount(dir.file("print.log").c_str()), 0);
}

TEST_F(LogPrint, DataLogTitleAndItsValuesBySeparators) {
  const std::string full = kPrefix + "  230  231  229  270  100  540   12   13   14  230  231  229 50.0 50.0   25\n";
  // The first output voltage, 1777, has four digits, so this record stops after nine values: its
  // 1888 and both its 50.0 must not be printed, while its 540, the sixth value, is.
  std::string cut = kPrefix + "  230  231  229  270  100  540   12   13   14 1777 1888  229 50.0 50.0   25\n";
  std::vector<std::string> pages = Print(kDataLogKind, full + cut);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Datalog Line UPS 3 records Page: 1 05.03.2026 07:08:09"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("H16"), std::string::npos);
  EXPECT_EQ(Count(pages[0], "50.0"), 2);  // the first record only
  EXPECT_EQ(pages[0].find("1888"), std::string::npos);
  EXPECT_EQ(Count(pages[0], "540"), 2);
  // In these entries the name is what follows the first hyphen, without the blank after it. Later
  // hyphens belong to the name, and an entry without a hyphen is the name as a whole.
  EXPECT_EQ(DeviceNameOfEntry("03 - Line UPS 3"), "Line UPS 3");
  EXPECT_EQ(DeviceNameOfEntry("Plain"), "Plain");
  EXPECT_EQ(DeviceNameOfEntry("03 -x-y"), "x-y");
}

// Printing to a file is writing to a path the user typed: a link planted
// there, existing or dangling, is refused and its target stays as it was.
TEST_F(LogPrint, PrintToFileRefusesALinkAtThePath) {
  dir.Write("print.log", EventLog(3));
  dir.Write("shadow", "root only\n");
  // shadow exists, while made is never created, so the second link points to nothing.
  for (const char* target : {"shadow", "made"}) {
    SCOPED_TRACE(target);
    const std::string pdf = dir.file("linked.pdf");
    // The second round needs the path free again, because symlink fails on an existing one. In the
    // first round there is nothing to remove.
    unlink(pdf.c_str());
    ASSERT_EQ(symlink(dir.file(target).c_str(), pdf.c_str()), 0);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    LogPrintJob job;
    job.path = dir.file("print.log");
    // Starts at 0, so the value compared below must have been set by the call.
    int writeError = 0;
    EXPECT_EQ(PrintLogPages(printer, job, &writeError), -1);
    EXPECT_EQ(writeError, kLinkRefused);
    EXPECT_EQ(dir.Read("shadow"), "root only\n");
    // Opening a dangling link for writing would create its target, so made must still not exist.
    EXPECT_FALSE(dir.Exists("made"));
  }
}

TEST_F(LogPrint, HeadingsWiderThanTheirColumnsStaySeparate) {
  headings = QStringList{"Date", "Time", "Name", "Code", "Event"};
  std::vector<std::string> pages = Print(kEventLogKind, EventLog(1));
  ASSERT_EQ(pages.size(), 1u);
  // The blank between the words is what counts: headings that ran into each other would be read
  // back as one word or out of order.
  EXPECT_NE(pages[0].find("Code Event"), std::string::npos) << pages[0];
  headings = QStringList{"Date", "Time", "Vin1", "Vin2", "Vin3", "Vbat", "Bat%", "BatT", "Load1",
                         "Load2", "Load3", "Vout1", "Vout2", "Vout3", "Fin", "Fout", "Temp"};
  pages = Print(kDataLogKind, kPrefix + "  230\n");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("BatT Load1 Load2 Load3 Vout1 Vout2 Vout3 Fin Fout Temp"), std::string::npos) << pages[0];
}

TEST_F(LogPrint, DataLogLineWithNoInputFrequencyPrintsEveryFieldOfTheFile) {
  // On battery the input frequency is 0.0, one character narrower than
  // 50.0: every later value sits one character to the left in the file.
  const std::string line = kPrefix + "    0    0    0  270   97  480   12   13   14  230  231  229 0.0 50.0   25\n";
  std::vector<std::string> pages = Print(kDataLogKind, line);
  ASSERT_EQ(pages.size(), 1u);
  // The line is split without its line end, and the expected row is joined from those fields with
  // single blanks, as Pages returns them.
  const DataLogFields f = SplitDataLogLine(line.substr(0, line.size() - 1));
  std::string want = f.date + " " + f.time;
  for (const std::string& v : f.values) want += " " + v;
  // The split itself is held against a written-out row first; otherwise a value lost in splitting
  // would be missing from both sides and go unnoticed.
  EXPECT_EQ(want, "05.03.2026 07:01:22 0 0 0 270 97 480 12 13 14 230 231 229 0.0 50.0 25");
  EXPECT_NE(pages[0].find(want), std::string::npos) << pages[0];
}

}  // namespace

// Has its own main because Qt needs an application object before fonts and text can be drawn, and
// it must live until the last test has run.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

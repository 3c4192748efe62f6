#include "log_printer.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <algorithm>
#include <vector>

#include "atomic_file.h"
#include "lang_format.h"

namespace {

// Columns as x offsets from the left edge, both ends included; -1 as the
// end means "to the right edge".
struct Column {
  int from, to;
};
const Column kEventColumns[] = {{0, 91}, {92, 174}, {175, 316}, {317, 349}, {350, -1}};
constexpr int kDataDateTo = 79, kDataTimeTo = 149, kDataValuesFrom = 150, kDataValueWidth = 35;

constexpr int kTitleHeight = 45, kTitleLine1 = 42, kTitleLine2 = 47, kHeadingsFrom = 50, kHeadingsTo = 92,
              kHeadingLine = 90, kRowsFrom = 95, kRowStep = 25, kRowHeight = 25;
constexpr int kTitlePoints = 18, kEventHeadingPoints = 14, kDataHeadingPoints = 10, kRecordPoints = 10;
// A heading (or the title) keeps this gap to the next column, in a font made
// smaller (down to the smallest size) until it fits, and cut with "…" beyond
// that.
constexpr int kHeadingGap = 4, kSmallestHeadingPoints = 6;
constexpr double kMarginDivisor = 14.2;
// The layout needs a page of about this size in device units at screen
// resolution (35 rows under the title, the data log's 17 columns); smaller
// paper gets the whole layout scaled down instead of records cut off.
constexpr double kLayoutHeight = (kRowsFrom + kLogRecordsPerPage * kRowStep) / (1 - 1 / kMarginDivisor);
constexpr double kLayoutWidth = (kDataValuesFrom + kDataLogValues * kDataValueWidth) / (1 - 2 / kMarginDivisor);

struct PageFrame {
  int left, top, right;
};

// One cell, left and top aligned, cut at its rectangle.
void Cell(QPainter &p, int x1, int x2, int y1, int y2, const QString &text) {
  p.drawText(QRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1), 0, text);
}

void FittedCell(QPainter &p, int x1, int x2, int y1, int y2, const QString &text, QFont font) {
  const int room = std::max(1, x2 - x1 + 1 - kHeadingGap);
  const int baseline = QFontMetrics(font, p.device()).ascent();
  while (font.pointSize() > kSmallestHeadingPoints &&
         QFontMetrics(font, p.device()).horizontalAdvance(text) > room)
    font.setPointSize(font.pointSize() - 1);
  p.setFont(font);
  const QFontMetrics fitted(font, p.device());
  // On the same baseline as the headings that kept their size.
  Cell(p, x1, x1 + room - 1, y1 + baseline - fitted.ascent(), y2, fitted.elidedText(text, Qt::ElideRight, room));
}

// The x range of column c of the log's layout.
Column ColumnAt(LogKind kind, int c, const PageFrame &f) {
  if (kind == kEventLogKind) {
    const Column &col = kEventColumns[c];
    return {f.left + col.from, col.to < 0 ? f.right - 1 : f.left + col.to};
  }
  if (c == 0) return {f.left, f.left + kDataDateTo};
  if (c == 1) return {f.left + kDataDateTo + 1, f.left + kDataTimeTo};
  const int x = f.left + kDataValuesFrom + kDataValueWidth * (c - 2);
  return {x, x + kDataValueWidth - 1};
}

int ColumnCount(LogKind kind) { return kind == kEventLogKind ? kEventLogFields : kDataLogFields; }

QStringList RecordCells(LogKind kind, const std::string &line) {
  QStringList cells;
  if (kind == kEventLogKind) {
    const EventLogFields f = SplitEventLogLine(line);
    for (const std::string *s : {&f.date, &f.time, &f.name, &f.code, &f.text}) cells << QString::fromStdString(*s);
    return cells;
  }
  // The values by their separators, as the table shows them: a frequency of
  // 0.0 is narrower than its column and moves every later value.
  const DataLogFields f = SplitDataLogLine(line);
  cells << QString::fromStdString(f.date) << QString::fromStdString(f.time);
  for (const std::string &v : f.values) cells << QString::fromStdString(v);
  return cells;
}

QString Title(const LogPrintJob &job, int page) {
  const QByteArray when = job.printTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toUtf8();
  const QByteArray name = job.deviceName.toUtf8();
  const std::string number = std::to_string(page);
  const bool events = job.kind == kEventLogKind;
  const char *pattern = !job.titlePattern.empty() ? job.titlePattern.c_str()
                        : events                  ? "Eventlog records     Page: %u     %s"
                                                  : "Datalog %s records     Page: %u     %s";
  const char *eventValues[] = {number.c_str(), when.constData()};
  const char *dataValues[] = {name.constData(), number.c_str(), when.constData()};
  char title[1024];
  FillTextValues(title, sizeof title, pattern, events ? eventValues : dataValues, events ? 2 : 3);
  return QString::fromUtf8(title);
}

void DrawPage(QPainter &p, const PageFrame &f, const LogPrintJob &job, int page,
              const std::vector<std::string> &lines) {
  // A font and pen of their own on every page.
  QFont font(QStringLiteral("Arial"));
  QPen pen = p.pen();
  pen.setWidth(2);
  p.setPen(pen);
  font.setPointSize(kTitlePoints);
  // A long device name makes the title smaller rather than cut.
  FittedCell(p, f.left, f.right - 1, f.top, f.top + kTitleHeight - 1, Title(job, page), font);
  p.drawLine(f.left, f.top + kTitleLine1, f.right, f.top + kTitleLine1);
  p.drawLine(f.left, f.top + kTitleLine2, f.right, f.top + kTitleLine2);
  font.setPointSize(job.kind == kEventLogKind ? kEventHeadingPoints : kDataHeadingPoints);
  for (int c = 0; c < ColumnCount(job.kind); ++c) {
    const Column x = ColumnAt(job.kind, c, f);
    FittedCell(p, x.from, x.to, f.top + kHeadingsFrom, f.top + kHeadingsTo, job.headings.value(c), font);
  }
  p.drawLine(f.left, f.top + kHeadingLine, f.right, f.top + kHeadingLine);
  font.setPointSize(kRecordPoints);
  p.setFont(font);
  for (size_t k = 0; k < lines.size(); ++k) {
    const QStringList cells = RecordCells(job.kind, lines[k]);
    const int y = f.top + kRowsFrom + kRowStep * static_cast<int>(k);
    for (int c = 0; c < ColumnCount(job.kind); ++c) {
      const Column x = ColumnAt(job.kind, c, f);
      Cell(p, x.from, x.to, y, y + kRowHeight - 1, cells.value(c));
    }
  }
}

// The next page's lines (up to 35); empty at the end of the log.
std::vector<std::string> NextPage(LogLineReader &log) {
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < static_cast<size_t>(kLogRecordsPerPage) && log.Next(&line)) lines.push_back(line);
  return lines;
}

}  // namespace

int LogPrintPageCount(const char *path) {
  LogLineReader log;
  if (!log.Open(path)) return -1;
  long lines = 0;
  for (std::string line; log.Next(&line);) ++lines;
  return static_cast<int>((lines + kLogRecordsPerPage - 1) / kLogRecordsPerPage);
}

void PrepareLogPrinter(QPrinter &printer, int pages) {
  printer.setColorMode(QPrinter::GrayScale);
  printer.setCopyCount(1);
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDuplex(QPrinter::DuplexAuto);
  printer.setFromTo(1, pages > 0 ? pages : 1);
  printer.setPageOrder(QPrinter::FirstPageFirst);
  printer.setPrintRange(QPrinter::AllPages);
}

namespace {

int DrawLogPages(QPrinter &printer, const LogPrintJob &job) {
  LogLineReader log;
  if (!log.Open(job.path.c_str())) return -1;
  const bool range = printer.printRange() == QPrinter::PageRange;
  const int first = range ? printer.fromPage() : 1;
  const int last = range ? printer.toPage() : 0;
  QPainter painter;
  if (!painter.begin(&printer)) return -1;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const double scale = std::min({1.0, page.height() / kLayoutHeight, page.width() / kLayoutWidth});
  painter.scale(scale, scale);
  const double width = page.width() / scale, height = page.height() / scale;
  const PageFrame frame{static_cast<int>(width / kMarginDivisor), static_cast<int>(height / kMarginDivisor),
                        static_cast<int>(width - width / kMarginDivisor)};
  int drawn = 0;
  std::vector<std::string> lines = NextPage(log);
  for (int p = 1;; ++p) {
    if (p >= first) {
      if (drawn > 0) printer.newPage();
      DrawPage(painter, frame, job, p, lines);
      ++drawn;
    }
    if (range && p >= last) break;
    lines = NextPage(log);
    if (lines.empty()) break;
  }
  painter.end();
  return drawn;
}

}  // namespace

int PrintLogPages(QPrinter &printer, const LogPrintJob &job, int *writeError) {
  if (writeError != nullptr) *writeError = 0;
  const QString chosen = printer.outputFileName();
  if (chosen.isEmpty()) return DrawLogPages(printer, job);
  const QByteArray target = QFile::encodeName(chosen);
  AtomicFile out{};
  char temp[kAtomicPathSize];
  int err = AtomicFileOpen(&out, target.constData(), kModeOrdinary, kTypedPath);
  if (err == 0) err = AtomicTempPath(&out, temp, sizeof temp);
  int drawn = -1;
  if (err == 0) {
    printer.setOutputFileName(QFile::decodeName(temp));
    drawn = DrawLogPages(printer, job);
    printer.setOutputFileName(chosen);
    // The printer has closed the file when its painter ended.
    err = drawn < 0 ? 0 : AtomicFileCommit(&out);
  }
  AtomicFileAbort(&out);  // after a failure: the half file goes, the old one stays
  if (writeError != nullptr) *writeError = err;
  return err == 0 ? drawn : -1;
}

QString DeviceNameOfEntry(const QString &entry) {
  const int dash = entry.indexOf(QLatin1Char('-'));
  if (dash < 0) return entry;
  const int from = dash + 1 < entry.size() && entry[dash + 1] == QLatin1Char(' ') ? dash + 2 : dash + 1;
  return entry.mid(from);
}

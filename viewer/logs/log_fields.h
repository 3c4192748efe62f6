// The daemon's event log and data logs as the viewer reads them: lines taken
// in pieces of at most 255 characters, and the fields cut out of each line by
// their fixed positions (date, time, name, event code and text; or the fifteen
// measured values of a data-log record).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

enum LogKind { kEventLogKind = 0, kDataLogKind = 1 };

constexpr size_t kLogPieceChars = 255;
constexpr int kDataLogValues = 15;
constexpr int kEventLogFields = 5;
constexpr int kDataLogFields = 2 + kDataLogValues;

// Reads a log line by line. A line longer than 255 characters continues as
// the next piece, read as a line of its own (EndedLine tells; the log pages
// join the pieces into one row); a last line without a line feed
// is still being written and is not read.
class LogLineReader {
 public:
  LogLineReader() = default;
  ~LogLineReader();
  LogLineReader(const LogLineReader&) = delete;
  LogLineReader& operator=(const LogLineReader&) = delete;

  bool Open(const char* path);
  bool IsOpen() const { return f_ != nullptr; }
  // The next piece without its line feed; false at the end.
  bool Next(std::string* line);
  // Whether the last piece Next gave ended its line (false for the first
  // pieces of a longer line).
  bool EndedLine() const { return ended_; }
  // Where the next piece starts, and back to such a place (-1 / false
  // without a file).
  long Tell() const;
  bool Seek(long at);
  void Close();

 private:
  FILE* f_ = nullptr;
  bool ended_ = true;
};

struct EventLogFields {
  std::string date, time, name, code, text;
  bool hasCode = false;  // false: the characters after the name are text
};

struct DataLogFields {
  std::string date, time;
  std::string values[kDataLogValues];
  bool extended = false;  // the six values after the ninth were read
};

// line: one piece as LogLineReader gives it (no line feed). A field beyond the
// end of the line is empty.
EventLogFields SplitEventLogLine(const std::string& line);
// The values as tokens from character 36 on: blanks skipped, at most five
// characters each; the last six only when the ninth is followed by a blank.
DataLogFields SplitDataLogLine(const std::string& line);

// The text of a field at [from, from + count) of line, cut at the line's end.
std::string LineField(const std::string& line, size_t from, size_t count = std::string::npos);

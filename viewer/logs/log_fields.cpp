#include "log_fields.h"

#include "bounded_text.h"

namespace {

constexpr size_t kDateAt = 0, kDateChars = 10, kTimeAt = 11, kTimeChars = 8, kNameAt = 20, kNameChars = 16;
constexpr size_t kCodeAt = 37, kCodeChars = 2, kTextAfterCode = 40;
constexpr size_t kValuesAt = 36, kTokenChars = 5, kFirstValues = 9;

// One of the three characters after the name above '9' (compared as signed
// characters: bytes from 0x80 up do not count) marks a line without code.
bool HasEventCode(const std::string& line) {
  for (size_t i = kCodeAt; i < kTextAfterCode && i < line.size(); ++i)
    if (static_cast<signed char>(line[i]) > '9') return false;
  return true;
}

}  // namespace

LogLineReader::~LogLineReader() { Close(); }

bool LogLineReader::Open(const char* path) {
  Close();
  ended_ = true;
  f_ = path != nullptr ? fopen(path, "r") : nullptr;
  return f_ != nullptr;
}

void LogLineReader::Close() {
  if (f_ != nullptr) fclose(f_);
  f_ = nullptr;
}

bool LogLineReader::Next(std::string* line) {
  if (f_ == nullptr) return false;
  char buf[kLogPieceChars + 1];
  if (fgets(buf, sizeof buf, f_) == nullptr) return false;
  size_t n = 0;
  while (n < kLogPieceChars && buf[n] != '\0' && buf[n] != '\n') ++n;
  const bool ended = n < kLogPieceChars && buf[n] == '\n';
  // A piece that ends neither in a line feed nor at full length is the end
  // of a file whose last line is not complete yet. (A zero byte in a line
  // cuts the piece there.)
  if (!ended && n < kLogPieceChars && feof(f_)) return false;
  // A piece that a long line fills ends before a character it would split;
  // that character starts the next piece.
  const bool continues = !ended && n == kLogPieceChars;
  if (continues) {
    const size_t whole = Utf8WholeLength(buf, n);
    if (whole > 0 && whole < n && fseek(f_, -static_cast<long>(n - whole), SEEK_CUR) == 0) n = whole;
  }
  line->assign(buf, n);
  ended_ = !continues;
  return true;
}

long LogLineReader::Tell() const { return f_ != nullptr ? ftell(f_) : -1; }

bool LogLineReader::Seek(long at) { return f_ != nullptr && at >= 0 && fseek(f_, at, SEEK_SET) == 0; }

std::string LineField(const std::string& line, size_t from, size_t count) {
  if (from >= line.size()) return std::string();
  return line.substr(from, count);
}

EventLogFields SplitEventLogLine(const std::string& line) {
  EventLogFields f;
  f.date = LineField(line, kDateAt, kDateChars);
  f.time = LineField(line, kTimeAt, kTimeChars);
  f.name = LineField(line, kNameAt, kNameChars);
  // Older logs cut names inside a character: the column shows the whole ones.
  f.name.resize(Utf8WholeLength(f.name.data(), f.name.size()));
  f.hasCode = HasEventCode(line);
  if (f.hasCode) {
    f.code = LineField(line, kCodeAt, kCodeChars);
    f.text = LineField(line, kTextAfterCode);
  } else {
    f.text = LineField(line, kCodeAt);
  }
  return f;
}

DataLogFields SplitDataLogLine(const std::string& line) {
  DataLogFields f;
  f.date = LineField(line, kDateAt, kDateChars);
  f.time = LineField(line, kTimeAt, kTimeChars);
  size_t at = kValuesAt;
  auto token = [&line, &at]() {
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    std::string t = line.substr(start < line.size() ? start : line.size(), at - start);
    if (t.size() > kTokenChars) t.resize(kTokenChars);
    return t;
  };
  for (size_t i = 0; i < kFirstValues; ++i) {
    f.values[i] = token();
    if (at < line.size()) ++at;  // past the blank that ended the token
  }
  // The tenth value of a complete record is at most three digits wide in the
  // file's fixed columns, so a blank stands where reading goes on.
  f.extended = at < line.size() && line[at] == ' ';
  if (f.extended)
    for (size_t i = kFirstValues; i < kDataLogValues; ++i) {
      f.values[i] = token();
      if (at < line.size()) ++at;
    }
  return f;
}

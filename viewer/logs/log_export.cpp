/*
 * Turns a log into semicolon-separated text. ExportLogCsv takes one piece at a time from
 * LogLineReader, splits it by log kind and appends it through CsvRecord to an AtomicFile. The log
 * is opened before the target, and the commit comes last.
 */
#include "log_export.h"

#include <cerrno>

#include "atomic_file.h"

std::string CsvField(const std::string& field) {
  if (field.find_first_of(";\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    // A quote goes out twice: a;"b becomes "a;""b" with the outer quotes.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (const std::string& f : fields) {
    record += CsvField(f);
    record += ';';
  }
  record += '\n';
  return record;
}

std::vector<std::string> EventLogCsvFields(const EventLogFields& f) {
  return {f.date, f.time, f.name, f.hasCode ? f.code : std::string(), f.text};
}

std::vector<std::string> DataLogCsvFields(const DataLogFields& f) {
  std::vector<std::string> fields = {f.date, f.time};
  for (const std::string& v : f.values) fields.push_back(v);
  return fields;
}

int ExportLogCsv(LogKind kind, const char* logPath, const char* csvPath, const std::vector<std::string>& header,
                 int* writeError) {
  LogLineReader log;
  // Returning here leaves *writeError as the caller set it.
  if (!log.Open(logPath)) return kLogExportNoLog;
  AtomicFile out;
  int err = csvPath != nullptr ? AtomicFileOpen(&out, csvPath, kModeOrdinary, kTypedPath) : ENOENT;
  if (err == 0) {
    std::string record = CsvRecord(header);
    AtomicWrite(&out, record.data(), record.size());
    std::string line;
    // Next also stops at a last line without its line feed, so a record still being written is
    // left out.
    while (log.Next(&line)) {
      record = CsvRecord(kind == kEventLogKind ? EventLogCsvFields(SplitEventLogLine(line))
                                               : DataLogCsvFields(SplitDataLogLine(line)));
      if (AtomicWrite(&out, record.data(), record.size()) != 0) break;
    }
    // A failed write only ends the loop; err comes from this commit.
    err = AtomicFileCommit(&out);
  }
  if (writeError != nullptr) *writeError = err;
  return err == 0 ? kLogExportDone : kLogExportNotWritten;
}

// A log as a CSV file: a header record, then one record per line of the log;
// every field followed by ";", every record ended by a line feed. A field
// holding the separator, a quote or a line end is quoted (quotes doubled), so
// every record reads back with its own fields. The file is written beside its
// target and renamed over it only when complete: a failed export leaves what
// stood there before and no part of a file.
#pragma once
#include <string>
#include <vector>

#include "log_fields.h"

// A field as it goes into the file.
std::string CsvField(const std::string& field);
// Fields joined, each followed by ";", and the line feed.
std::string CsvRecord(const std::vector<std::string>& fields);

// The records of one log line: the event log's five fields (an empty code for
// a line without one), or the data log's seventeen (six empty ones when the
// line carries only nine values).
std::vector<std::string> EventLogCsvFields(const EventLogFields& f);
std::vector<std::string> DataLogCsvFields(const DataLogFields& f);

enum LogExportResult {
  kLogExportDone = 0,
  kLogExportNoLog = 1,      // the log cannot be opened: nothing is written
  kLogExportNotWritten = 2  // the CSV file cannot be created or written whole
};

// csvPath is typed by the user: a link standing there is refused, never
// written through. writeError (when given) gets the errno of a result 2
// (kLinkRefused for a link).
int ExportLogCsv(LogKind kind, const char* logPath, const char* csvPath, const std::vector<std::string>& header,
                 int* writeError = nullptr);

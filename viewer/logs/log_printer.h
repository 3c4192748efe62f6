// Printing a log: a title with the page number and the print time, the column
// headings, then 35 records per page, grey-scale portrait. The layout is
// computed from the printer's page rectangle; the drawing runs on any
// QPrinter (a PDF file as well as a printer chosen in the dialog).
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>

#include "log_fields.h"

class QPrinter;

constexpr int kLogRecordsPerPage = 35;

// The pages printing a log takes (35 lines each, the last one partly), 0
// for an empty log, -1 when it cannot be opened.
int LogPrintPageCount(const char* path);

struct LogPrintJob {
  LogKind kind = kEventLogKind;
  std::string path;
  QString deviceName;     // the data log's title
  QDateTime printTime;    // one time on every page
  QStringList headings;   // 5 (event log) or 17 (data log) column headings
  // The pages' title in the reader's language: "... Page: %u     %s" (page,
  // time; the data log's with the device name first). Empty: English.
  std::string titlePattern;
};

// Draws the pages of the printer's print range (all pages, or from..to).
// An empty log gives one page with its title and headings. Returns the
// number of pages drawn, -1 when the log cannot be opened or the painter
// cannot start on the printer. A printer's output file is a path the user
// typed: it is written whole beside its name and renamed over it, never
// through a link; a file that cannot be written gives -1 and its errno in
// writeError (kLinkRefused for a link), which is 0 otherwise.
int PrintLogPages(QPrinter &printer, const LogPrintJob &job, int *writeError = nullptr);

// The printer set up for a log of pages pages: screen resolution,
// grey-scale, one copy, portrait, automatic duplex, pages 1..pages offered.
void PrepareLogPrinter(QPrinter &printer, int pages);

// The device name of a data-log list entry "NN - name": the text behind
// the first "-" and the blank after it (the whole text without a "-").
QString DeviceNameOfEntry(const QString &entry);

// The start-up report of the daemon's trace: host, program, files, build
// options and trace settings; it also builds the texts sent to UDP clients.
#pragma once
#include <cstddef>

constexpr const char* kSuiteVersion = "Version 6.1.2";
// The number alone, for the programs' "Version %s" of their language.
constexpr const char* kSuiteVersionNumber = "6.1.2";

struct BuildOptions {
  bool snmp;
  bool http;
  bool gsm;
  bool threads;
  bool usb;
  // The viewer's report: its build also lists the modem and WAP lines, and
  // the byte-order line stands at every trace level.
  bool viewer;
};

// "Unix S:%s H:%s R:%s V:%s" of the running system (at most 121 characters), or "Unix".
extern char SystemText[122];
// "DRAVEL - Version 6.1.2" (at most 31 characters).
extern char ProgramTitle[32];

// Hook that traces a test UDP header so the host's byte order shows; set by the
// daemon once its UDP layer exists.
extern void (*StartupReportHeaderDump)();

// 0, or 1 when the shared-memory header is not attached.
int StartupReport(const BuildOptions& build);

// A failed open said in the administrator's language: a language text such as
// "Cannot open the UPS serial port %s: %s" filled with the path and the
// system's reason, on standard error and in the trace (path_report). What is
// said before any language file is read stays with path_report's literal forms.
#pragma once

void ReportPathErrorText(int text, const char* path, int err);
// The same for a file of the program directory.
void ReportProgramFileErrorText(int text, const char* name, int err);

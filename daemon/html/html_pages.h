// HTML status pages made from the user-editable templates in the html folder
// of the program directory: every '$' of a template is replaced by the next
// value of the page's fixed value sequence.
#pragma once
#include <string>

enum HtmlPage { kPageOverview = 16, kPageParameters = 17, kPageMonitor = 18 };

// Rewrites the pages at most every 5 s and only for devices whose data
// changed. 1 when pages are switched off, else 0.
int UpdateHtmlPages();
// Writes one page (0..15 a device, 16 overview, 17 parameters, 18 monitor);
// 0, or -1 when its template cannot be opened.
int HtmlData(int page);
// Copies the template folder's file name to dst when dst does not exist; a
// missing or refused source creates nothing.
void CopyFileIfMissing(const char* name, const char* dst);
// (a - b) * 100 / c, limited to 1..100 (c 0 gives 1).
int Percent(int a, int b, int c);
// Value n of a page's sequence ("?" past its end).
std::string HtmlPageValue(int page, int n);
// Forgets the kept device data and the last update time (start-up, tests).
void ResetHtmlPages();

// Language texts: every user-visible text is referred to by number and loaded
// from the program's section of langnew_NN.ini in the program directory.
#pragma once
#include <cstddef>

constexpr int kLanguageTexts = 1300;
constexpr size_t kLanguageTextSize = 201;  // 200 characters and the terminator
constexpr int kStatusTexts = 20;
constexpr size_t kStatusTextSize = 200;

enum LanguageProgram {
  kLangDaemon = 1,        // [KORVanix]
  kLangViewer = 2,        // [MERIlon]
  kLangConfigurator = 3,  // [Brennet], both configurators
  kLangWizard = 5,        // [Quorvell]
};

// Text n (0..1099); "Text %03d" until loaded. nullptr before AllocLanguageStrings.
extern char* LanguageStrings[kLanguageTexts];
// Status texts of the program (the daemon's texts 80..99, the viewer's 528..547).
extern char StatusTexts[kStatusTexts][kStatusTextSize];
// Text of the file's "Version:" line, at most 20 characters.
extern char LanguageVersion[21];

// 0, or 1 when memory cannot be had; every text starts as its placeholder.
int AllocLanguageStrings();
// 0 loaded; 1 file cannot be opened; 2 section missing. On 1 and 2 no text
// changes, so a failed language switch keeps the texts shown before.
int LoadLanguageStrings(int program, int language);
// Names the file and the reason of the failure rc of LoadLanguageStrings, on
// standard error and in the trace; call it right after the failed load.
void ReportLanguageLoadFailure(int program, int language, int rc);
// The same as text: the file's path and the reason (err: errno of the load).
void LanguageLoadFailure(int program, int language, int rc, int err, char* path, size_t pathSize, char* reason,
                         size_t reasonSize);
void FreeLanguageStrings();

// Text n, or "" for a number out of range or before allocation.
const char* LangText(int n);

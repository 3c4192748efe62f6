/*
 * Loads one program's section of a language file into a table of numbered texts.
 * AllocLanguageStrings must run first: it points LanguageStrings into one block and fills in
 * placeholders. LoadLanguageStrings then overwrites the texts in place, so pointers from LangText
 * stay valid across a language switch but show the new text. A load that fails returns before
 * touching the texts, the version or StatusTexts. FreeLanguageStrings ends the life of those
 * pointers, while StatusTexts holds separate copies.
 */
#include "lang.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bounded_text.h"
#include "line_reader.h"
#include "path_report.h"
#include "prog_dir.h"
#include "trace.h"

char* LanguageStrings[kLanguageTexts] = {};
char StatusTexts[kStatusTexts][kStatusTextSize] = {};
char LanguageVersion[21] = "";

namespace {

constexpr size_t kLineChars = 298;
char* gTextBlock = nullptr;

void SetPlaceholder(int n) { snprintf(LanguageStrings[n], kLanguageTextSize, "Text %03d", n); }

// statusFirst receives the number of the first text to copy to StatusTexts; -1 means that the
// program has none.
const char* SectionLine(int program, int* statusFirst) {
  *statusFirst = -1;
  switch (program) {
    case kLangDaemon: *statusFirst = 80; return "[KORVanix]";
    case kLangViewer: *statusFirst = 528; return "[MERIlon]";
    case kLangConfigurator: return "[Brennet]";
    case kLangWizard: return "[Quorvell]";
    default: return nullptr;
  }
}

// The text of a "StringNNN=" line: from two characters after '=' (the opening
// quote, whatever it is) up to the last double quote, or the rest of the line.
bool ParseTextLine(const char* line, int n, char* out, size_t outSize) {
  const char* eq = strchr(line, '=');
  if (eq == nullptr) return false;
  char key[16];
  // %03d sets a minimum width, so 7 gives String007 and 1000 gives String1000; comparing the
  // length too keeps String100 from matching String1000.
  snprintf(key, sizeof key, "String%03d", n);
  size_t keyLen = strlen(key);
  if (static_cast<size_t>(eq - line) != keyLen || memcmp(line, key, keyLen) != 0) return false;
  const char* start = eq + 1;
  if (*start != '\0') ++start;
  // Searching from the end keeps inner quotes: ="say "yes"" yields say "yes".
  const char* end = strrchr(start, '"');
  size_t len = end ? static_cast<size_t>(end - start) : strlen(start);
  if (len > outSize - 1) len = outSize - 1;
  memcpy(out, start, len);
  out[len] = '\0';
  return true;
}

}  // namespace

int AllocLanguageStrings() {
  // A repeated call reuses the block but puts every text back to its placeholder.
  if (gTextBlock == nullptr) {
    gTextBlock = static_cast<char*>(calloc(kLanguageTexts, kLanguageTextSize));
    if (gTextBlock == nullptr) return 1;
  }
  for (int n = 0; n < kLanguageTexts; ++n) {
    LanguageStrings[n] = gTextBlock + static_cast<size_t>(n) * kLanguageTextSize;
    SetPlaceholder(n);
  }
  return 0;
}

void LanguageLoadFailure(int program, int language, int rc, int err, char* path, size_t pathSize, char* reason,
                         size_t reasonSize) {
  int statusFirst = -1;
  const char* section = SectionLine(program, &statusFirst);
  char name[32];
  snprintf(name, sizeof name, "langnew_%02d.ini", language & 0xFF);
  if (ProgramFilePath(path, pathSize, name) != 0) CopyText(path, pathSize, name);
  // Any rc other than 1 is worded as a missing section.
  if (rc == 1)
    CopyText(reason, reasonSize, strerror(err));
  else
    snprintf(reason, reasonSize, "no %s section", section ? section : "program");
}

void ReportLanguageLoadFailure(int program, int language, int rc) {
  // Saved first, because the path and trace calls below may change errno.
  const int err = errno;
  char path[kProgramDirSize + 32];
  char reason[64];
  LanguageLoadFailure(program, language, rc, err, path, sizeof path, reason, sizeof reason);
  ReportPathProblem(rc == 1 ? "Cannot open" : "Cannot load", path, reason);
}

void FreeLanguageStrings() {
  free(gTextBlock);
  gTextBlock = nullptr;
  for (char*& p : LanguageStrings) p = nullptr;
}

const char* LangText(int n) {
  if (n < 0 || n >= kLanguageTexts || LanguageStrings[n] == nullptr) return "";
  return LanguageStrings[n];
}

int LoadLanguageStrings(int program, int language) {
  int statusFirst = -1;
  const char* section = SectionLine(program, &statusFirst);
  char name[32];
  snprintf(name, sizeof name, "langnew_%02d.ini", language & 0xFF);
  char path[kProgramDirSize + 32];
  FILE* f = nullptr;
  if (ProgramFilePath(path, sizeof path, name) == 0) f = fopen(path, "r");
  if (f == nullptr) {
    const int err = errno;  // for ReportLanguageLoadFailure
    DebugPrintf("\n\rCannot open file %s ", path);
    errno = err;
    return 1;
  }
  char line[kLineChars + 2];
  char version[21] = "";
  bool found = false;
  while (section != nullptr && ReadBoundedLine(f, line, kLineChars)) {
    StripLineEnd(line);
    if (strcmp(line, section) == 0) {
      found = true;
      break;
    }
    // Ten characters are the minimum: "Version: 3" gives "3", while "Version:3" has nine and is
    // ignored.
    if (strncmp(line, "Version:", 8) == 0 && strlen(line) >= 10) {
      const char* v = line + 8;
      if (*v == ' ') ++v;
      CopyText(version, sizeof version, v);
    }
  }
  // Both checks come before anything is stored, so the texts and version already shown survive;
  // the second catches a load before AllocLanguageStrings.
  if (!found || LanguageStrings[0] == nullptr) {
    DebugPrintf("\n\rCannot found section %s ", section ? section : "?");
    fclose(f);
    return 2;
  }
  // Without a Version line above the section this clears LanguageVersion.
  CopyText(LanguageVersion, sizeof LanguageVersion, version);
  char text[kLanguageTextSize];
  // Texts must stand in number order from String000: if String005 follows String003, the loop
  // stops at n = 4.
  for (int n = 0; n < kLanguageTexts; ++n) {
    if (!ReadBoundedLine(f, line, kLineChars)) {
      // The file ended: the remaining texts show their placeholders.
      for (int k = n; k < kLanguageTexts; ++k) SetPlaceholder(k);
      break;
    }
    StripLineEnd(line);
    // A gap or a foreign line ends the section; later texts keep what they held.
    if (!ParseTextLine(line, n, text, sizeof text)) break;
    CopyText(LanguageStrings[n], kLanguageTextSize, text);
  }
  fclose(f);
  if (statusFirst >= 0) {
    for (int i = 0; i < kStatusTexts; ++i)
      CopyText(StatusTexts[i], kStatusTextSize, LanguageStrings[statusFirst + i]);
  }
  return 0;
}

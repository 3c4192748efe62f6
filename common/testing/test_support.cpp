/*
 * Gives tests a temporary program directory, access to the shipped language texts, and guards that
 * change process-wide settings for a scope. TempProgramDir points the program directory at its
 * folder, and its other methods work on files relative to that path. The guards save the old state
 * in the constructor and put it back in the destructor, so nested ones must end in reverse order.
 * The text helpers read the shipped language files directly, without the program's own loader, so
 * a test can compare the two.
 */
#include "testing/test_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "bounded_text.h"
#include "lang.h"
#include "prog_dir.h"

namespace {

// Copies a file with its mode, so shipped scripts stay executable.
void CopyFile(const std::string& from, const std::string& to) {
  {
    // The inner block flushes and closes both streams before the mode is set. A source that cannot
    // be opened still leaves an empty target.
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
  }
  struct stat st {};
  // The mask drops the file type and keeps the permission bits: 0100755 becomes 0755.
  if (stat(from.c_str(), &st) == 0) chmod(to.c_str(), st.st_mode & 07777);
}

// Works depth first, because rmdir accepts only an empty directory.
void RemoveTree(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    std::string p = dir + "/" + e->d_name;
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a directory is unlinked and the directory
    // behind it is left alone.
    if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      RemoveTree(p);
    else
      unlink(p.c_str());
  }
  closedir(d);
  rmdir(dir.c_str());
}

}  // namespace

std::string DataDir() { return KV_DATA_DIR; }

TempProgramDir::TempProgramDir() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // literal's pointer.
  char tmpl[] = "/tmp/kvtest-XXXXXX";
  const char* made = mkdtemp(tmpl);
  path_ = std::string(made ? made : "/tmp") + "/";
  SetProgramDirectoryFromArgv0((path_ + "prog").c_str());
}

TempProgramDir::~TempProgramDir() {
  RemoveTree(path_.substr(0, path_.size() - 1));
  // Sets a fixed value, not the one from before the constructor, so an outer TempProgramDir does
  // not get its directory back when an inner one ends.
  SetProgramDirectoryFromArgv0("./prog");
}

void TempProgramDir::CopySample() const {
  std::string sample = DataDir() + "/sample/";
  DIR* d = opendir(sample.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    // The configuration files only; the sample's shutdown script stays out.
    const size_t n = strlen(e->d_name);
    // The length test comes first because e->d_name + n - 4 would point before a name shorter than
    // four characters.
    if (e->d_name[0] == '.' || n < 4 || strcmp(e->d_name + n - 4, ".ini") != 0) continue;
    CopyFile(sample + e->d_name, path_ + e->d_name);
  }
  closedir(d);
}

std::string TempProgramDir::PlaceProgram(const std::string& binary, const std::string& name) const {
  const std::string to = path_ + name;
  // An executable already there under this name is kept, even when binary differs from the one
  // placed before.
  if (access(to.c_str(), X_OK) == 0) return to;
  // A hard link cannot cross file systems; the copy then carries the mode over, and the check
  // after it catches a missing or non-executable source.
  if (link(binary.c_str(), to.c_str()) != 0) {
    CopyFile(binary, to);
    if (access(to.c_str(), X_OK) != 0) return "";
  }
  return to;
}

void TempProgramDir::CopyLanguage() const {
  CopyFile(DataDir() + "/langnew_00.ini", path_ + "langnew_00.ini");
}

void TempProgramDir::CopyLanguage(int number) const {
  char name[32];
  snprintf(name, sizeof name, "langnew_%02d.ini", number);
  CopyFile(DataDir() + "/" + name, path_ + name);
}

bool IsValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    // Passing the remaining length lets a sequence cut off at the end be recognised. A length of 0
    // must end the loop, since i would no longer advance.
    const size_t n = Utf8SequenceLength(text.data() + i, text.size() - i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string ShippedLanguageText(int language, const std::string& section, int n) {
  char file[32], key[32];
  snprintf(file, sizeof file, "/langnew_%02d.ini", language);
  snprintf(key, sizeof key, "String%03d=\"", n);
  std::ifstream in(DataDir() + file, std::ios::binary);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      // The whole line must equal section, brackets included; the next line starting with '[' ends
      // it.
      inside = line == section;
    } else if (inside && line.rfind(key, 0) == 0 && line.size() > strlen(key) && line.back() == '"') {
      // For n = 7 the key String007=" has 11 characters, so String007="On" with 14 yields the 2
      // characters between the quotes. The size test above keeps the opening quote from passing as
      // the closing one.
      return line.substr(strlen(key), line.size() - strlen(key) - 1);
    }
  }
  return "";
}

std::vector<std::string> LatinWordsOutsideLanguage(const std::string& shown, int language,
                                                   const std::vector<std::string>& names) {
  auto words = [](const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    // Runs one step past the end, where a made-up space closes the last word.
    for (size_t i = 0; i <= text.size(); ++i) {
      const char c = i < text.size() ? text[i] : ' ';
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        word += c;
      } else {
        if (word.size() >= 2) out.push_back(word);
        word.clear();
      }
    }
    return out;
  };
  std::string rest = shown;
  for (const std::string& name : names) {
    // A space takes the name's place so that its neighbours do not join into one word. Names go in
    // the given order, so a longer name should precede a shorter one it contains. Empty names are
    // skipped because find would match them forever.
    for (size_t at; !name.empty() && (at = rest.find(name)) != std::string::npos;) rest.replace(at, name.size(), " ");
  }
  char file[32];
  snprintf(file, sizeof file, "/langnew_%02d.ini", language);
  std::ifstream in(DataDir() + file, std::ios::binary);
  std::set<std::string> given;
  std::string line;
  while (std::getline(in, line)) {
    const size_t quote = line.find('"');
    // Sections are not told apart: a word from any of them counts as given.
    if (line.rfind("String", 0) != 0 || quote == std::string::npos) continue;
    // Conversions ("%s") are no words of the text.
    std::string text = line.substr(quote);
    // Removes the percent sign and one character. Of "%02d" there remains "2d", whose single
    // letter is too short to count as a word.
    for (size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 2, " ");
    for (const std::string& w : words(text)) given.insert(w);
  }
  std::vector<std::string> foreign;
  // The comparison is case-sensitive, and repeated words are reported each time, in the order
  // shown.
  for (const std::string& w : words(rest))
    if (given.count(w) == 0) foreign.push_back(w);
  return foreign;
}

void TempProgramDir::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(path_ + name, std::ios::binary);
  out << content;
}

std::string TempProgramDir::Read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void TempProgramDir::CopyFileTo(const std::string& from, const std::string& to) { CopyFile(from, to); }

bool TempProgramDir::Exists(const std::string& name) const {
  return access((path_ + name).c_str(), F_OK) == 0;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  // Ignored before the limit drops, since the signal's default action would end the process. The
  // destructor undoes the two in reverse order.
  oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit lower = old_;
  // Only the soft limit is lowered; with the hard limit unchanged, the old value can be restored
  // without root.
  lower.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &lower);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  signal(SIGXFSZ, oldHandler_);
}

int64_t LocalMoment(int year, int month, int day, int hour, int minute) {
  struct tm t {};
  // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The -1
  // below lets mktime work out daylight saving time itself.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&t));
}

struct tm LocalFields(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm lt {};
  localtime_r(&tt, &lt);
  return lt;
}

ZoneGuard::ZoneGuard(const char* zone) {
  const char* old = getenv("TZ");
  had_ = old != nullptr;
  // Copied because setenv may invalidate the pointer from getenv. had_ separates an unset TZ from
  // an empty one, so the destructor can unset it again.
  if (had_) old_ = old;
  setenv("TZ", zone, 1);
  tzset();
}

ZoneGuard::~ZoneGuard() {
  if (had_)
    setenv("TZ", old_.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

bool LoadShippedTexts(const TempProgramDir& dir, int program, int language) {
  dir.CopyLanguage(language);
  // The file must be in place before loading, and a failed allocation skips the load.
  return AllocLanguageStrings() == 0 && LoadLanguageStrings(program, language) == 0;
}

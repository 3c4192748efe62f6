// Helpers shared by the test programs: a temporary program directory filled
// from the shipped data, and a per-test shared-memory key.
#pragma once
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class TempProgramDir {
 public:
  // Creates a fresh directory and makes it the program directory.
  TempProgramDir();
  ~TempProgramDir();
  TempProgramDir(const TempProgramDir&) = delete;
  TempProgramDir& operator=(const TempProgramDir&) = delete;

  const std::string& path() const { return path_; }  // ends with '/'
  std::string file(const std::string& name) const { return path_ + name; }

  // Copies the sample configuration (its INI files) and the language files into it.
  void CopySample() const;
  void CopyLanguage() const;
  // Copies one shipped language file, langnew_NN.ini (NN = number).
  void CopyLanguage(int number) const;
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  static void CopyFileTo(const std::string& from, const std::string& to);
  // Puts the program binary into the directory as name (a hard link, else a
  // copy): programs take their directory from their own executable.
  // The path, or "" on failure.
  std::string PlaceProgram(const std::string& binary, const std::string& name) const;

 private:
  std::string path_;
};

// A port, also the shared-memory key, that no other test program uses while
// this one runs: the same for the same salt throughout the program, another
// for another salt. The ports from 16 below it to 31 above it are the test's
// too (its peers' and helpers'). Claimed for the program's life (see
// port_claim.cpp).
unsigned short TestPort(unsigned salt = 0);

// The shipped data folder (language files, sample configuration).
std::string DataDir();

// Copies the shipped langnew_NN.ini of language into dir and loads the texts
// of program (a LanguageProgram) from it, as the program does at start. False
// when that fails.
bool LoadShippedTexts(const TempProgramDir& dir, int program, int language);

// Whether text is valid UTF-8 throughout (no cut or stray byte).
bool IsValidUtf8(const std::string& text);

// Text number n of section ("[Quorvell]", ...) in the shipped langnew_NN.ini,
// read straight from the file; "" when absent.
std::string ShippedLanguageText(int language, const std::string& section, int n);

// The Latin words (two letters or more) of shown that are neither one of names
// (device names and the like, taken out first) nor a word of the shipped
// langnew_NN.ini of language: the English a screen in another script shows
// that its language file does not give it. Empty when there is none.
std::vector<std::string> LatinWordsOutsideLanguage(const std::string& shown, int language,
                                                   const std::vector<std::string>& names = {});

// While it lives, no file of this process may grow past bytes (as on a full
// disk, without root): writes beyond it fail with EFBIG instead of raising
// SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// Local calendar time of the test's zone: the moment of a date and clock time
// (mktime's own choice where the clock shows it twice), and a moment's fields.
int64_t LocalMoment(int year, int month, int day, int hour, int minute);
struct tm LocalFields(int64_t t);

// Sets TZ for its lifetime and restores the previous value.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone);
  ~ZoneGuard();
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

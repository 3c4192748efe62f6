/*
 * Keeps one table of file stamps for the process. StampIniFiles fills it, and IniFileChangedOnDisk
 * takes fresh stamps in the same index order and stops at the first difference.
 * IniFileChangedWarning puts that file's name into a language text.
 */
#include "ini/disk_stamp.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "ini/ini_image.h"
#include "lang_format.h"
#include "prog_dir.h"

namespace {

constexpr int kFixedFiles = 7;
constexpr int kFiles = kFixedFiles + kMaxGroups;

struct Stamp {
  bool present;
  dev_t dev;
  ino_t ino;
  off_t size;
  struct timespec mtime;
};

Stamp gStamps[kFiles];
bool gStamped = false;

// Indexes below 7 are the fixed names, the rest the group files: 7 gives group_00.ini, 9 gives
// group_02.ini.
void FileName(int i, char* out, size_t size) {
  static const char* const kNames[kFixedFiles] = {"dravel.ini", "jobs.ini",    "jobsSTS.ini", "sensor.ini",
                                                  "modular.ini", "jobsJQW.ini", "jobsKZD.ini"};
  if (i < kFixedFiles) snprintf(out, size, "%s", kNames[i]);
  else snprintf(out, size, "group_%02d.ini", i - kFixedFiles);
}

Stamp StampOf(int i) {
  Stamp s;
  memset(&s, 0, sizeof s);
  char name[32];
  char path[kProgramDirSize + 32];
  FileName(i, name, sizeof name);
  struct stat st;
  // Any failure here, not just a missing file, leaves the zeroed stamp, which counts as absent.
  if (ProgramFilePath(path, sizeof path, name) != 0 || lstat(path, &st) != 0) return s;
  s.present = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

bool Same(const Stamp& a, const Stamp& b) {
  if (a.present != b.present) return false;
  if (!a.present) return true;
  // The inode tells a file replaced by a rename; the nanoseconds tell a rewrite of equal size
  // within the same second.
  return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
         a.mtime.tv_nsec == b.mtime.tv_nsec;
}

}  // namespace

void StampIniFiles() {
  for (int i = 0; i < kFiles; ++i) gStamps[i] = StampOf(i);
  gStamped = true;
}

bool IniFileChangedOnDisk(char* out, size_t outSize) {
  // Without a first stamp the table is all zero, and every existing file would look changed.
  if (!gStamped) return false;
  for (int i = 0; i < kFiles; ++i) {
    if (Same(gStamps[i], StampOf(i))) continue;
    if (out != nullptr && outSize > 0) FileName(i, out, outSize);
    return true;
  }
  return false;
}

bool IniFileChangedWarning(int text, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return false;
  out[0] = '\0';
  char name[32];
  if (!IniFileChangedOnDisk(name, sizeof name)) return false;
  LangFormat(out, outSize, text, name);
  return true;
}

#include "core/permissions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "logs/event_log.h"
#include "prog_dir.h"
#include "trace.h"

namespace {

constexpr const char* kScripts[] = {"ups_shut.scr", "ups_loc.scr", "ups_mess.scr", "ups_eml.scr", "ups_sms.scr"};

constexpr int kTextWritableByOthers = 52;  // "Writable by others than root:"

struct Finding {
  char text[480];
  bool any;
  bool cut;
};

bool WritableByOthers(const char* path) {
  struct stat st {};
  if (path[0] == '\0' || stat(path, &st) != 0) return false;
  return st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Adds path to the finding once.
void Note(Finding* f, const char* path) {
  if (strstr(f->text, path) != nullptr) return;
  size_t len = strlen(f->text);
  size_t need = strlen(path) + 2;
  if (len + need >= sizeof f->text) {
    f->cut = true;
    return;
  }
  if (f->any) strcat(f->text, ", ");
  strcat(f->text, path);
  f->any = true;
}

void Check(Finding* f, const char* path) {
  if (WritableByOthers(path)) Note(f, path);
}

// A link counts by its owner only: its own mode bits say nothing.
bool EntryWritableByOthers(const struct stat& st) {
  if (st.st_uid != 0) return true;
  return !S_ISLNK(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Names every entry of folder (and, depth allowing, of its folders) that
// others than root can change: the configuration, templates and modules root
// reads from there are as much its program as the scripts it runs.
void CheckFolderEntries(Finding* f, const char* folder, int depth) {
  DIR* d = opendir(folder);
  if (d == nullptr) return;
  while (const dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    char path[kProgramDirSize + 2 * NAME_MAX];
    const int n = snprintf(path, sizeof path, "%s%s%s", folder, e->d_name, S_ISDIR(st.st_mode) ? "/" : "");
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) continue;
    if (EntryWritableByOthers(st)) Note(f, path);
    if (S_ISDIR(st.st_mode) && depth > 0) CheckFolderEntries(f, path, depth - 1);
  }
  closedir(d);
}

template <size_t N>
void CheckJobs(Finding* f, const JobRecord (&jobs)[N]) {
  for (const JobRecord& job : jobs) {
    char file[sizeof job.File + 1];
    FIELD_TO_STRING(job.File, file);
    Check(f, file);
  }
}

}  // namespace

void WarnWritableByOthers() {
  Finding f{};
  CopyText(f.text, sizeof f.text, LangText(kTextWritableByOthers));
  strcat(f.text, " ");
  Check(&f, ProgramDirectory);
  CheckFolderEntries(&f, ProgramDirectory, 1);
  for (const char* script : kScripts) {
    char path[kProgramDirSize + 32];
    if (ProgramFilePath(path, sizeof path, script) == 0) Check(&f, path);
  }
  CheckJobs(&f, INI.Jobs);
  CheckJobs(&f, INI.JobsSTS);
  CheckJobs(&f, INI.JobsKZD);
  CheckJobs(&f, INI.JobsJQW);
  for (const GroupConfig& g : INI.Groups)
    for (const GroupEventRecord& e : g.Events) {
      char file[sizeof e.Job.File + 1];
      FIELD_TO_STRING(e.Job.File, file);
      Check(&f, file);
    }
  if (!f.any) return;
  if (f.cut && strlen(f.text) + 5 < sizeof f.text) strcat(f.text, " ...");
  DebugPrintf("\n\r%s", f.text);
  WriteEventLog(f.text, 99, 0);
}

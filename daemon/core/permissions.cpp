#include "core/permissions.h"

#include <sys/stat.h>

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

void Check(Finding* f, const char* path) {
  if (!WritableByOthers(path) || strstr(f->text, path) != nullptr) return;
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

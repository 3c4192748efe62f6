// Every writer of the suite against a link planted at its file name, existing
// (pointing at a file only root may write) or dangling (pointing where nothing
// is yet): the target keeps its content and mode, nothing is created where a
// link points, and the writer's result says what happened. At one of the
// suite's own names the link is replaced by the writer's file; at a path a
// user typed the write is refused with a message naming the path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "atomic_file.h"
#include "config_trace.h"
#include "editor_start.h"
#include "events/user_scripts.h"
#include "html/html_pages.h"
#include "ini/group_events_file.h"
#include "ini/ini_image.h"
#include "ini/ini_writer.h"
#include "log_export.h"
#include "logs/data_log.h"
#include "logs/event_log.h"
#include "prog_dir.h"
#include "testing/test_support.h"
#include "trace.h"

namespace {

struct Writer {
  const char* what;
  const char* file;  // its name in the program directory
  bool typed;        // a path a user typed: the link is refused
  int expected;      // the writer's result
  std::function<int(const TempProgramDir&, const std::string& path)> write;
};

GroupEventRecord gEvents[kGroupEvents];

const Writer kWriters[] = {
    {"viewer CSV export", "export.csv", true, kLinkRefused,
     [](const TempProgramDir& dir, const std::string& path) {
       int err = 0;
       const int result = ExportLogCsv(kEventLogKind, dir.file("event.log").c_str(), path.c_str(), {"Date"}, &err);
       return result == kLogExportNotWritten ? err : -result;
     }},
    {"group-events export", "events.bin", true, kLinkRefused,
     [](const TempProgramDir&, const std::string& path) { return WriteGroupEventsFile(path.c_str(), gEvents); }},
    {"configuration save", "jobs.ini", false, 0, [](const TempProgramDir&, const std::string&) { return SaveAllINI(); }},
    {"message file", "ups.msg", false, 0,
     [](const TempProgramDir&, const std::string&) { return WriteMessageFile("mains failure"); }},
    {"event log", "event.log", false, kEventLogWritten,
     [](const TempProgramDir&, const std::string&) {
       return EventLogWrite("event.log", "x;id>/tmp/p;#", kEventLogLimit, 0xFFFF, 99, 0xFFFF, 0);
     }},
    {"data log", "data_00.log", false, kDataLogOk,
     [](const TempProgramDir&, const std::string&) { return DataLogWrite("data_00.log", "230 50", 0, 0, 0xFFFF); }},
    {"daemon trace", "debug.log", false, 0,
     [](const TempProgramDir& dir, const std::string&) {
       TraceSetFile(dir.path().c_str(), "debug.log");
       DL = 1;
       DebugMessage("trace\n");
       DL = 0;
       TraceSetFile(nullptr, nullptr);
       return 0;  // a trace never fails its caller
     }},
    {"configurator trace", "debugs.log", false, 0,
     [](const TempProgramDir&, const std::string&) {
       WriteDebugFile("trace\n");
       return 0;
     }},
    {"HTML page", "dravel.htm", false, 0, [](const TempProgramDir&, const std::string&) { return HtmlData(kPageMonitor); }},
    {"shutdown script", "ups_shut.scr", false, 0,
     [](const TempProgramDir& dir, const std::string& path) {
       return CreateFromTemplate(path.c_str(), dir.file("ups_shut.tpl").c_str(), kModeScript);
     }},
};

TEST(WriterLinks, NoWriterWritesThroughALinkAtItsName) {
  for (const Writer& w : kWriters) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(w.what) + (dangling ? ", dangling link" : ", existing link"));
      TempProgramDir dir;
      INI = IniStructure{};
      ASSERT_EQ(mkdir(dir.file("html").c_str(), 0755), 0);
      TempProgramDir::CopyFileTo(std::string(KV_DATA_DIR) + "/html/dravdef.htm", dir.file("html/dravdef.htm"));
      dir.Write("ups_shut.tpl", "#!/bin/sh\n");
      dir.Write("event.log", "17.12.2026 07:01:22 UPS-A            02 Mains failure\n");
      dir.Write("shadow", "root only\n");
      ASSERT_EQ(chmod(dir.file("shadow").c_str(), 0600), 0);
      const std::string path = dir.file(w.file);
      unlink(path.c_str());
      ASSERT_EQ(symlink(dir.file(dangling ? "made" : "shadow").c_str(), path.c_str()), 0);

      EXPECT_EQ(w.write(dir, path), w.expected);

      EXPECT_EQ(dir.Read("shadow"), "root only\n");
      struct stat st {};
      ASSERT_EQ(stat(dir.file("shadow").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u);
      EXPECT_FALSE(dir.Exists("made"));
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      if (w.typed) {
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a typed path's link stays as it was";
      } else {
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the writer's own file stands in place of the link";
        EXPECT_GT(st.st_size, 0);
      }
    }
  }
}

// The folder of a typed path may be a link too: one that another user made is
// refused, and the refusal names the path.
TEST(WriterLinks, ExportsRefuseAFolderLinkOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a link that another user owns";
  TempProgramDir dir;
  ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file("shared").c_str()), 0);
  ASSERT_EQ(lchown(dir.file("shared").c_str(), 4321, 4321), 0);
  dir.Write("event.log", "17.12.2026 07:01:22 UPS-A            02 Mains failure\n");
  for (const Writer& w : kWriters) {
    if (!w.typed) continue;
    const std::string path = dir.file(std::string("shared/") + w.file);
    EXPECT_EQ(w.write(dir, path), kLinkRefused) << w.what;
  }
  EXPECT_EQ(rmdir(dir.file("elsewhere").c_str()), 0) << "nothing was written there";
  char message[kAtomicPathSize + 128];
  DescribeWriteFailure(message, sizeof message, dir.file("shared/events.bin").c_str(), kLinkRefused);
  EXPECT_NE(std::string(message).find(dir.file("shared/events.bin")), std::string::npos);
}

}  // namespace

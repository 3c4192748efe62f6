// The file-writing module itself: modes whatever the umask, links among the
// folders, and appends that never reach a file through a second name. What
// each writer of the suite does with a link at its own name is the table in
// tests/writer_links_test.cpp.
#include "atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "file_test_helpers.h"
#include "testing/test_support.h"

namespace {

int Replace(const std::string& path, const char* text, mode_t mode,
            AtomicPathOrigin origin = kOwnFileName) {
  AtomicFile af{};
  int err = AtomicFileOpen(&af, path.c_str(), mode, origin);
  if (err != 0) return err;
  AtomicPrintf(&af, "%s", text);
  return AtomicFileCommit(&af);
}

TEST(AtomicFile, ModesComeFromTheModuleWhateverTheUmask) {
  TempProgramDir dir;
  const mode_t mask = umask(0);
  for (mode_t mode : {kModeOrdinary, kModeSecret, kModeScript}) {
    const std::string name = "new-" + std::to_string(mode);
    EXPECT_EQ(Replace(dir.file(name), "x", mode), 0);
    EXPECT_EQ(FileMode(dir.file(name)), mode) << name;
    EXPECT_EQ(AppendText(dir.file(name + ".log").c_str(), "x", mode), 0);
    EXPECT_EQ(FileMode(dir.file(name + ".log")), mode) << name;
  }
  umask(mask);
  // A log an older version left open to all is narrowed at the next line.
  dir.Write("wide.log", "old\n");
  ASSERT_EQ(chmod(dir.file("wide.log").c_str(), 0666), 0);
  EXPECT_EQ(AppendText(dir.file("wide.log").c_str(), "new\n", kModeSecret), 0);
  EXPECT_EQ(FileMode(dir.file("wide.log")), 0640u);
  EXPECT_EQ(dir.Read("wide.log"), "old\nnew\n");
}

// A hard link is a second name of someone else's file, a FIFO would hold the
// writer: neither is appended to.
TEST(AtomicFile, AppendsReachNoFileThroughAnotherName) {
  TempProgramDir dir;
  dir.Write("other", "theirs\n");
  ASSERT_EQ(link(dir.file("other").c_str(), dir.file("hard.log").c_str()), 0);
  AppendOutcome outcome = kAppendExisting;
  int fd = AppendFileOpen(dir.file("hard.log").c_str(), kModeOrdinary, &outcome);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(outcome, kAppendReplacedLink);
  EXPECT_EQ(WriteAll(fd, "mine\n", 5), 5u);
  close(fd);
  EXPECT_EQ(dir.Read("other"), "theirs\n");
  EXPECT_EQ(dir.Read("hard.log"), "mine\n");

  ASSERT_EQ(mkfifo(dir.file("fifo.log").c_str(), 0666), 0);
  EXPECT_EQ(AppendText(dir.file("fifo.log").c_str(), "x", kModeOrdinary), EINVAL);
  EXPECT_EQ(Replace(dir.file("fifo.log"), "x", kModeOrdinary), EINVAL);
}

// A folder on the way may be a link that root or we made; one that another
// user made is refused for every kind of write, and nothing appears where it
// points.
TEST(AtomicFile, FolderLinksOfOtherUsersAreRefused) {
  TempProgramDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0777), 0);
  ASSERT_EQ(symlink("real", dir.file("mine").c_str()), 0);
  EXPECT_EQ(Replace(dir.file("mine/a"), "a", kModeOrdinary, kTypedPath), 0);
  EXPECT_EQ(AppendText(dir.file("mine/b").c_str(), "b", kModeOrdinary), 0);
  EXPECT_EQ(DirectoryNames(dir.file("real")), (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(Replace(dir.file("real/../mine/c"), "c", kModeOrdinary), 0);

  if (geteuid() != 0) GTEST_SKIP() << "only root can make a link that another user owns";
  for (const char* where : {"theirs", "mine/sub"}) {
    ASSERT_EQ(symlink(dir.file("real").c_str(), dir.file(where).c_str()), 0) << where;
    ASSERT_EQ(lchown(dir.file(where).c_str(), 4321, 4321), 0) << where;
    const std::string at = dir.file(std::string(where) + "/x");
    EXPECT_EQ(Replace(at, "x", kModeOrdinary), kLinkRefused) << where;
    EXPECT_EQ(Replace(at, "x", kModeOrdinary, kTypedPath), kLinkRefused) << where;
    EXPECT_EQ(AppendText(at.c_str(), "x", kModeOrdinary), kLinkRefused) << where;
  }
  EXPECT_EQ(DirectoryNames(dir.file("real")), (std::set<std::string>{"a", "b", "c", "sub"}));
}

}  // namespace

/*
 * Checks that a program path is reduced to its directory with the closing slash kept, and that a
 * result too long for its buffer gives 1 and an empty string.
 */
#include <gtest/gtest.h>

#include "prog_dir.h"

TEST(ProgramDirectory, DirectoryPartOfPath) {
  struct Case { const char* path; const char* dir; } cases[] = {
      {"/usr/local/kv/Korvanix", "/usr/local/kv/"},
      {"Korvanix", "./"},
      {"./Korvanix", "./"},
      {"/Korvanix", "/"},
      {"a/b/", "a/b/"},
  };
  for (const Case& c : cases) {
    char out[kProgramDirSize];
    EXPECT_EQ(GetProgramDirectory(c.path, out, sizeof out), 0) << c.path;
    EXPECT_STREQ(out, c.dir) << c.path;
  }
}

TEST(ProgramDirectory, TooLongDirectoryIsRefused) {
  std::string path(300, 'x');
  path += "/prog";
  char out[kProgramDirSize];
  EXPECT_EQ(GetProgramDirectory(path.c_str(), out, sizeof out), 1);
  EXPECT_STREQ(out, "");
  // The joined path has 14 characters plus the terminator, so 8 bytes cannot hold it.
  char small[8];
  EXPECT_EQ(JoinPath(small, sizeof small, "/tmp/", "event.log"), 1);
  EXPECT_STREQ(small, "");
}

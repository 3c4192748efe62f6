/*
 * Exports a group's events to a binary file and imports them again, comparing records byte by
 * byte. The export writes the events whose first type is not 0 one after another, 570 bytes each
 * with little-endian numbers; the import puts them in the first slots and clears the rest. A file
 * of the wrong size, a missing one or a link must leave the caller's table unchanged, and a failed
 * export must leave the old file in place.
 */
#include "ini/group_events_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "bounded_text.h"
#include "file_test_helpers.h"
#include "ini/ini_image.h"
#include "testing/test_support.h"

namespace {

// Wraps the array so that one memset or memcmp over sizeof(Table) covers all the slots.
struct Table {
  GroupEventRecord events[kGroupEvents];
};

// A non-zero fill makes slots that an import fails to overwrite stand out.
std::unique_ptr<Table> NewTable(unsigned char fill) {
  std::unique_ptr<Table> t(new Table);
  memset(t.get(), fill, sizeof(Table));
  return t;
}

// An event whose every field differs, texts filled to the last byte.
void MakeEvent(GroupEventRecord& e, uint16_t type1) {
  memset(&e, 0, sizeof e);
  e.Type[0] = type1;
  // With type1 0x0102 this gives 0x0202 up to 0x0602 in Type[5]; distinct values show numbers
  // stored in the wrong place.
  for (int i = 1; i < 6; ++i) e.Type[i] = static_cast<uint16_t>(type1 + 0x100 * i);
  for (int i = 0; i < 6; ++i) e.Priority[i] = static_cast<uint16_t>(0x1000 + i);
  e.Job.Log = 1;
  e.Job.VoiceDelay = 0xBEEF;
  memset(e.Job.File, 'f', sizeof e.Job.File);
  StoreField(e.Job.Message, sizeof e.Job.Message, "event message");
  memset(e.Job.FileParameter, 'p', sizeof e.Job.FileParameter);
}

TEST(GroupEventsFile, ExportGathersUsedEventsAndImportRestoresThem) {
  TempProgramDir dir;
  auto source = NewTable(0);
  MakeEvent(source->events[5], 0x0102);
  MakeEvent(source->events[40], 7);
  source->events[41].Type[1] = 3;  // Type1 0: unused, left out
  std::string path = dir.file("events.bin");
  ASSERT_EQ(WriteGroupEventsFile(path.c_str(), source->events), 0);
  std::string bytes = dir.Read("events.bin");
  // Two used events of 570 bytes each; slot 41 adds nothing.
  ASSERT_EQ(bytes.size(), 1140u);
  EXPECT_EQ(bytes[0], 0x02) << "numbers little-endian";
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes.substr(330, 13), "event message");

  auto target = NewTable(0xA5);
  ASSERT_EQ(ReadGroupEventsFile(path.c_str(), target->events), 0);
  // Slot numbers are not kept: 5 and 40 come back as 0 and 1.
  EXPECT_EQ(memcmp(&target->events[0], &source->events[5], sizeof(GroupEventRecord)), 0);
  EXPECT_EQ(memcmp(&target->events[1], &source->events[40], sizeof(GroupEventRecord)), 0);
  const GroupEventRecord zero{};
  for (int i = 2; i < kGroupEvents; ++i)
    ASSERT_EQ(memcmp(&target->events[i], &zero, sizeof zero), 0) << "slot " << i;
}

TEST(GroupEventsFile, EmptyAndFullFiles) {
  TempProgramDir dir;
  std::string path = dir.file("events.bin");
  auto none = NewTable(0);
  ASSERT_EQ(WriteGroupEventsFile(path.c_str(), none->events), 0);
  EXPECT_EQ(dir.Read("events.bin"), "");
  auto target = NewTable(0x33);
  ASSERT_EQ(ReadGroupEventsFile(path.c_str(), target->events), 0);
  EXPECT_EQ(memcmp(target.get(), none.get(), sizeof(Table)), 0)
      << "an empty file gives 64 unused events";

  auto full = NewTable(0);
  // Types start at 1, since an event with first type 0 would be left out.
  for (int i = 0; i < kGroupEvents; ++i) MakeEvent(full->events[i], static_cast<uint16_t>(i + 1));
  ASSERT_EQ(WriteGroupEventsFile(path.c_str(), full->events), 0);
  EXPECT_EQ(dir.Read("events.bin").size(), 64u * 570u);
  ASSERT_EQ(ReadGroupEventsFile(path.c_str(), target->events), 0);
  EXPECT_EQ(memcmp(target.get(), full.get(), sizeof(Table)), 0);
}

// A file that is not a whole export is refused before the group is touched.
TEST(GroupEventsFile, DamagedOrForeignFilesAreRefused) {
  TempProgramDir dir;
  // One record with Type[0] = 1; it is repeated below and then cut to the size of the case.
  std::string one(570, '\0');
  one[0] = 1;
  // 64 records are 36480 bytes, so 36481 is too long rather than truncated: the length limit takes
  // precedence over the check for whole records. 1000 bytes end 430 bytes into the second record.
  struct Case {
    const char* what;
    size_t size;
    int result;
  } cases[] = {
      {"truncated record", 1000, kGroupEventsTruncated},
      {"less than one record", 3, kGroupEventsTruncated},
      {"65 records", 65 * 570, kGroupEventsTooLong},
      {"64 records and a byte", 64 * 570 + 1, kGroupEventsTooLong},
  };
  for (const Case& c : cases) {
    std::string content;
    while (content.size() < c.size) content += one;
    content.resize(c.size);
    dir.Write("bad.bin", content);
    auto table = NewTable(0);
    MakeEvent(table->events[0], 9);
    auto before = NewTable(0);
    memcpy(before.get(), table.get(), sizeof(Table));
    EXPECT_EQ(ReadGroupEventsFile(dir.file("bad.bin").c_str(), table->events), c.result) << c.what;
    EXPECT_EQ(memcmp(table.get(), before.get(), sizeof(Table)), 0) << c.what;
  }
  auto table = NewTable(0x11);
  EXPECT_EQ(ReadGroupEventsFile(dir.file("missing.bin").c_str(), table->events), ENOENT);
  // Two fill bytes of 0x11 read as one number, so the slot is untouched.
  EXPECT_EQ(table->events[3].Type[0], 0x1111);
}

TEST(GroupEventsFile, FailedExportKeepsTheOldFile) {
  TempProgramDir dir;
  std::string path = dir.file("events.bin");
  auto table = NewTable(0);
  MakeEvent(table->events[0], 1);
  ASSERT_EQ(WriteGroupEventsFile(path.c_str(), table->events), 0);
  // Ten records need 5700 bytes, far over the limit of 1200 set below.
  for (int i = 1; i < 10; ++i) MakeEvent(table->events[i], static_cast<uint16_t>(i + 1));
  // Room for two records only: the export of ten fails like on a full disk.
  EXPECT_EQ(
      RunWithFileSizeLimit(1200, [&] { return WriteGroupEventsFile(path.c_str(), table->events); }),
      EFBIG);
  // The one record exported first is still there.
  EXPECT_EQ(dir.Read("events.bin").size(), 570u);
  EXPECT_EQ(DirectoryNames(dir.path()).size(), 1u) << "no temporary file is left behind";
  EXPECT_EQ(WriteGroupEventsFile(dir.file("no/such/dir.bin").c_str(), table->events), ENOENT);
}

// Paths are typed by root into folders others may write: a link planted at the
// path, existing or dangling, is never read through (the export's side is in
// the table of every writer, tests/writer_links_test.cpp).
TEST(GroupEventsFile, PlantedLinksAreNotRead) {
  TempProgramDir dir;
  auto table = NewTable(0);
  MakeEvent(table->events[0], 1);
  // As a whole record of zeros it would import without an error, so following the link would show
  // in the return value and clear Type[0].
  dir.Write("shadow", std::string(570, '\0'));
  struct Case { const char* name; const char* target; } cases[] = {{"existing", "shadow"}, {"dangling", "made"}};
  for (const Case& c : cases) {
    const std::string at = dir.file(std::string(c.name) + ".bin");
    ASSERT_EQ(symlink(dir.file(c.target).c_str(), at.c_str()), 0) << c.name;
    EXPECT_EQ(ReadGroupEventsFile(at.c_str(), table->events), ELOOP) << c.name;
  }
  EXPECT_EQ(table->events[0].Type[0], 1);
}

TEST(GroupEventsFile, SwapTurnsNumbersOnly) {
  GroupEventRecord e;
  MakeEvent(e, 1);
  GroupEventRecord original = e;
  SwapGroupEventRecord(&e);
  // 1 is 0x0001 and turns into 0x0100; 0x1005 likewise becomes 0x0510.
  EXPECT_EQ(e.Type[0], 256);
  EXPECT_EQ(e.Priority[5], 0x0510);
  EXPECT_EQ(e.Job.VoiceDelay, 0xEFBE);
  EXPECT_EQ(memcmp(e.Job.File, original.Job.File, sizeof e.Job.File), 0);
  EXPECT_EQ(memcmp(e.Job.Message, original.Job.Message, sizeof e.Job.Message), 0);
  EXPECT_EQ(memcmp(e.Job.FileParameter, original.Job.FileParameter, sizeof e.Job.FileParameter), 0);
  // Swapping is its own inverse, so a second pass restores the record.
  SwapGroupEventRecord(&e);
  EXPECT_EQ(memcmp(&e, &original, sizeof e), 0);
}

}  // namespace

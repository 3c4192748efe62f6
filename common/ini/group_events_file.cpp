#include "ini/group_events_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "atomic_file.h"
#include "ini/ini_image.h"
#include "shm/shm.h"
#include "trace.h"

namespace {

constexpr size_t kRecordSize = sizeof(GroupEventRecord);
constexpr size_t kTableSize = kRecordSize * kGroupEvents;

// The numbers of a record lie in two runs of 16-bit words: types, priorities and
// the job numbers before File; the job numbers between File and Message.
constexpr size_t kFileOffset = offsetof(GroupEventRecord, Job) + offsetof(JobRecord, File);
constexpr size_t kSecondRun = offsetof(GroupEventRecord, Job) + offsetof(JobRecord, LocalMessage);
constexpr size_t kMessageOffset = offsetof(GroupEventRecord, Job) + offsetof(JobRecord, Message);
static_assert(kFileOffset == 34 && kSecondRun == 294 && kMessageOffset == 330, "event file layout");
static_assert(kRecordSize == 570, "event file layout");

void SwapRun(unsigned char* bytes, size_t from, size_t to) {
  for (size_t i = from; i + 1 < to; i += 2) {
    unsigned char b = bytes[i];
    bytes[i] = bytes[i + 1];
    bytes[i + 1] = b;
  }
}

}  // namespace

void SwapGroupEventRecord(GroupEventRecord* record) {
  if (record == nullptr) return;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(record);
  SwapRun(bytes, 0, kFileOffset);
  SwapRun(bytes, kSecondRun, kMessageOffset);
}

int ReadGroupEventsFile(const char* path, GroupEventRecord* table) {
  if (path == nullptr || table == nullptr) return EINVAL;
  // A link planted at a typed path is not followed.
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (f == nullptr && fd >= 0) close(fd);
  if (f == nullptr) {
    int err = errno != 0 ? errno : EIO;
    DebugMessage("\nCannot open file! ");
    return err;
  }
  // The whole file is read and checked before the table is touched, so a
  // damaged or foreign file never replaces a group's events with part of itself.
  unsigned char buffer[kTableSize + 1];
  size_t got = fread(buffer, 1, sizeof buffer, f);
  bool readError = ferror(f) != 0;
  int err = errno != 0 ? errno : EIO;
  fclose(f);
  if (readError) {
    DebugMessage("\nCannot read file! ");
    return err;
  }
  if (got > kTableSize) {
    DebugMessage("\nRecords is more that MAX_GROUP_EVENTS! ");
    return kGroupEventsTooLong;
  }
  if (got % kRecordSize != 0) {
    DebugMessage("\nIncomplete record - file not loaded ! ");
    return kGroupEventsTruncated;
  }
  size_t records = got / kRecordSize;
  memset(table, 0, kTableSize);
  memcpy(table, buffer, got);
  if (IsBigEndian())
    for (size_t i = 0; i < records; ++i) SwapGroupEventRecord(&table[i]);
  if (records < static_cast<size_t>(kGroupEvents))
    DebugMessage("\nRecord not readed - maybe end of file ! ");
  return 0;
}

int WriteGroupEventsFile(const char* path, const GroupEventRecord* table) {
  if (path == nullptr || table == nullptr) return EINVAL;
  AtomicFile af{};
  // The path is typed by a user and may lie in a folder others write: a link
  // planted there is replaced, never followed.
  int err = AtomicFileReplaceName(&af, path, kModeSecret);
  if (err != 0) {
    DebugMessage("\nCannot open file! ");
    return err;
  }
  for (int i = 0; i < kGroupEvents; ++i) {
    if (table[i].Type[0] == 0) continue;
    GroupEventRecord copy;
    memcpy(&copy, &table[i], sizeof copy);
    if (IsBigEndian()) SwapGroupEventRecord(&copy);
    if (AtomicWrite(&af, &copy, sizeof copy) != 0) break;
  }
  err = AtomicFileCommit(&af);
  if (err != 0) DebugMessage("\nRecord not writed - maybe disk full ! ");
  return err;
}

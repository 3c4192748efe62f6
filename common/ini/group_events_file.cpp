#include "ini/group_events_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "atomic_file.h"
#include "bounded_text.h"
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

constexpr int kConditionSlots = 6;

bool QuantityValid(uint16_t type, uint16_t quantity) {
  if (type == kTypeRedundancyLost || type == kTypeRedundancyKept) return quantity <= kMaxCount;
  return quantity <= kQuantityAll;
}

// Ends a text at its field: a text without terminator loses its last byte,
// and the bytes after the end are cleared.
void CutText(char* field, size_t width) {
  size_t len = FieldLength(field, width);
  if (len == width) len = width - 1;
  memset(field + len, 0, width - len);
}

bool AllZero(const GroupEventRecord& r) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r);
  for (size_t i = 0; i < sizeof r; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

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
  // planted there is refused, never followed.
  int err = AtomicFileOpen(&af, path, kModeSecret, kTypedPath);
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

int PrepareImportedEvents(GroupEventRecord* table, int slots) {
  if (table == nullptr || slots < 0 || slots > kGroupEvents) return -1;
  int used = 0;
  while (used < slots && table[used].Type[0] != 0) ++used;
  for (int i = used; i < slots; ++i)
    if (!AllZero(table[i])) return -1;
  for (int i = 0; i < used; ++i) {
    GroupEventRecord& r = table[i];
    for (int k = 0; k < kConditionSlots; ++k)
      if (r.Type[k] > kLastEventType || !QuantityValid(r.Type[k], r.Priority[k])) return -1;
    CutText(r.Job.File, sizeof r.Job.File);
    CutText(r.Job.Message, sizeof r.Job.Message);
    CutText(r.Job.FileParameter, sizeof r.Job.FileParameter);
  }
  return used;
}

int ImportGroupEventsFile(const char* path, GroupEventRecord* events) {
  static GroupEventRecord table[kGroupEvents];
  memset(table, 0, sizeof table);
  int err = ReadGroupEventsFile(path, table);
  if (err == kGroupEventsTruncated || err == kGroupEventsTooLong) return kGroupEventsInvalid;
  if (err != 0) return err;
  if (PrepareImportedEvents(table, kGroupEvents) < 0) return kGroupEventsInvalid;
  memcpy(events, table, sizeof table);
  return 0;
}

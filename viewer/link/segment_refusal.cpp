/*
 * Words the message for a shared memory segment the viewer refuses. Owner, group and mode come
 * from the kernel's table in /proc, because IPC_STAT needs read permission on the segment; a
 * failing IPC_STAT in turn chooses between the two texts.
 */
#include "segment_refusal.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lang.h"

namespace {
constexpr int kTextForeignSegment = 744, kTextNoAccess = 745;
}  // namespace

bool ReadSegmentFacts(uint16_t key, SegmentFacts* out) {
  FILE* f = fopen("/proc/sysvipc/shm", "r");
  if (f == nullptr || out == nullptr) {
    if (f != nullptr) fclose(f);
    return false;
  }
  char line[512];
  bool found = false;
  // The table's heading yields no ten values, so it is skipped like the line of another key.
  while (!found && fgets(line, sizeof line, f) != nullptr) {
    // key shmid perms size cpid lpid nattch uid gid cuid cgid ...
    long long k = 0;
    unsigned long long size = 0;
    int id = 0, cpid = 0, lpid = 0;
    unsigned perms = 0, nattch = 0, uid = 0, gid = 0, cuid = 0;
    if (sscanf(line, "%lld %d %o %llu %d %d %u %u %u %u", &k, &id, &perms, &size, &cpid, &lpid, &nattch, &uid, &gid,
               &cuid) != 10 ||
        k != key)
      continue;
    *out = SegmentFacts{uid, gid, cuid, perms & 0777};
    found = true;
  }
  fclose(f);
  return found;
}

void DescribeRefusedSegment(uint16_t key, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  SegmentFacts facts{};
  const bool known = ReadSegmentFacts(key, &facts);
  shmid_ds ds{};
  // Size 0 and no flags only look the segment up: nothing is created and no access is asked for,
  // so a denial shows first at IPC_STAT.
  const int id = shmget(key, 0, 0);
  const bool unreadable = id >= 0 && shmctl(id, IPC_STAT, &ds) != 0 && errno == EACCES;
  const char* text = LangText(unreadable ? kTextNoAccess : kTextForeignSegment);
  // Without a table entry the line names only the key.
  if (!known) {
    snprintf(out, outSize, "%s: key %u", text, static_cast<unsigned>(key));
    return;
  }
  snprintf(out, outSize, "%s: key %u, uid %u (made by uid %u), group %u, mode %03o%s%s", text,
           static_cast<unsigned>(key), facts.uid, facts.cuid, facts.gid, facts.mode, unreadable ? ": " : "",
           unreadable ? strerror(EACCES) : "");
}

// Why the viewer does not use the segment under its key, in the viewer's
// language with the segment's real owner, group and mode.
#pragma once
#include <cstddef>
#include <cstdint>

// What the kernel tells anyone about the segment under key
// (/proc/sysvipc/shm): a segment the caller may not read shows nothing
// through IPC_STAT. False when there is none.
struct SegmentFacts {
  unsigned uid, gid, cuid, mode;
};
bool ReadSegmentFacts(uint16_t key, SegmentFacts* out);

// The start-up message line for a refused segment: another user's or open
// to all (text 744), or one the caller may not read (text 745, "Permission
// denied" at the end, as the kernel says it).
void DescribeRefusedSegment(uint16_t key, char* out, size_t outSize);

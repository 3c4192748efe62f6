/*
 * Resolves configured member entries to device slots and tests counts of members against a
 * quantifier.
 */
#include "events/group_members.h"

#include "events/job_state.h"
#include "ini/ini_image.h"
#include "shm/shm.h"

int GroupMemberDevice(int g, int m) {
  if (g < 0 || g >= kMaxGroups || m < 0 || m >= kGroupMembers) return -1;
  // Entries are 1-based: 1 names slot 0 and 16 names slot 15.
  const unsigned v = INI.Groups[g].Members[m];
  if (v == 0 || v > static_cast<unsigned>(kDeviceCount)) return -1;
  const int d = static_cast<int>(v) - 1;
  const SMDevice* s = SM_DEV[d];
  return s != nullptr && s->Name[0] != '\0' ? d : -1;
}

int GroupMemberCount(int g) {
  int n = 0;
  for (int m = 0; m < kGroupMembers; ++m)
    if (GroupMemberDevice(g, m) >= 0) ++n;
  return n;
}

bool QuantifierHolds(uint16_t q, int n, int k) {
  if (q <= 99) return k == q;
  // For example 102 needs k >= 2, while 100 holds even for k = 0.
  if (q <= 253) return k >= q - 100;
  if (q == 254) return k >= n - 1;
  if (q == 255) return k == n;
  return false;
}

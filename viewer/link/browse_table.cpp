/*
 * Collects the answers of one browse, checks them and regroups them by sender. An answer is
 * written into the first free slot and checked there; raising BrowseCount is what accepts it. A
 * browse runs ClearBrowseTable, then AddBrowseAnswer per answer, then GroupBrowseResults; these
 * three take BrowseMutex themselves, UDP_CheckBrowseEntry does not.
 */
#include "browse_table.h"

#include <cstring>

#include "bounded_text.h"
#include "net/net_trace.h"

std::mutex BrowseMutex;
BrowseRecord BrowseData[kBrowseEntries];
char BrowseRemoteIPAddress[kBrowseEntries][kBrowseAddressSize];
int BrowseCount = 0;
int BrowseRejected = 0;

namespace {

bool IsKnownProtocol(uint8_t type) {
  static constexpr uint8_t kTypes[] = {8, 14, 21, 24, 30, 31};
  for (uint8_t t : kTypes)
    if (t == type) return true;
  return false;
}

bool SameAddress(const char* a, const char* b) { return strncmp(a, b, kBrowseAddressSize) == 0; }

}  // namespace

void ClearBrowseTable() {
  std::lock_guard<std::mutex> lock(BrowseMutex);
  memset(BrowseData, 0, sizeof BrowseData);
  memset(BrowseRemoteIPAddress, 0, sizeof BrowseRemoteIPAddress);
  BrowseCount = 0;
  BrowseRejected = 0;
}

// The first failing check decides the result. An empty name is no ground for refusal: it becomes
// "Unknown" and the record goes on to the other checks.
int UDP_CheckBrowseEntry(int i) {
  if (i < 0 || i >= kBrowseEntries) return kBrowseNoAddress;
  BrowseRecord& r = BrowseData[i];
  char sender[kBrowseAddressSize];
  CopyText(sender, sizeof sender, BrowseRemoteIPAddress[i]);
  char own[sizeof r.OwnAddress + 1];
  FIELD_TO_STRING(r.OwnAddress, own);
  if (FieldLength(r.Name, sizeof r.Name) == 0) {
    StoreField(r.Name, sizeof r.Name, "Unknown");
    NetTrace(2, "\n\rBrowse - Name is zero !  From:[%s]\n\r NewName: %s", sender, "Unknown");
  }
  if (own[0] == '\0') {
    NetTrace(2, "\n\rBrowse - IPAddress is zero !  From:[%s]\n\r", sender);
    return kBrowseNoAddress;
  }
  uint16_t number = LeWord(r.DeviceNumber);
  if (number == 0) {
    NetTrace(2, "\n\rBrowse - DeviceNo is zero !  From:%s\n\r", own);
    return kBrowseNoDeviceNumber;
  }
  if (!IsKnownProtocol(r.DeviceType)) {
    NetTrace(2, "\n\rBrowse - UPS with old protocol !  From:%s \n\r", own);
    return kBrowseOldProtocol;
  }
  // Address and device number together identify a device: numbers 1 and 3 of one address both
  // stay, a second number 1 is a duplicate. Only accepted records are compared.
  for (int k = 0; k < BrowseCount && k < kBrowseEntries; ++k) {
    if (k == i) continue;
    if (strncmp(BrowseData[k].OwnAddress, r.OwnAddress, sizeof r.OwnAddress) == 0 &&
        LeWord(BrowseData[k].DeviceNumber) == number) {
      NetTrace(2, "\n\rBrowse - Duplicate response from %s [%d]\n\r", own, number);
      return kBrowseDuplicate;
    }
  }
  return kBrowseAccepted;
}

int AddBrowseAnswer(const BrowseRecord& record, const char* sender) {
  std::lock_guard<std::mutex> lock(BrowseMutex);
  // A full table leaves BrowseRejected as it is.
  if (BrowseCount >= kBrowseEntries) {
    NetTrace(2, "Error: Browse incoming buffer is full ! ");
    return -1;
  }
  const int i = BrowseCount;
  BrowseData[i] = record;
  // The sender replaces the address the record brought, so the checks work on where the answer
  // came from.
  StoreField(BrowseData[i].OwnAddress, sizeof BrowseData[i].OwnAddress, sender);
  CopyText(BrowseRemoteIPAddress[i], sizeof BrowseRemoteIPAddress[i], sender);
  int result = UDP_CheckBrowseEntry(i);
  // A refused answer stays in slot BrowseCount uncounted, and the next one overwrites it.
  if (result == kBrowseAccepted)
    ++BrowseCount;
  else
    ++BrowseRejected;
  return result;
}

void GroupBrowseResults() {
  std::lock_guard<std::mutex> lock(BrowseMutex);
  static BrowseRecord grouped[kBrowseEntries];
  static char addresses[kBrowseEntries][kBrowseAddressSize];
  // The static buffers still hold the last run; zeroing them also empties the slots behind the
  // last record when they are copied back.
  memset(grouped, 0, sizeof grouped);
  memset(addresses, 0, sizeof addresses);
  const int n = BrowseCount < kBrowseEntries ? BrowseCount : kBrowseEntries;
  int out = 0;
  // A sender's first record pulls its later ones behind it: A, B, A, C, B becomes A, A, B, B, C.
  for (int i = 0; i < n; ++i) {
    bool placed = false;
    for (int k = 0; k < out && !placed; ++k) placed = SameAddress(addresses[k], BrowseRemoteIPAddress[i]);
    if (placed) continue;
    for (int k = i; k < n && out < kBrowseEntries; ++k) {
      if (!SameAddress(BrowseRemoteIPAddress[k], BrowseRemoteIPAddress[i])) continue;
      grouped[out] = BrowseData[k];
      memcpy(addresses[out], BrowseRemoteIPAddress[k], kBrowseAddressSize);
      ++out;
    }
  }
  memcpy(BrowseData, grouped, sizeof BrowseData);
  memcpy(BrowseRemoteIPAddress, addresses, sizeof BrowseRemoteIPAddress);
}

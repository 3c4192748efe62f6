// The results of a browse: one record per device that answered, with the
// address of the daemon that sent it. Guarded by BrowseMutex; the browse page
// reads it once the browse's busy flag is 0.
#pragma once
#include <cstdint>
#include <mutex>

#include "net/udp_wire.h"

constexpr int kBrowseEntries = 255;
constexpr size_t kBrowseAddressSize = 128;

extern std::mutex BrowseMutex;
extern BrowseRecord BrowseData[kBrowseEntries];
extern char BrowseRemoteIPAddress[kBrowseEntries][kBrowseAddressSize];
extern int BrowseCount;     // accepted records, 0..255
extern int BrowseRejected;  // answers refused since the browse began

enum BrowseCheck {
  kBrowseAccepted = 0,
  kBrowseNoAddress = 1,
  kBrowseNoDeviceNumber = 3,
  kBrowseOldProtocol = 4,
  kBrowseDuplicate = 99,
};

// Empties the table at the start of a browse.
void ClearBrowseTable();
// Stores one browse answer from sender (dotted text); the caller holds no lock.
// Returns the check result, or -1 when the table is full.
int AddBrowseAnswer(const BrowseRecord& record, const char* sender);
// Validates entry i (BrowseMutex held).
int UDP_CheckBrowseEntry(int i);
// Puts the records of one sender next to each other: senders in the order of
// their first answer, each sender's records in the order they came.
void GroupBrowseResults();

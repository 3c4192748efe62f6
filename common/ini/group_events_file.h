// The group-events file: the used events of one parallel group as raw
// GroupEventRecords of 570 bytes, numbers little-endian, no header, at most 64.
// Both configurators export and import a group's events through it.
#pragma once
#include <cerrno>
#include <cstdint>

struct GroupEventRecord;

// Condition types and quantities of a group event as the daemon reads them.
constexpr uint16_t kLastDeviceEventType = 22;   // types 1 to 22: device events 0 to 21
constexpr uint16_t kTypeRedundancyLost = 23;    // the group's redundancy is overloaded
constexpr uint16_t kTypeRedundancyKept = 24;    // it is not
constexpr uint16_t kLastEventType = 24;
constexpr uint16_t kQuantityAtLeast = 100;      // below: exactly n; 100 + n: at least n members
constexpr uint16_t kQuantityAllButOne = 254;    // at least all members but one
constexpr uint16_t kQuantityAll = 255;
constexpr uint16_t kMaxCount = 8;               // counts and redundancy levels: 0 to 8

constexpr int kGroupEventsTruncated = EINVAL;  // the file ends inside a record
constexpr int kGroupEventsTooLong = EFBIG;     // more than 64 records

// Fills table (64 records) from the file: its records from slot 0 on, the
// other slots cleared. 0 on success; otherwise an errno value and the table is
// untouched: the file cannot be opened or read, ends inside a record
// (kGroupEventsTruncated) or holds more than 64 records (kGroupEventsTooLong).
int ReadGroupEventsFile(const char* path, GroupEventRecord* table);

// Writes the records of table (64, unchanged) whose Type1 is not 0, in table
// order, replacing the file atomically. path is typed by a user: a link at it
// is refused (kLinkRefused). 0, or the errno of the failed open or write (the
// old file is then kept).
int WriteGroupEventsFile(const char* path, const GroupEventRecord* table);

// Reverses the bytes of the 35 numbers of a record (types, priorities and the
// job's numbers); the three texts stay. Applied twice it gives the record back.
void SwapGroupEventRecord(GroupEventRecord* record);

// Checks the table read from a group-events file: the used events stand first,
// each with known types and quantities in range, and nothing but cleared
// records follows them. Texts that fill their field without a terminator are
// cut to the field, and the bytes after a text's end are cleared. Returns the
// number of events, or -1 when the table is no set of group events (it may
// then be partly changed).
int PrepareImportedEvents(GroupEventRecord* table, int slots);

// An import: reads path and checks it as above, then replaces the 64 events
// with its records (the other slots cleared). 0 on success; otherwise events
// is untouched and the result is kGroupEventsInvalid when the file is no set
// of group events, else the errno of the failed open or read.
constexpr int kGroupEventsInvalid = -1;
int ImportGroupEventsFile(const char* path, GroupEventRecord* events);

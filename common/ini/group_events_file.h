// The group-events file: the used events of one parallel group as raw
// GroupEventRecords of 570 bytes, numbers little-endian, no header, at most 64.
// The console configurator exports and imports a group's events through it.
#pragma once
#include <cerrno>

struct GroupEventRecord;

constexpr int kGroupEventsTruncated = EINVAL;  // the file ends inside a record
constexpr int kGroupEventsTooLong = EFBIG;     // more than 64 records

// Fills table (64 records) from the file: its records from slot 0 on, the
// other slots cleared. 0 on success; otherwise an errno value and the table is
// untouched: the file cannot be opened or read, ends inside a record
// (kGroupEventsTruncated) or holds more than 64 records (kGroupEventsTooLong).
int ReadGroupEventsFile(const char* path, GroupEventRecord* table);

// Writes the records of table (64, unchanged) whose Type1 is not 0, in table
// order, replacing the file atomically. 0, or the errno of the failed open or
// write (the old file is then kept).
int WriteGroupEventsFile(const char* path, const GroupEventRecord* table);

// Reverses the bytes of the 35 numbers of a record (types, priorities and the
// job's numbers); the three texts stay. Applied twice it gives the record back.
void SwapGroupEventRecord(GroupEventRecord* record);

// The common start of every event-log and data-log line: local date and time
// and a name field of exactly 16 characters.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kLogNameWidth = 16;
constexpr size_t kLogPrefixSize = 64;

// "dd.mm.yyyy hh:mm:ss" of when, in local time (20 bytes with the terminator).
constexpr size_t kLogTimeSize = 20;
void FormatLogTime(char* out, size_t outSize, int64_t when);

// "dd.mm.yyyy hh:mm:ss " followed by name cut (at a whole UTF-8 character) or
// padded with blanks to 16 bytes.
// name may be nullptr (blank field); nameWidth bounds a fixed-width field.
void FormatLogPrefix(char* out, size_t outSize, int64_t when, const char* name, size_t nameWidth);

// The path of a log file: the program directory followed by name.
int LogFilePath(char* out, size_t outSize, const char* name);

// The moved-aside name of a log: the path with its last character replaced by '0'.
void MovedAsideName(char* out, size_t outSize, const char* path);

// Appends one whole line to the log at path (created when missing; a link
// there is replaced by a new log, never written through) and gives the file's
// size afterwards. A line the disk could take only in part is cut
// back off, so the next line never sticks to a fragment. 0 written; -1 not
// written (or not whole).
int AppendLogLine(const char* path, const char* line, size_t length, long* sizeAfter);

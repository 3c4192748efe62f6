// The common start of every event-log and data-log line: local date and time
// and a name field of exactly 16 characters.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kLogNameWidth = 16;
constexpr size_t kLogPrefixSize = 64;

// "dd.mm.yyyy hh:mm:ss " followed by name cut or padded to 16 characters.
// name may be nullptr (blank field); nameWidth bounds a fixed-width field.
void FormatLogPrefix(char* out, size_t outSize, int64_t when, const char* name, size_t nameWidth);

// The path of a log file: the program directory followed by name.
int LogFilePath(char* out, size_t outSize, const char* name);

// The moved-aside name of a log: the path with its last character replaced by '0'.
void MovedAsideName(char* out, size_t outSize, const char* path);

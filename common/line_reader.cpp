/*
 * Reads text lines of bounded length for callers that then strip the line end themselves.
 */
#include "line_reader.h"

#include <cstring>

bool ReadBoundedLine(FILE* f, char* buf, size_t maxChars) {
  if (f == nullptr || buf == nullptr) return false;
  buf[0] = '\0';
  if (fgets(buf, static_cast<int>(maxChars + 1), f) == nullptr) return false;
  size_t len = strlen(buf);
  // With maxChars 4, "abcdef" yields "abcd" and "ef" is skipped; for exactly "abcd" the loop takes
  // just the line feed, which would otherwise read as an empty line.
  if (len == maxChars && buf[len - 1] != '\n') {
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {
    }
  }
  return true;
}

void StripLineEnd(char* line) {
  size_t len = strlen(line);
  if (len > 0 && line[len - 1] == '\n') line[--len] = '\0';
  if (len > 0 && line[len - 1] == '\r') line[--len] = '\0';
}

// Reads one text line into a fixed buffer. An over-long line is cut at the
// buffer and its remainder skipped, so the tail of a long line can never be
// taken for a line of its own.
#pragma once
#include <cstddef>
#include <cstdio>

// Reads up to maxChars characters of the next line into buf (buf must hold
// maxChars + 1 bytes); the line feed, when read, stays in buf. Returns false at
// end of file with nothing read.
bool ReadBoundedLine(FILE* f, char* buf, size_t maxChars);

// Removes a trailing LF or CR LF.
void StripLineEnd(char* line);

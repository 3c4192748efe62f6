// Times of the scheduler entries: the two time entries of the schedule editor
// and the search for the next due times of the configured entries.
#pragma once
#include <cstdint>

struct IniStructure;

// "dd.mm.yyyy hh:mm" as local time (a year below 256 counts from 1900). 0 when
// the text is malformed, names no moment of the local calendar (31.02, a clock
// hour skipped by daylight saving), is not after now, or lies beyond the 32-bit
// time that the schedule text of dravel.ini can hold.
int64_t ParseDateTime(const char* text, int64_t now);

// "hh:mm" of the day of now as local time; 0 when malformed. Only the hour and
// minute of the result count for the repeated kinds, so an hour skipped today
// by daylight saving is taken from the next day.
int64_t ParseTimeToday(const char* text, int64_t now);

// Where the search for due times goes on: a minute and the first entry to test
// in it, so that entries due in the same minute are never skipped between pages.
struct DueCursor {
  int64_t minute;
  int entry;
};

struct DueTime {
  int64_t minute;  // start of the local minute in which the entry fires
  int entry;       // schedule 0 to 15
};

// Fills out with at most maxCount firings from the cursor on, minute by minute
// before end, the entries of one minute in entry order, each decided by the
// scheduler's own due test. Advances the cursor past the last firing listed,
// or to end when the window was searched to its end. Returns the count.
int FindDueTimes(const IniStructure& ini, DueCursor* cursor, int64_t end, DueTime* out,
                 int maxCount);

// Times of the scheduler entries: the two time entries of the schedule editor
// and the search for the next due times of the configured entries.
#pragma once
#include <cstdint>
#include <ctime>

struct IniStructure;

// A local calendar time (seconds, minute, hour, day of month, month 0 to 11,
// years since 1900) as seconds since 1970, through mktime. Minutes below 0 and
// days of 0 or below run over into the hour and month before, as mktime takes
// them. 0 when the hour is outside 0 to 23, the minute above 59, the day above
// 31 or the month outside 0 to 11; -1 when the year lies outside 1970 to 2038
// or no positive time results. A clock time that the autumn change shows twice
// gives its first occurrence; one that the spring change skips is read with the
// offset in force before the change (02:30 becomes 03:30 of the new time).
int64_t LocalTimeToTime(const struct tm& local);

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

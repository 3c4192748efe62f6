// Local calendar time to seconds since 1970 across the daylight-saving changes.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "schedule_time.h"
#include "testing/test_support.h"

namespace {

struct tm Fields(int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

int64_t Mktime(struct tm t, int dst) {
  t.tm_isdst = dst;
  return static_cast<int64_t>(mktime(&t));
}

enum Kind { kPlain, kTwice, kSkipped };
struct Case {
  const char* zone;
  int year, month, day, hour, minute;
  Kind kind;
};

// The days of the changes of 2024 and the hours either side of them.
const Case kCases[] = {
    {"Europe/Prague", 2024, 3, 30, 2, 30, kPlain},
    {"Europe/Prague", 2024, 3, 31, 1, 59, kPlain},
    {"Europe/Prague", 2024, 3, 31, 2, 0, kSkipped},
    {"Europe/Prague", 2024, 3, 31, 2, 30, kSkipped},
    {"Europe/Prague", 2024, 3, 31, 3, 0, kPlain},
    {"Europe/Prague", 2024, 3, 31, 23, 30, kPlain},
    {"Europe/Prague", 2024, 4, 1, 0, 30, kPlain},
    {"Europe/Prague", 2024, 10, 27, 1, 59, kPlain},
    {"Europe/Prague", 2024, 10, 27, 2, 0, kTwice},
    {"Europe/Prague", 2024, 10, 27, 2, 30, kTwice},
    {"Europe/Prague", 2024, 10, 27, 3, 0, kPlain},
    {"Europe/Prague", 2024, 10, 28, 0, 30, kPlain},
    {"America/New_York", 2024, 3, 10, 1, 59, kPlain},
    {"America/New_York", 2024, 3, 10, 2, 22, kSkipped},
    {"America/New_York", 2024, 3, 10, 3, 0, kPlain},
    {"America/New_York", 2024, 3, 11, 2, 22, kPlain},
    {"America/New_York", 2024, 11, 3, 0, 59, kPlain},
    {"America/New_York", 2024, 11, 3, 1, 0, kTwice},
    {"America/New_York", 2024, 11, 3, 1, 30, kTwice},
    {"America/New_York", 2024, 11, 3, 2, 0, kPlain},
    {"America/New_York", 2024, 11, 3, 23, 30, kPlain},
    {"EST5EDT", 2024, 3, 11, 2, 22, kPlain},
    {"EST5EDT", 2024, 3, 10, 2, 22, kSkipped},
};

TEST(LocalTimeToTime, AcrossTheDaylightSavingChanges) {
  for (const Case& c : kCases) {
    ZoneGuard zone(c.zone);
    std::string what = std::string(c.zone) + " " + std::to_string(c.month) + "/" +
                       std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                       std::to_string(c.minute);
    struct tm f = Fields(c.year, c.month, c.day, c.hour, c.minute);
    int64_t got = LocalTimeToTime(f);
    ASSERT_GT(got, 0) << what;
    struct tm back = LocalFields(got);
    switch (c.kind) {
      case kPlain:
        EXPECT_EQ(got, Mktime(f, -1)) << what;
        EXPECT_EQ(back.tm_hour, c.hour) << what;
        EXPECT_EQ(back.tm_min, c.minute) << what;
        EXPECT_EQ(back.tm_mday, c.day) << what;
        break;
      case kTwice:
        // The first of the two moments showing this clock time.
        EXPECT_EQ(got, Mktime(f, 1)) << what;
        EXPECT_EQ(Mktime(f, 0) - got, 3600) << what;
        EXPECT_EQ(back.tm_hour, c.hour) << what;
        break;
      case kSkipped:
        // Read with the offset before the change: an hour later on the new clock.
        EXPECT_EQ(got, Mktime(f, 0)) << what;
        EXPECT_EQ(back.tm_hour, c.hour + 1) << what;
        EXPECT_EQ(back.tm_min, c.minute) << what;
        break;
    }
  }
}

// A zone of whole hours without daylight saving: times at both ends of the day
// and across February stay on the day asked for.
TEST(LocalTimeToTime, StaysOnTheDayAskedFor) {
  ZoneGuard zone("XXX-1");
  const struct {
    int year, month, day, hour, minute;
  } days[] = {{2024, 6, 10, 0, 30}, {2024, 6, 10, 23, 30}, {2024, 2, 29, 12, 0},
              {2024, 3, 1, 12, 0},  {2023, 12, 31, 12, 0}, {2038, 1, 1, 0, 0}};
  for (const auto& d : days) {
    int64_t t = LocalTimeToTime(Fields(d.year, d.month, d.day, d.hour, d.minute));
    struct tm back = LocalFields(t);
    EXPECT_EQ(back.tm_year + 1900, d.year);
    EXPECT_EQ(back.tm_mon + 1, d.month);
    EXPECT_EQ(back.tm_mday, d.day);
    EXPECT_EQ(back.tm_hour, d.hour);
    EXPECT_EQ(back.tm_min, d.minute);
  }
  // Day 0 is the last day of the month before; a negative minute runs back
  // into the hour before.
  EXPECT_EQ(LocalFields(LocalTimeToTime(Fields(2024, 3, 0, 12, 0))).tm_mday, 29);
  struct tm early = LocalFields(LocalTimeToTime(Fields(2024, 6, 10, 10, -5)));
  EXPECT_EQ(early.tm_hour, 9);
  EXPECT_EQ(early.tm_min, 55);
}

TEST(LocalTimeToTime, RefusesFieldsAndYearsOutOfRange) {
  ZoneGuard zone("Europe/Prague");
  struct {
    struct tm f;
    int64_t expected;
  } cases[] = {
      {Fields(2024, 6, 10, 24, 0), 0},  {Fields(2024, 6, 10, -1, 0), 0},
      {Fields(2024, 6, 10, 10, 60), 0}, {Fields(2024, 6, 32, 10, 0), 0},
      {Fields(2024, 13, 1, 10, 0), 0},  {Fields(2024, 0, 1, 10, 0), 0},
      {Fields(1969, 6, 1, 10, 0), -1},  {Fields(2039, 1, 1, 0, 0), -1},
      {Fields(1970, 1, 1, 0, 0), -1},  // before 1970 in UTC: not positive
  };
  for (const auto& c : cases)
    EXPECT_EQ(LocalTimeToTime(c.f), c.expected)
        << c.f.tm_year << "-" << c.f.tm_mon << "-" << c.f.tm_mday << " " << c.f.tm_hour << ":"
        << c.f.tm_min;
}

}  // namespace

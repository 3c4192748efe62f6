/*
 * Checks the text form of schedules in both directions: EncodeSchedules writes Data from the
 * fields of an entry, and DecodeSchedules fills the fields from Data. One table feeds both, and a
 * second image receives only the texts, so nothing decoded can come from the original fields. The
 * last test covers entries without an action.
 */
#include "ini/schedule_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "bounded_text.h"
#include "ini/ini_image.h"

namespace {

struct Entry {
  int64_t time;
  uint16_t device;
  uint8_t action, recurrence, day;
  const char* text;
};

// Each text is 18 hex digits: 8 for the time, 4 for the device, 2 each for action, recurrence and
// day. The first row reads 6571A2B0, 0001, 01, 02, 00.
const Entry kEntries[] = {
    {0x6571A2B0, 1, 1, 2, 0, "6571A2B00001010200"},
    {1700000000, 3, 4, 3, 5, "6553F1000003040305"},    // weekly on Friday
    {1700000000, 15, 7, 4, 31, "6553F100000F07041F"},  // monthly on the 31st
    {0xFFFFFFFFLL, 0x0A0B, 2, 1, 0, "FFFFFFFF0A0B020100"},
    {0, 0, 3, 1, 0, "000000000000030100"},
};

TEST(ScheduleCodec, EncodingAndDecodingAreInverses) {
  std::unique_ptr<IniStructure> ini(new IniStructure());
  for (size_t i = 0; i < sizeof kEntries / sizeof kEntries[0]; ++i) {
    ScheduleEntry& e = ini->Schedules[i];
    e.Time = kEntries[i].time;
    e.UpsIndex = kEntries[i].device;
    e.Action = kEntries[i].action;
    e.Recurrence = kEntries[i].recurrence;
    e.Day = kEntries[i].day;
    e.LastRun = 99;  // the daemon's own field: kept
  }
  EncodeSchedules(*ini);

  std::unique_ptr<IniStructure> back(new IniStructure());
  for (size_t i = 0; i < sizeof kEntries / sizeof kEntries[0]; ++i) {
    const Entry& want = kEntries[i];
    SCOPED_TRACE(want.text);
    EXPECT_EQ(std::string(ini->Schedules[i].Data, FieldLength(ini->Schedules[i].Data, 20)),
              want.text);
    EXPECT_EQ(ini->Schedules[i].Data[18], '\0');
    EXPECT_EQ(ini->Schedules[i].LastRun, 99);
    StoreField(back->Schedules[i].Data, 20, want.text);
  }
  DecodeSchedules(*back);
  for (size_t i = 0; i < sizeof kEntries / sizeof kEntries[0]; ++i) {
    const ScheduleEntry& e = back->Schedules[i];
    const Entry& want = kEntries[i];
    SCOPED_TRACE(want.text);
    EXPECT_EQ(e.Time, want.time);
    EXPECT_EQ(e.UpsIndex, want.device);
    EXPECT_EQ(e.Action, want.action);
    EXPECT_EQ(e.Recurrence, want.recurrence);
    EXPECT_EQ(e.Day, want.day);
  }
}

TEST(ScheduleCodec, FreeEntriesAreClearedWhole) {
  std::unique_ptr<IniStructure> ini(new IniStructure());
  // Action stays 0, which makes the entry free, so even LastRun, kept for a used entry, must go.
  ScheduleEntry& e = ini->Schedules[6];
  StoreField(e.Data, sizeof e.Data, "6571A2B00001010200");  // a stale text
  e.Time = 5;
  e.UpsIndex = 2;
  e.LastRun = 7;
  EncodeSchedules(*ini);
  const ScheduleEntry zero{};
  EXPECT_EQ(memcmp(&e, &zero, sizeof e), 0);
}

}  // namespace

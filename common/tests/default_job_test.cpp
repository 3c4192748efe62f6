/*
 * Fills job records with SetDefaultJob and checks the result field by field: the interval and
 * message chosen per kind and event, zeros in the numbers that stay off, and a file parameter left
 * alone. The fixture allocates the language table before each test and frees it afterwards, since
 * the messages come from there. Bad kinds, bad events and a null record must leave everything as
 * it was.
 */
#include "ini/default_job.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "lang.h"

namespace {

class DefaultJob : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(AllocLanguageStrings(), 0); }  // texts "Text NNN"
  void TearDown() override { FreeLanguageStrings(); }
};

// Padded to three digits as in the language table, so 79 gives "Text 079".
std::string TextNumber(int n) {
  char buf[16];
  snprintf(buf, sizeof buf, "Text %03d", n);
  return buf;
}

TEST_F(DefaultJob, IntervalAndTextPerEvent) {
  // Within this table even events have interval 60 and odd ones 0, except UPS event 24 with 0.
  // Some texts run in step with the event, 79 + 21 = 100 for UPS and 443 + 11 = 454 for JQW, but
  // UPS event 2 leaves that run with 341.
  struct Case {
    int kind, event, interval, text;
  } cases[] = {
      {kDefaultJobsUps, 0, 60, 79},  {kDefaultJobsUps, 1, 0, 80},    {kDefaultJobsUps, 2, 60, 341},
      {kDefaultJobsUps, 21, 0, 100}, {kDefaultJobsUps, 22, 60, 384}, {kDefaultJobsUps, 24, 0, 386},
      {kDefaultJobsUps, 27, 0, 389}, {kDefaultJobsUps, 28, 60, 390}, {kDefaultJobsUps, 29, 0, 391},
      {kDefaultJobsSTS, 2, 60, 400}, {kDefaultJobsSTS, 23, 0, 421},  {kDefaultJobsSTS, 24, 60, 384},
      {kDefaultJobsKZD, 27, 0, 510}, {kDefaultJobsKZD, 28, 60, 384}, {kDefaultJobsKZD, 35, 0, 391},
      {kDefaultJobsJQW, 0, 60, 443}, {kDefaultJobsJQW, 11, 0, 454},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " event " << c.event);
    JobRecord job;
    memset(&job, 0x5A, sizeof job);  // every field set to something else first
    StoreField(job.FileParameter, sizeof job.FileParameter, "kept");
    SetDefaultJob(&job, c.event, c.kind);
    EXPECT_EQ(job.Log, 1);
    EXPECT_EQ(job.LocalMessage, 1);
    EXPECT_EQ(job.LocalMessageInterval, c.interval);
    // The length is bounded by the field, because a full Message has no terminator.
    EXPECT_EQ(std::string(job.Message, FieldLength(job.Message, sizeof job.Message)),
              TextNumber(c.text));
    EXPECT_EQ(FieldLength(job.File, sizeof job.File), 0u);
    const uint16_t* zeros[] = {&job.LogDelay,
                               &job.Execute,
                               &job.ExecuteDelay,
                               &job.ExecuteInterval,
                               &job.LocalMessageDelay,
                               &job.NetMessage,
                               &job.NetMessageDelay,
                               &job.NetMessageInterval,
                               &job.Shutdown,
                               &job.ShutdownDelay,
                               &job.Email,
                               &job.EmailDelay,
                               &job.SMS,
                               &job.SMSDelay,
                               &job.Call,
                               &job.CallDelay,
                               &job.Fax,
                               &job.FaxDelay,
                               &job.Voice,
                               &job.VoiceDelay};
    for (const uint16_t* z : zeros)
      EXPECT_EQ(*z, 0) << "field at "
                       << (reinterpret_cast<const char*>(z) - reinterpret_cast<const char*>(&job));
    EXPECT_EQ(std::string(job.FileParameter), "kept");
  }
}

TEST_F(DefaultJob, LongTextIsCutToTheField) {
  std::string longText(150, 'm');
  // Text 79 is the message of UPS event 0, which is set below.
  CopyText(LanguageStrings[79], kLanguageTextSize, longText.c_str());
  JobRecord job{};
  SetDefaultJob(&job, 0, kDefaultJobsUps);
  // Compared over the full width, as no terminator fits.
  EXPECT_EQ(std::string(job.Message, sizeof job.Message), longText.substr(0, sizeof job.Message));
  EXPECT_EQ(job.FileParameter[0], '\0') << "nothing written past Message";
}

TEST_F(DefaultJob, UnknownKindOrEventChangesNothing) {
  // Events 12, 30 and 36 are the first past the end of their kinds' tables, whose events count
  // from 0; 4 and -1 are no kinds.
  struct Case {
    int kind, event;
  } cases[] = {{kDefaultJobsJQW, 12},
               {kDefaultJobsUps, 30},
               {kDefaultJobsKZD, 36},
               {kDefaultJobsUps, -1},
               {4, 0},
               {-1, 0}};
  for (const Case& c : cases) {
    JobRecord job;
    memset(&job, 0x5A, sizeof job);
    JobRecord before = job;
    SetDefaultJob(&job, c.event, c.kind);
    EXPECT_EQ(memcmp(&job, &before, sizeof job), 0) << "kind " << c.kind << " event " << c.event;
  }
  // Passes as long as the call returns without touching the null record.
  SetDefaultJob(nullptr, 0, kDefaultJobsUps);
}

}  // namespace

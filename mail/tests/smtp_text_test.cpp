#include "mail/smtp_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

TEST(SmtpText, Base64MatchesTheStandardVectors) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
  for (const auto& c : cases) {
    char out[32];
    size_t n = Base64Encode(out, sizeof out, reinterpret_cast<const unsigned char*>(c.in), strlen(c.in));
    EXPECT_STREQ(c.out, out) << c.in;
    EXPECT_EQ(strlen(c.out), n);
  }
  char small[8];
  EXPECT_EQ(0u, Base64Encode(small, sizeof small, reinterpret_cast<const unsigned char*>("foobar"), 6));
  EXPECT_STREQ("", small);  // "Zm9vYmFy" needs 9 bytes with its terminator
}

TEST(SmtpText, StoredPasswordTurnsBackExactly) {
  // Stored form: each byte plus its position, modulo 256.
  const struct {
    std::string stored;
    std::string clear;
  } cases[] = {
      {"", ""},
      {"sfeuiy", "secret"},
      {std::string("a\x01\xff", 3), "a"},  // 0x01 - 1 = 0 ends the text
      {std::string("\xff\x00", 2), "\xff"},                                 // a stored 0 ends it too
      {std::string("\x01\x01\x02", 3), "\x01"},
  };
  for (const auto& c : cases) {
    char buf[64] = {};
    memcpy(buf, c.stored.data(), c.stored.size());
    EXPECT_EQ(c.clear.size(), UnscramblePassword(buf, sizeof buf - 1)) << c.stored;
    EXPECT_EQ(c.clear, std::string(buf)) << c.stored;
  }
  // Wrapping past 255 and back, and the round trip of the configurators' form.
  char text[64] = "p\xfa\xfb\xfc\xfd\xfe\xff";
  std::string original = text;
  ScramblePassword(text, sizeof text - 1);
  EXPECT_NE(original, std::string(text));
  UnscramblePassword(text, sizeof text - 1);
  EXPECT_EQ(original, std::string(text));
  // A full field without terminator is taken up to its width.
  char full[4] = {'a', 'c', 'e', 'g'};
  EXPECT_EQ(4u, UnscramblePassword(full, sizeof full));
  EXPECT_EQ(0, memcmp(full, "abcd", 4));
}

// Feeds a stream one byte at a time, as the slowest server would send it.
static size_t FeedBytewise(SmtpReplyReader& r, const std::string& s) {
  size_t used = 0;
  while (used < s.size() && !r.complete) used += ReplyFeed(r, s.data() + used, 1);
  return used;
}

TEST(SmtpText, MultiLineReplyIsReadUpToItsFinalLine) {
  static SmtpReplyReader r;
  const std::string stream = "250-mail.test\r\n250-AUTH LOGIN\r\n250 OK\r\n354 next reply\r\n";
  ReplyStart(r);
  size_t used = FeedBytewise(r, stream);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(250, r.code);
  EXPECT_EQ(stream.find("354"), used);  // the next reply stays with the caller
  EXPECT_STREQ("250-mail.test\r\n250-AUTH LOGIN\r\n250 OK\r\n", r.text);

  // Bare LF, a code-only final line, and lines without a code.
  const struct {
    const char* stream;
    bool complete;
    int code;
  } cases[] = {
      {"220-a\n220 b\n", true, 220}, {"235\r\n", true, 235}, {"220-a\r\n220-b\r\n", false, 0},
      {"hello\r\n", true, 0},        {"25\r\n", true, 0},    {"221 bye", false, 0},
  };
  for (const auto& c : cases) {
    ReplyStart(r);
    ReplyFeed(r, c.stream, strlen(c.stream));
    EXPECT_EQ(c.complete, r.complete) << c.stream;
    if (c.complete) {
      EXPECT_EQ(c.code, r.code) << c.stream;
    }
  }
}

TEST(SmtpText, OverlongReplyKeepsItsCodeAndIsCutToTheBuffer) {
  static SmtpReplyReader r;
  std::string stream;
  for (int i = 0; i < 400; ++i) stream += "250-" + std::string(60, 'x') + "\r\n";
  stream += "250 done\r\n";
  ReplyStart(r);
  EXPECT_EQ(stream.size(), ReplyFeed(r, stream.data(), stream.size()));
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(250, r.code);
  EXPECT_EQ(kReplyBufferSize - 1, r.textLength);
}

TEST(SmtpText, ReplyIsJudgedByItsCodeNotByDigitsInItsText) {
  static SmtpReplyReader r;
  const struct {
    const char* reply;
    int expected;
    bool accepted;
  } cases[] = {
      {"354 go ahead\r\n", 354, true},
      {"250 OK\r\n", 354, true},  // MAIL FROM answered 250 while 354 is awaited
      {"251 forwarded\r\n", 354, true},
      {"550 5.1.1 <user2501@x> unknown\r\n", 354, false},
      {"535 5.7.8 bad credentials 235\r\n", 235, false},
      {"250-x\r\n550 refused\r\n", 250, false},
      {"235 2.7.0 accepted\r\n", 235, true},
  };
  for (const auto& c : cases) {
    ReplyStart(r);
    ReplyFeed(r, c.reply, strlen(c.reply));
    EXPECT_EQ(c.accepted, ReplyAccepts(r, c.expected)) << c.reply;
  }
}

TEST(SmtpText, BodyEndsLinesWithCrlfAndDoublesLeadingDots) {
  const struct {
    const char* text;
    const char* body;
  } cases[] = {
      {"On battery", "On battery"},
      {"a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
      {".\nRCPT TO:<x@y>", "..\r\nRCPT TO:<x@y>"},
      {"line\r\n.\r\nQUIT", "line\r\n..\r\nQUIT"},
      {".start and a.dot", "..start and a.dot"},
  };
  for (const auto& c : cases) {
    char out[kBodyBufferSize];
    FormatMessageBody(out, sizeof out, c.text);
    EXPECT_STREQ(c.body, out) << c.text;
  }
  std::string dots(600, '\n');
  char out[kBodyBufferSize];
  EXPECT_EQ(2 * kBodyTextLimit, FormatMessageBody(out, sizeof out, dots.c_str()));
}

// A body longer than the limit is cut before a character the limit would
// split, so the reader never gets half of one.
TEST(SmtpText, LongBodyIsCutAtAWholeCharacter) {
  std::string cyrillic, euro = "a";
  for (int i = 0; i < 300; ++i) cyrillic += "\xD0\x96";  // 600 bytes
  for (int i = 0; i < 200; ++i) euro += "\xE2\x82\xAC";  // 601 bytes: 511 ends on a whole one
  const struct {
    std::string text;
    size_t kept;
  } cases[] = {{std::string(600, 'x'), 511}, {cyrillic, 510}, {euro, 511}, {"short", 5}};
  for (const auto& c : cases) EXPECT_EQ(BodyTextLength(c.text.c_str()), c.kept) << c.text.size();
  char out[kBodyBufferSize];
  EXPECT_EQ(FormatMessageBody(out, sizeof out, cyrillic.c_str()), 510u);
}

// RFC 5322's form in the computer's own zone: English names, a numeric zone
// (east and west of UTC, summer time, a zone of half hours).
TEST(SmtpText, DateHeaderInLocalTimeWithNumericZone) {
  const char* old = getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  const struct {
    const char* zone;
    int64_t seconds;
    const char* line;
  } cases[] = {
      {"UTC0", 1709626150, "Date: Tue, 05 Mar 2024 08:09:10 +0000\r\n"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1797584749, "Date: Fri, 18 Dec 2026 10:05:49 +0100\r\n"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1782000000, "Date: Sun, 21 Jun 2026 02:00:00 +0200\r\n"},
      {"EST5EDT,M3.2.0,M11.1.0", 946684799, "Date: Fri, 31 Dec 1999 18:59:59 -0500\r\n"},
      {"IST-5:30", 946684799, "Date: Sat, 01 Jan 2000 05:29:59 +0530\r\n"},
  };
  char line[64];
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    FormatDateHeader(line, sizeof line, c.seconds);
    EXPECT_STREQ(c.line, line) << c.zone;
  }
  if (old != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

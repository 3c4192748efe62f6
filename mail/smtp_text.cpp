/*
 * Prepares the text an SMTP session sends and interprets the replies it gets, without touching a
 * socket. A reply goes through ReplyStart, then ReplyFeed for each received piece until the reader
 * is complete, and ReplyAccepts then judges its code. The reader's whole state is in the caller's
 * struct, so a reply may be split at any byte. The encoders and formatters write into the caller's
 * buffers and keep nothing between calls.
 */
#include "mail/smtp_text.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "bounded_text.h"

size_t Base64Encode(char* out, size_t outSize, const unsigned char* in, size_t length) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (out == nullptr || outSize == 0) return 0;
  // Each started group of three bytes becomes four characters: 4 input bytes need (4 + 2) / 3 * 4
  // = 8, and one more for the terminator. Checking this first lets the loop write without bounds
  // tests.
  size_t need = (length + 2) / 3 * 4;
  if (need + 1 > outSize) {
    out[0] = '\0';
    return 0;
  }
  size_t o = 0;
  for (size_t i = 0; i < length; i += 3) {
    unsigned v = static_cast<unsigned>(in[i]) << 16;
    if (i + 1 < length) v |= static_cast<unsigned>(in[i + 1]) << 8;
    if (i + 2 < length) v |= in[i + 2];
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = (i + 1 < length) ? kAlphabet[(v >> 6) & 63] : '=';
    out[o++] = (i + 2 < length) ? kAlphabet[v & 63] : '=';
  }
  out[o] = '\0';
  return o;
}

size_t UnscramblePassword(char* text, size_t size) {
  size_t i = 0;
  for (; i < size && text[i] != '\0'; ++i) {
    // At position 1 a stored 'f' becomes 'e' again. The unsigned arithmetic wraps, so 0x02 at
    // position 5 becomes 0xFD.
    text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) - static_cast<unsigned char>(i));
    if (text[i] == '\0') break;  // the configurators' form ends there too
  }
  if (i < size) text[i] = '\0';
  return i;
}

size_t ScramblePassword(char* text, size_t size) {
  size_t i = 0;
  for (; i < size && text[i] != '\0'; ++i) {
    text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) + static_cast<unsigned char>(i));
    // 0xFF at position 1 wraps to 0, which reads as the terminator, so the text ends there with
    // length 1.
    if (text[i] == '\0') break;
  }
  if (i < size) text[i] = '\0';
  return i;
}

void ReplyStart(SmtpReplyReader& reply) {
  reply.text[0] = '\0';
  reply.textLength = 0;
  reply.lineLength = 0;
  memset(reply.head, 0, sizeof reply.head);
  reply.code = 0;
  reply.complete = false;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Called at the end of a line: decides whether it was the final one.
void EndLine(SmtpReplyReader& reply) {
  const char* h = reply.head;
  bool hasCode = reply.lineLength >= 3 && IsDigit(h[0]) && IsDigit(h[1]) && IsDigit(h[2]);
  bool continued = hasCode && reply.lineLength >= 4 && h[3] == '-';
  // Only three digits followed by '-' keep the reply open. "250" alone completes it with code 250,
  // and a line without a code, even an empty one, completes it with code 0.
  if (!continued) {
    reply.code = hasCode ? (h[0] - '0') * 100 + (h[1] - '0') * 10 + (h[2] - '0') : 0;
    reply.complete = true;
  }
  reply.lineLength = 0;
  memset(reply.head, 0, sizeof reply.head);
}

void AppendText(SmtpReplyReader& reply, char c) {
  // A full buffer drops further text but does not disturb the parsing, since the code is taken
  // from head.
  if (reply.textLength + 1 < sizeof reply.text) {
    reply.text[reply.textLength++] = c;
    reply.text[reply.textLength] = '\0';
  }
}

}  // namespace

size_t ReplyFeed(SmtpReplyReader& reply, const char* data, size_t length) {
  size_t used = 0;
  while (used < length && !reply.complete) {
    char c = data[used++];
    AppendText(reply, c);
    if (c == '\n') {
      EndLine(reply);
    } else if (c != '\r') {
      // The count goes on after head is full; EndLine only needs to know whether the line reached
      // three or four characters.
      if (reply.lineLength < sizeof reply.head) reply.head[reply.lineLength] = c;
      ++reply.lineLength;
    }
  }
  return used;
}

bool ReplyAccepts(const SmtpReplyReader& reply, int expected) {
  if (!reply.complete) return false;
  return reply.code == expected || reply.code == 250 || reply.code == 251;
}

size_t BodyTextLength(const char* text) {
  if (text == nullptr) return 0;
  // Looking one byte past the limit tells a text of exactly 511 bytes from a longer one without
  // scanning the rest.
  const size_t length = strnlen(text, kBodyTextLimit + 1);
  return length > kBodyTextLimit ? Utf8WholeLength(text, kBodyTextLimit) : length;
}

size_t FormatMessageBody(char* out, size_t outSize, const char* text) {
  if (out == nullptr || outSize == 0) return 0;
  size_t o = 0;
  bool lineStart = true;
  auto put = [&](char c) {
    // Output that does not fit is dropped, leaving room for the terminator. One input byte gives
    // at most two, so kBodyBufferSize holds any body.
    if (o + 1 < outSize) out[o++] = c;
  };
  const size_t limit = BodyTextLength(text);
  for (size_t i = 0; i < limit; ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // CRLF, a bare CR and a bare LF each end one line.
      if (c == '\r' && i + 1 < limit && text[i + 1] == '\n') ++i;
      put('\r');
      put('\n');
      lineStart = true;
      continue;
    }
    if (lineStart && c == '.') put('.');
    put(c);
    lineStart = false;
  }
  out[o] = '\0';
  return o;
}

void FormatDateHeader(char* out, size_t outSize, int64_t seconds) {
  // English names whatever the locale: mail readers parse them, and a
  // numeric zone, as "UT" and other names are obsolete for new mail.
  static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t t = static_cast<time_t>(seconds);
  struct tm tmv {};
  if (localtime_r(&t, &tmv) == nullptr) gmtime_r(&t, &tmv);
  const int day = (tmv.tm_wday >= 0 && tmv.tm_wday < 7) ? tmv.tm_wday : 0;
  const int month = (tmv.tm_mon >= 0 && tmv.tm_mon < 12) ? tmv.tm_mon : 0;
  long offset = tmv.tm_gmtoff / 60;  // minutes east of UTC
  const char sign = offset < 0 ? '-' : '+';
  // The sign is taken before the offset is made positive: -12600 seconds give -210 minutes,
  // printed as '-' with 210 / 60 = 03 and 210 % 60 = 30, so "-0330".
  if (offset < 0) offset = -offset;
  snprintf(out, outSize, "Date: %s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld\r\n", kDays[day], tmv.tm_mday,
           kMonths[month], tmv.tm_year + 1900, tmv.tm_hour, tmv.tm_min, tmv.tm_sec, sign, offset / 60 % 100,
           offset % 60);
}

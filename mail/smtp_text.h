// Text handling of the SMTP client that needs no connection: base64, the
// stored password form, the reply reader, the message body and the Date header.
#pragma once
#include <cstddef>
#include <cstdint>

// Standard base64 (RFC 4648 alphabet, '=' padding) of length bytes of in,
// terminated. Returns the length written, or 0 (out = "") when it does not fit.
size_t Base64Encode(char* out, size_t outSize, const unsigned char* in, size_t length);

// The stored password form: each byte increased by its position in the text
// (modulo 256). Unscrambling subtracts the position again, in place, up to the
// first zero byte or size bytes; the result is terminated when it is shorter
// than size. Both return the length of the text.
size_t UnscramblePassword(char* text, size_t size);
// The configurators' side (stops at a byte that the change turns into 0).
size_t ScramblePassword(char* text, size_t size);

// Reads one SMTP reply from a byte stream that may arrive in any pieces. A
// reply is complete with its final line: a line whose fourth character is not
// '-' ("250-a", "250-b", "250 c"). Bare LF ends a line as CRLF does.
constexpr size_t kReplyBufferSize = 10240;
struct SmtpReplyReader {
  char text[kReplyBufferSize];  // the reply's lines so far, terminated, cut to fit
  size_t textLength;
  char head[4];                 // the first four characters of the current line
  size_t lineLength;
  int code;                     // code of the final line; 0 when it has none
  bool complete;
};
void ReplyStart(SmtpReplyReader& reply);
// Feeds bytes; returns how many were taken. It stops right after the final
// line, so bytes of a later reply stay with the caller.
size_t ReplyFeed(SmtpReplyReader& reply, const char* data, size_t length);
// Whether a complete reply accepts a command that expects `expected`: its code
// is the expected one or a positive completion 250/251.
bool ReplyAccepts(const SmtpReplyReader& reply, int expected);

// The message body as sent after DATA: at most kBodyTextLimit bytes of
// text, every line ending as CRLF and a leading '.' doubled, so no text can end
// the message early or inject commands. Returns the length written.
constexpr size_t kBodyTextLimit = 511;
// The bytes of text the body carries: all of it, or its first kBodyTextLimit
// bytes cut back to a whole UTF-8 character.
size_t BodyTextLength(const char* text);
constexpr size_t kBodyBufferSize = 2 * kBodyTextLimit + 8;
size_t FormatMessageBody(char* out, size_t outSize, const char* text);

// "Date: Tue, 05 Mar 2024 09:09:10 +0100\r\n" for seconds since 1970, in local
// time with its offset from UTC.
void FormatDateHeader(char* out, size_t outSize, int64_t seconds);

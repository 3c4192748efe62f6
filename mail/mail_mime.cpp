/*
 * Composes the subject, body and header lines of a mail and encodes whatever is not ASCII. The
 * client first gets plain UTF-8 from MailSubject and MailBodyText, then passes it to
 * FormatMailHeaders and FormatMailBody, which give the lines to send. The base64Body flag must
 * agree with IsAsciiText of the same body text, or the headers would announce another encoding
 * than the body has. Results go into the caller's buffers, and the append helpers keep them
 * terminated.
 */
#include "mail/mail_mime.h"

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "lang.h"
#include "lang_format.h"
#include "logs/log_line.h"
#include "mail/smtp_text.h"

namespace {

// Both sizes are multiples of three, so a full piece encodes without padding: 42 bytes give 56
// characters and 57 give 76. Padding inside the body would break up its base64 stream.
constexpr size_t kWordBytes = 42;  // 56 base64 characters: a "Subject: " line of 77 with "=?UTF-8?B?" and "?="
constexpr size_t kBodyLine = 57;   // bytes per 76-character base64 line

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Appends text; false when it does not fit.
bool Append(char* out, size_t outSize, size_t& used, const char* text, size_t length) {
  // The extra one is the terminator. On failure neither out nor used changes, so the text appended
  // so far stays valid.
  if (used + length + 1 > outSize) return false;
  memcpy(out + used, text, length);
  used += length;
  out[used] = '\0';
  return true;
}

bool AppendText(char* out, size_t outSize, size_t& used, const char* text) {
  return Append(out, outSize, used, text, strlen(text));
}

// "\"name\"" for an ASCII display name, encoded words (never inside quotes) otherwise.
bool AppendDisplayName(char* out, size_t outSize, size_t& used, const char* name) {
  // A failure can leave part of the name behind, such as the opening quote, so the caller has to
  // restore or rewrite its line.
  if (IsAsciiText(name))
    return AppendText(out, outSize, used, "\"") && AppendText(out, outSize, used, name) &&
           AppendText(out, outSize, used, "\"");
  char words[1024];
  return FormatHeaderValue(words, sizeof words, name) > 0 && AppendText(out, outSize, used, words);
}

}  // namespace

bool IsAsciiText(const char* text) {
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

size_t FormatHeaderValue(char* out, size_t outSize, const char* text) {
  // An empty text also returns 0, so the result alone does not tell it from a value that did not
  // fit.
  if (out == nullptr || outSize == 0) return 0;
  out[0] = '\0';
  if (text == nullptr) text = "";
  size_t used = 0;
  if (IsAsciiText(text)) {
    if (AppendText(out, outSize, used, text)) return used;
    out[0] = '\0';
    return 0;
  }
  const size_t length = strlen(text);
  for (size_t at = 0; at < length;) {
    // With one ASCII letter followed by 30 two-byte characters, the 42-byte limit falls inside a
    // character: byte 42 is a continuation byte, so the word takes 41 bytes and the next starts on
    // a whole character.
    size_t take = length - at < kWordBytes ? length - at : kWordBytes;
    // A word holds whole characters: readers decode each word on its own.
    while (take > 0 && at + take < length && IsContinuation(static_cast<unsigned char>(text[at + take]))) --take;
    // A long run of continuation bytes can bring take down to 0, and the loop would then never
    // advance.
    if (take == 0) take = 1;
    char encoded[kWordBytes / 3 * 4 + 8];
    Base64Encode(encoded, sizeof encoded, reinterpret_cast<const unsigned char*>(text + at), take);
    // From the second word on, a line break and a blank come first: the blank marks a continued
    // header line, and readers drop the space between adjacent encoded words.
    if ((at > 0 && !AppendText(out, outSize, used, "\r\n ")) || !AppendText(out, outSize, used, "=?UTF-8?B?") ||
        !AppendText(out, outSize, used, encoded) || !AppendText(out, outSize, used, "?=")) {
      out[0] = '\0';
      return 0;
    }
    at += take;
  }
  return used;
}

void MailSubject(char* out, size_t outSize, const MailSettings& s, const char* text) {
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  if (s.subject[0] != '\0') {
    CopyText(out, outSize, s.subject);
    return;
  }
  if (text == nullptr || text[0] == '\0') {
    const int fallback = SmtpCurrentOptions().defaultSubjectText;
    if (fallback > 0) CopyText(out, outSize, LangText(fallback));
    return;
  }
  char line[kMailBodyTextSize];
  CopyText(line, sizeof line, text);
  // A line break would end the Subject header early, so only the text before the first CR or LF is
  // used.
  line[strcspn(line, "\r\n")] = '\0';
  size_t used = 0;
  if (s.computer[0] != '\0') {
    CopyText(out, outSize, s.computer);
    // Measured from the copy, since CopyText may have cut the name to fit.
    used = strlen(out);
    AppendText(out, outSize, used, ": ");
  }
  CopyText(out + used, outSize - used, line);
}

void MailBodyText(char* out, size_t outSize, const MailSettings& s, const char* text, int64_t seconds) {
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  if (text == nullptr) text = "";
  const int head = SmtpCurrentOptions().bodyHeadText;
  size_t used = 0;
  if (head > 0) {
    char when[kLogTimeSize];
    FormatLogTime(when, sizeof when, seconds);
    LangFormat(out, outSize, head, s.computer, when);
    used = strlen(out);
    AppendText(out, outSize, used, "\n");
  }
  // Overwrites the terminator at used, so the text follows the head line directly, or fills the
  // buffer from its start when there is none.
  CopyText(out + used, outSize - used, text);
}

// The caller provides kMailHeaderLines entries; six are filled, or seven with base64Body.
int FormatMailHeaders(char (*out)[kMailHeaderLineSize], const MailSettings& s, const char* subjectText,
                      int64_t seconds, bool base64Body) {
  int n = 0;
  FormatDateHeader(out[n++], kMailHeaderLineSize, seconds);

  char* line = out[n++];
  size_t used = 0;
  line[0] = '\0';
  // If a part does not fit, the whole line is written again with the address alone, which also
  // removes the pieces already appended.
  if (!(AppendText(line, kMailHeaderLineSize, used, "From: ") &&
        AppendDisplayName(line, kMailHeaderLineSize, used, s.name) &&
        AppendText(line, kMailHeaderLineSize, used, " <") && AppendText(line, kMailHeaderLineSize, used, s.address) &&
        AppendText(line, kMailHeaderLineSize, used, ">\r\n")))
    snprintf(line, kMailHeaderLineSize, "From: <%s>\r\n", s.address);

  // Recipients that do not fit whole are left out of the header, never cut.
  line = out[n++];
  used = 0;
  AppendText(line, kMailHeaderLineSize, used, "To: ");
  bool first = true;
  for (int i = 0; i < kMaxRecipients; ++i) {
    if (!RecipientComplete(s, i)) continue;
    const size_t before = used;
    // The last condition keeps three bytes free for CR, LF and the terminator, so the line can be
    // closed after any accepted recipient.
    if ((first || AppendText(line, kMailHeaderLineSize, used, ",")) &&
        AppendDisplayName(line, kMailHeaderLineSize, used, s.recipients[i].name) &&
        AppendText(line, kMailHeaderLineSize, used, " <") &&
        AppendText(line, kMailHeaderLineSize, used, s.recipients[i].address) &&
        AppendText(line, kMailHeaderLineSize, used, ">") && used + 3 <= kMailHeaderLineSize) {
      first = false;
    } else {
      // Also takes back the comma, and first keeps its value, so the next recipient that fits is
      // separated correctly.
      used = before;
      line[used] = '\0';
    }
  }
  AppendText(line, kMailHeaderLineSize, used, "\r\n");

  char subject[1024];
  // A subject too long for the buffer comes back empty, and the header is then sent without a
  // value.
  FormatHeaderValue(subject, sizeof subject, subjectText);
  snprintf(out[n++], kMailHeaderLineSize, "Subject: %s\r\n", subject);
  snprintf(out[n++], kMailHeaderLineSize, "MIME-Version: 1.0\r\n");
  snprintf(out[n++], kMailHeaderLineSize, "Content-Type: text/plain; charset=UTF-8\r\n");
  if (base64Body) snprintf(out[n++], kMailHeaderLineSize, "Content-Transfer-Encoding: base64\r\n");
  return n;
}

size_t FormatMailBody(char* out, size_t outSize, const char* text) {
  if (out == nullptr || outSize == 0) return 0;
  if (IsAsciiText(text)) return FormatMessageBody(out, outSize, text);
  // The text with CRLF line ends, as the reader gets it back.
  char plain[2 * kBodyTextLimit + 2];
  size_t length = 0;
  // Each byte may grow into CR and LF, so plain has twice kBodyTextLimit; this relies on
  // BodyTextLength staying within that limit.
  const size_t limit = BodyTextLength(text);
  for (size_t i = 0; i < limit; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a CRLF pair so that it counts as one line end; a lone CR or LF becomes
      // CRLF as well.
      if (c == '\r' && i + 1 < limit && text[i + 1] == '\n') ++i;
      plain[length++] = '\r';
      plain[length++] = '\n';
    } else {
      plain[length++] = c;
    }
  }
  size_t used = 0;
  out[0] = '\0';
  // Sixty bytes, for example, give a line of 76 characters from the first 57 and one of 4 from the
  // last 3. When a line does not fit, the loop stops and out keeps the lines before it.
  for (size_t at = 0; at < length; at += kBodyLine) {
    const size_t take = length - at < kBodyLine ? length - at : kBodyLine;
    char encoded[kBodyLine / 3 * 4 + 4];
    Base64Encode(encoded, sizeof encoded, reinterpret_cast<const unsigned char*>(plain + at), take);
    if ((at > 0 && !AppendText(out, outSize, used, "\r\n")) || !AppendText(out, outSize, used, encoded)) break;
  }
  return used;
}

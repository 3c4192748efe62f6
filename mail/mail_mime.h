// Mail as MIME, so that any language arrives as written: every message says
// it is UTF-8 plain text; a body that is not ASCII goes base64 (a transfer
// encoding every server takes) and a header value that is not ASCII as RFC 2047
// encoded words. An ASCII message keeps its bytes: only the MIME lines join it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mail/smtp_settings.h"

bool IsAsciiText(const char* text);

// A header value: as it is when ASCII, otherwise encoded words of whole
// characters ("=?UTF-8?B?...?=", at most 75 characters each) folded onto lines
// of their own. Returns the length, 0 (out = "") when it does not fit.
size_t FormatHeaderValue(char* out, size_t outSize, const char* text);

// The subject of a message of text: the configured one; when that is empty,
// "<computer>: <first line of text>", so a mail client's list tells the events
// and the computers apart; with no text either, the program's default subject.
void MailSubject(char* out, size_t outSize, const MailSettings& settings, const char* text);

// The body's text: a first line that names the computer and the local time
// (the options' bodyHeadText), then text. Without that text, text alone.
constexpr size_t kMailBodyTextSize = 512;
void MailBodyText(char* out, size_t outSize, const MailSettings& settings, const char* text, int64_t seconds);

// The header lines from Date to the MIME lines, each ending in CRLF, one line
// per out entry: Date, From, To, Subject, MIME-Version, Content-Type and, for a
// base64 body, Content-Transfer-Encoding. Returns the number of lines.
constexpr int kMailHeaderLines = 7;
constexpr size_t kMailHeaderLineSize = 4096;
int FormatMailHeaders(char (*out)[kMailHeaderLineSize], const MailSettings& settings, const char* subject,
                      int64_t seconds, bool base64Body);

// The body as sent after the blank line: an ASCII text as FormatMessageBody
// gives it, any other in base64 lines of 76 characters (its line ends as CRLF
// first). Returns the length.
constexpr size_t kMailBodyBufferSize = 2400;
size_t FormatMailBody(char* out, size_t outSize, const char* text);

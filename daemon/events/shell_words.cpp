/*
 * Follows a command line the way a shell reads it and quotes inserted values to suit the place
 * where they land. ShellScanStart must come first; ShellScanChar then takes the literal text in
 * order and keeps a stack of open quotes and parentheses. ShellQuoteHere only reads that stack,
 * and its output closes whatever it opens, so a quoted value need not be scanned. CommandLineValue
 * is the separate step that first reduces a value to harmless characters.
 */
#include "events/shell_words.h"

#include <cstring>

#include "bounded_text.h"


namespace {

enum Open : uint8_t {
  kPlain = 0,      // unquoted, also inside $( ) and ( )
  kSingle = 1,     // '...'
  kDouble = 2,     // "..."
  kBackquote = 3,  // `...`: backslashes are taken out before the inner parse
  kParen = 4,      // ( or $( inside plain text
};

uint8_t Top(const ShellScan& s) { return s.depth > 0 ? s.open[s.depth - 1] : static_cast<uint8_t>(kPlain); }

void Push(ShellScan* s, uint8_t what) {
  if (s->depth >= ShellScan::kDepth) {
    // Once a level is not recorded, later pops no longer match, so this stays set until the next
    // ShellScanStart and forces the plain-character output.
    s->unknown = true;
    return;
  }
  s->open[s->depth++] = what;
}

void Pop(ShellScan* s) {
  if (s->depth > 0) --s->depth;
}

// Looks at all levels, since a quote opened within backquotes is still subject to their extra
// parse.
bool InsideBackquotes(const ShellScan& s) {
  for (int i = 0; i < s.depth; ++i)
    if (s.open[i] == kBackquote) return true;
  return false;
}

char Clean(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u < 0x20 || u == 0x7F) ? ' ' : c;
}

bool PlainSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("._-/:@,+=%", c);
}

struct Out {
  char* buf;
  size_t size;
  size_t n;
  bool ok;
  void Put(const char* s) {
    size_t len = strlen(s);
    // The test keeps room for the terminator: a size of 4 takes three characters. After one
    // refusal nothing more is added.
    if (!ok || n + len >= size) {
      ok = false;
      return;
    }
    memcpy(buf + n, s, len);
    n += len;
    buf[n] = '\0';
  }
  void Put(char c) {
    char one[2] = {c, '\0'};
    Put(one);
  }
};

}  // namespace

void ShellScanStart(ShellScan* s) {
  s->depth = 0;
  s->escaped = false;
  s->unknown = false;
}

int ShellScanChar(ShellScan* s, char c, char next) {
  if (s->escaped) {
    s->escaped = false;
    return 1;
  }
  const uint8_t top = Top(*s);
  // Comes before the backslash test because a backslash is ordinary text between single quotes.
  if (top == kSingle) {
    if (c == '\'') Pop(s);
    return 1;
  }
  if (c == '\\') {
    s->escaped = true;
    return 1;
  }
  // Comes before the double-quote case, as $( also opens inside "...". Returning 2 makes the
  // caller skip the parenthesis, which would otherwise be pushed twice.
  if (c == '$' && next == '(') {
    Push(s, kParen);
    return 2;
  }
  if (c == '`') {
    if (top == kBackquote)
      Pop(s);
    else
      Push(s, kBackquote);
    return 1;
  }
  if (top == kDouble) {
    if (c == '"') Pop(s);
    return 1;
  }
  switch (c) {
    case '\'': Push(s, kSingle); break;
    case '"': Push(s, kDouble); break;
    case '(': Push(s, kParen); break;
    case ')':
      if (top == kParen) Pop(s);
      break;
    default: break;
  }
  return 1;
}

int ShellQuoteHere(const ShellScan& s, char* out, size_t outSize, const char* value) {
  if (out == nullptr || outSize == 0) return 1;
  out[0] = '\0';
  if (value == nullptr) value = "";
  Out o{out, outSize, 0, true};
  const uint8_t top = Top(s);
  // A backslash left open by the text before would take our first character.
  if (s.escaped && top != kSingle) o.Put('\\');
  if (s.unknown || InsideBackquotes(s)) {
    // Quoting inside backquotes is parsed twice: plain characters only.
    for (const char* p = value; *p != '\0'; ++p) o.Put(PlainSafe(*p) ? *p : '_');
  } else if (top == kSingle) {
    for (const char* p = value; *p != '\0'; ++p) {
      // A single quote cannot be escaped inside '...': close, add an escaped one, reopen. So it's
      // becomes it'\''s.
      if (*p == '\'')
        o.Put("'\\''");
      else
        o.Put(Clean(*p));
    }
  } else if (top == kDouble) {
    for (const char* p = value; *p != '\0'; ++p) {
      if (strchr("$`\"\\", *p) != nullptr) o.Put('\\');
      o.Put(Clean(*p));
    }
  } else {
    // The added pair keeps blanks within one word and turns an empty value into an empty argument.
    o.Put('\'');
    for (const char* p = value; *p != '\0'; ++p) {
      if (*p == '\'')
        o.Put("'\\''");
      else
        o.Put(Clean(*p));
    }
    o.Put('\'');
  }
  if (!o.ok) {
    // A partial result could leave a quote open, so the caller gets an empty text instead.
    out[0] = '\0';
    return 1;
  }
  return 0;
}

// Rewrites in place: each step writes no more bytes than it reads, so w never passes r. For
// example, "-rf a;b" becomes "_rf a_b", while the hyphen in "up-1" stays.
void CommandLineValue(char* value) {
  if (value == nullptr) return;
  const size_t length = strlen(value);
  size_t r = 0, w = 0;
  bool wordStart = true;  // a '-' here would be read as an option
  while (r < length) {
    const size_t control = ControlCharLength(value + r, length - r);
    if (control != 0) {
      value[w++] = '_';
      r += control;
      wordStart = false;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(value[r]);
    if (u >= 0x80) {
      size_t n = Utf8SequenceLength(value + r, length - r);
      // A byte that starts no valid sequence is copied singly, so the loop still advances.
      if (n == 0) n = 1;
      for (size_t i = 0; i < n; ++i) value[w++] = value[r++];
      wordStart = false;
      continue;
    }
    const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                      strchr(" ._,:@+/-", u) != nullptr;
    char c = kept ? static_cast<char>(u) : '_';
    if (c == '-' && wordStart) c = '_';
    value[w++] = c;
    wordStart = c == ' ';
    ++r;
  }
  value[w] = '\0';
}

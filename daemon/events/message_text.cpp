#include "events/message_text.h"

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "events/event_seams.h"
#include "events/job_state.h"
#include "events/shell_words.h"
#include "events/user_scripts.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "shm/device_lock.h"
#include "shm/shm.h"

namespace {

constexpr int kTextGroupEvent = 66;  // "Group event %02d"

// Appends to a terminated text of fixed room; remembers whether anything was cut.
struct TextOut {
  char* buf;
  size_t size;
  size_t len;
  bool cut;

  void Add(const char* s, size_t n) {
    if (len + 1 >= size) {
      if (n > 0) cut = true;
      return;
    }
    size_t room = size - 1 - len;
    if (n > room) {
      n = Utf8WholeLength(s, room);  // never half a character at the end
      cut = true;
    }
    memcpy(buf + len, s, n);
    len += n;
    buf[len] = '\0';
  }
  void Add(const char* s) { Add(s, strlen(s)); }
  // Adds s only when it fits whole.
  bool AddWhole(const char* s) {
    size_t n = strlen(s);
    if (len + n + 1 > size) {
      cut = true;
      return false;
    }
    Add(s, n);
    return true;
  }
};

enum MacroId {
  kMacroName,
  kMacroSysName,
  kMacroSysLoc,
  kMacroShutTime,
  kMacroShutTime1,
  kMacroSth,
  kMacroStm,
  kMacroSts,
  kMacroRemTime,
  kMacroRemCap,
  kMacroSensorName,
  kMacroCount,
};

// In this order: a token is compared with each over the macro's own length and
// the last match wins ("$SHUTTIME1" first matches "$SHUTTIME").
constexpr const char* kMacroNames[kMacroCount] = {
    "$NAME", "$SYSNAME", "$SYSLOC", "$SHUTTIME", "$SHUTTIME1", "$STH",
    "$STM",  "$STS",     "$REMTIME", "$REMCAP",  "$SENSORNAME",
};

// Large enough for every macro value but the sensor list.
constexpr size_t kValueSize = 80;
// The sensor list: 32 names of up to 64 characters, each " %s ".
constexpr size_t kSensorListSize = kMaxSensors * 67 + 1;

struct MacroContext {
  const char* name;
  uint16_t device;
};

void SensorList(char* out, size_t outSize) {
  TextOut t{out, outSize, 0, false};
  out[0] = '\0';
  if (Seams.sensorInAlarm == nullptr) return;
  for (int s = 0; s < kMaxSensors; ++s) {
    if (!Seams.sensorInAlarm(s)) continue;
    char name[sizeof INI.Sensors[s].Name + 1];
    FIELD_TO_STRING(INI.Sensors[s].Name, name);
    t.Add(" ");
    t.Add(name);
    t.Add(" ");
  }
}

// The value of a macro; out holds at least kSensorListSize bytes.
void MacroValue(int id, const MacroContext& ctx, char* out, size_t outSize) {
  const unsigned countdown = SMHeader != nullptr ? SMHeader->ShutdownCountdown : 0xFFFFu;
  const bool noCountdown = countdown >= 0x8000u;
  SMDevice record;  // the request step updates the record meanwhile: a copy
  const SMDevice* dev = CopyDeviceRecord(ctx.device, &record) ? &record : nullptr;
  switch (id) {
    case kMacroName: CopyText(out, outSize, ctx.name != nullptr ? ctx.name : ""); break;
    case kMacroSysName: FieldToString(INI.System.Name, sizeof INI.System.Name, out, outSize); break;
    case kMacroSysLoc: FieldToString(INI.System.Location, sizeof INI.System.Location, out, outSize); break;
    case kMacroShutTime:
      if (noCountdown) CopyText(out, outSize, "?"); else snprintf(out, outSize, "%u", countdown);
      break;
    case kMacroShutTime1:
      if (noCountdown)
        CopyText(out, outSize, "?");
      else
        snprintf(out, outSize, "%02u:%02u:%02u", countdown / 3600, countdown % 3600 / 60, countdown % 60);
      break;
    case kMacroSth:
      if (noCountdown) CopyText(out, outSize, "?"); else snprintf(out, outSize, "%u", countdown / 3600);
      break;
    case kMacroStm:
      if (noCountdown) CopyText(out, outSize, "?"); else snprintf(out, outSize, "%u", countdown % 3600 / 60);
      break;
    case kMacroSts:
      if (noCountdown) CopyText(out, outSize, "?"); else snprintf(out, outSize, "%u", countdown % 60);
      break;
    case kMacroRemTime:
      if (dev == nullptr || dev->BatteryMinutes == 0xFFFF)
        CopyText(out, outSize, "?");
      else
        snprintf(out, outSize, "%u", static_cast<unsigned>(dev->BatteryMinutes) * 60u);
      break;
    case kMacroRemCap:
      if (dev == nullptr || dev->BatteryPercent > 254)
        CopyText(out, outSize, "?");
      else
        snprintf(out, outSize, "%u", static_cast<unsigned>(dev->BatteryPercent));
      break;
    case kMacroSensorName: SensorList(out, outSize); break;
    default: out[0] = '\0'; break;
  }
}

// Walks the source and appends it to t with the macros replaced. Values are
// typed by people other than the one who wrote the command: their control
// characters become blanks, and for a command line each is cut down to
// harmless characters and quoted for the quoting open where it lands.
void Expand(TextOut& t, const char* source, const MacroContext& ctx, bool quote) {
  char value[kSensorListSize];
  char quoted[4 * kSensorListSize + 2];
  ShellScan scan;
  ShellScanStart(&scan);
  // Text of the source goes out as written; for a command line it is followed.
  auto literal = [&](const char* s, size_t n) {
    t.Add(s, n);
    if (!quote) return;
    for (size_t i = 0; i < n;) i += static_cast<size_t>(ShellScanChar(&scan, s[i], i + 1 < n ? s[i + 1] : s[n]));
  };
  const char* p = source;
  while (*p != '\0') {
    if (*p != '$') {
      size_t n = strcspn(p, "$");
      literal(p, n);
      p += n;
      continue;
    }
    // The token runs to the first blank or underscore, or to the end; an
    // underscore that ends it is consumed, a blank is kept as text. In a
    // command line a quote or a closing parenthesis also ends it, so the
    // administrator's quoting around a macro stays whole.
    size_t tokenLen = strcspn(p, quote ? " _'\"`)" : " _");
    bool underscore = p[tokenLen] == '_';
    int match = -1;
    for (int id = 0; id < kMacroCount; ++id) {
      size_t macroLen = strlen(kMacroNames[id]);
      if (tokenLen >= macroLen && memcmp(p, kMacroNames[id], macroLen) == 0) match = id;
    }
    if (match < 0) {
      literal(p, tokenLen);  // an unknown macro stays as written
    } else {
      MacroValue(match, ctx, value, sizeof value);
      if (quote) {
        CommandLineValue(value);
        if (ShellQuoteHere(scan, quoted, sizeof quoted, value) != 0 || !t.AddWhole(quoted)) return;
      } else {
        BlankControlChars(value);
        t.Add(value);
      }
    }
    p += tokenLen + (underscore ? 1 : 0);
  }
}

}  // namespace

void BuildMessageText(char* out, size_t outSize, const char* name, int event, int prefix,
                      uint16_t device, uint16_t group, int system) {
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  TextOut t{out, outSize, 0, false};
  if (name == nullptr) name = "";
  if (prefix) {
    char clean[kValueSize];
    CopyText(clean, sizeof clean, name);
    BlankControlChars(clean);
    t.Add(clean);
    t.Add(": ");
  }
  // The message of the job is a fixed field that may be full, without a terminator.
  char source[kMessageTextSize];
  source[0] = '\0';
  if (group < kGroupCount) {
    const JobRecord* job = GroupJobRecord(group, event);
    if (job != nullptr) {
      FIELD_TO_STRING(job->Message, source);
      if (source[0] == '\0') {
        char number[12];
        snprintf(number, sizeof number, "%02d", event);
        LangFormat(source, sizeof source, kTextGroupEvent, number);
      }
    }
  } else {
    const JobRecord* job = DeviceJobRecord(device, event, system);
    if (job != nullptr) {
      FIELD_TO_STRING(job->Message, source);
      if (source[0] == '\0' && event < kEventsPerDevice) {
        const JobState& state = system ? SystemJobState[device][event] : DeviceJobState[device][event];
        if (state.TextNumber != 0) CopyText(source, sizeof source, LangText(state.TextNumber));
      }
    }
  }
  Expand(t, source, MacroContext{name, device}, false);
}

int ExpandMacros(char* out, size_t outSize, const char* source, const char* name,
                 uint16_t device, int quoteForShell) {
  if (out == nullptr || outSize == 0) return 1;
  out[0] = '\0';
  TextOut t{out, outSize, 0, false};
  Expand(t, source != nullptr ? source : "", MacroContext{name, device}, quoteForShell != 0);
  return t.cut ? 1 : 0;
}

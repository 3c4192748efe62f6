#include "ups_command_log.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

#include "ini/ini_image.h"
#include "lang.h"
#include "lang_format.h"
#include "logs/event_log.h"
#include "trace.h"

namespace {

constexpr int kTextUpsOffSent = 227;     // "UPS off command sent - delay:"
constexpr int kTextBackWithMains = 271;  // "the UPS switches on again when the mains return"
constexpr int kTextStaysOff = 272;       // "the UPS stays off when the mains return"
constexpr int kTextSeconds = 341;        // "%s s": a number and its unit
constexpr int kTextRestartAfter = 300;   // "restart after %s min"
constexpr int kTextCommandSent = 301;    // "UPS command sent: %s"
constexpr int kTextRestartTime = 302;    // "UPS restart time set: %s min"
constexpr int kTextCommandNumber = 307;  // "command %s"
constexpr int kTextFromViewer = 308;
constexpr int kTextFromPeer = 309;       // "from the network peer %s"
constexpr int kTextFromShutdown = 310;
constexpr int kTextFromSchedule = 311;
constexpr unsigned kCommandLineCode = 98;

// The names of the commands the viewer's command page offers.
int CommandNameText(uint16_t command) {
  switch (command) {
    case 4: return 303;   // battery test
    case 6: return 304;   // cancel
    case 11: return 305;  // bypass
    case 12: return 306;  // inverter
    default: return -1;
  }
}

size_t Append(char* out, size_t outSize, size_t at, const char* text) {
  if (at >= outSize) return at;
  snprintf(out + at, outSize - at, "%s", text);
  return strlen(out);
}

}  // namespace

CommandSource SourceOf(CommandOrigin origin) {
  CommandSource s{};
  s.origin = origin;
  return s;
}

CommandSource PeerSource(uint32_t address, uint16_t port) {
  CommandSource s = SourceOf(kFromPeer);
  in_addr a{};
  a.s_addr = address;
  char text[INET_ADDRSTRLEN] = "";
  if (inet_ntop(AF_INET, &a, text, sizeof text) == nullptr) text[0] = '\0';
  snprintf(s.peer, sizeof s.peer, "%s:%u", text, static_cast<unsigned>(port));
  return s;
}

size_t UpsCommandText(const UpsCommandDesc& what, const CommandSource& source, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return 0;
  out[0] = '\0';
  char number[8], part[kLanguageTextSize + 16];
  snprintf(number, sizeof number, "%u", static_cast<unsigned>(what.value));
  size_t n = 0;
  switch (what.kind) {
    case kUpsOffCommand:
      n = Append(out, outSize, 0, LangText(kTextUpsOffSent));
      n = Append(out, outSize, n, " ");
      LangFormat(part, sizeof part, kTextSeconds, number);
      n = Append(out, outSize, n, part);
      // What the mains' return will do matters to whoever reads the line: a
      // UPS that stays off leaves the computer off until someone switches it on.
      n = Append(out, outSize, n, ", ");
      n = Append(out, outSize, n, LangText(what.restart == 0xFFFF ? kTextStaysOff : kTextBackWithMains));
      if (what.restart != 0xFFFF) {
        char minutes[8];
        snprintf(minutes, sizeof minutes, "%u", static_cast<unsigned>(what.restart));
        LangFormat(part, sizeof part, kTextRestartAfter, minutes);
        n = Append(out, outSize, n, ", ");
        n = Append(out, outSize, n, part);
      }
      break;
    case kRestartTimeCommand:
      LangFormat(part, sizeof part, kTextRestartTime, number);
      n = Append(out, outSize, 0, part);
      break;
    case kNumberedCommand: {
      char name[kLanguageTextSize];
      const int text = CommandNameText(what.value);
      if (text >= 0)
        snprintf(name, sizeof name, "%s", LangText(text));
      else
        LangFormat(name, sizeof name, kTextCommandNumber, number);
      LangFormat(part, sizeof part, kTextCommandSent, name);
      n = Append(out, outSize, 0, part);
      break;
    }
  }
  switch (source.origin) {
    case kFromViewer: LangFormat(part, sizeof part, kTextFromViewer); break;
    case kFromPeer: LangFormat(part, sizeof part, kTextFromPeer, source.peer); break;
    case kFromShutdown: LangFormat(part, sizeof part, kTextFromShutdown); break;
    case kFromSchedule:
    case kFromSensorSwitch: LangFormat(part, sizeof part, kTextFromSchedule); break;
  }
  n = Append(out, outSize, n, " - ");
  return Append(out, outSize, n, part);
}

void LogUpsCommand(int device, const UpsCommandDesc& what, const CommandSource& source) {
  // The sensor outputs follow every change of a sensor's state: those lines
  // are the sensor's events, not the command's.
  if (source.origin == kFromSensorSwitch) return;
  char line[kEventLogTextMax];
  UpsCommandText(what, source, line, sizeof line);
  DebugPrintf("\n\rUPS command [%d]: %s", device, line);
  if (INI.System.EventLog == 0 || device < 0 || device > 15) return;
  EventLogWrite(kEventLogFileName, line, kEventLogLimit, static_cast<unsigned>(device), kCommandLineCode, 0xFFFF, 0);
}

void LogCommandRefusal(int device, const char* text) {
  DebugPrintf("\n\rUPS command refused [%d]: %s", device, text != nullptr ? text : "");
  if (INI.System.EventLog == 0 || text == nullptr) return;
  const bool slot = device >= 0 && device <= 15;
  EventLogWrite(kEventLogFileName, text, kEventLogLimit, slot ? static_cast<unsigned>(device) : 0xFFFFu,
                slot ? kCommandLineCode : 99u, 0xFFFF, 0);
}

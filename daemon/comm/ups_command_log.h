// The one event-log line of every UPS command the daemon carries out: the UPS
// (the line's name), the command and where it came from. Commands change what
// a UPS does to the computers behind it, so none goes out without its trace.
#pragma once
#include <cstddef>
#include <cstdint>

enum CommandOrigin : uint8_t {
  kFromViewer,          // the operators' command mailbox
  kFromPeer,            // a SET_UPSSHUTDOWN or SET_UPSCOMMAND over UDP
  kFromShutdown,        // the system shutdown procedure (jobs and events)
  kFromSchedule,        // a schedule entry
  kFromSensorSwitch,    // the sensor output switching: not logged as a command
};

struct CommandSource {
  CommandOrigin origin;
  char peer[24];  // the sender's address and port, for kFromPeer
};

CommandSource SourceOf(CommandOrigin origin);
// A peer's source: its IPv4 address (network order) and port (host order).
CommandSource PeerSource(uint32_t address, uint16_t port);

enum UpsCommandKind : uint8_t { kUpsOffCommand, kRestartTimeCommand, kNumberedCommand };

struct UpsCommandDesc {
  UpsCommandKind kind;
  uint16_t value;    // delay in seconds (UPS off), minutes (restart time), command number
  uint16_t restart;  // UPS off: restart in minutes, 0xFFFF none
};

// The line's text: the command, then its source.
size_t UpsCommandText(const UpsCommandDesc& what, const CommandSource& source, char* out, size_t outSize);
// Writes the line, named after device (0..15), when the configuration keeps an
// event log. Callable from any thread.
void LogUpsCommand(int device, const UpsCommandDesc& what, const CommandSource& source);
// One line without a UPS command: a refusal, named after device when it is a
// slot (0..15), else a notice.
void LogCommandRefusal(int device, const char* text);

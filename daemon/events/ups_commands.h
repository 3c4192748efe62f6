// Commands to a UPS: a timed shutdown of its output with an optional restart,
// and the numbered UPS commands (battery test, cancel, bypass ...). A device on
// the daemon's serial line gets a protocol frame through the command mailbox of
// the shared memory; a device of another daemon or a network peer gets a UDP
// request, sent by the UDP layer through the pointers below.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ups_command_log.h"

enum UpsCommandResult { kCommandSent = 0, kCommandRefused = 1 };

// UDP layer: send SET_UPSSHUTDOWN (delay, restart) or SET_UPSCOMMAND
// (command, value) to network device d (0..15, ConnectionKind 3 or 5), and
// SET_RQ carrying the RemoteMailbox of the header for device d. 0 sent.
// nullptr while this program has no UDP layer: the command is refused.
extern int (*SendUdpUpsShutdown)(int device, uint16_t delay, uint16_t restart);
extern int (*SendUdpUpsCommand)(int device, uint16_t command, uint16_t value);
extern int (*SendUdpRawRequest)(int device);

// Shutdown of device i's output after delay seconds, restart after restart
// minutes (0xFFFF none). Refused for delay 0 or 0xFFFF, an index above 15, and
// devices without a command channel of ours. A command that goes out is one
// event-log line naming the UPS, the command and its source.
int TarvinUPSOFF(int index, uint16_t delay, uint16_t restart, const CommandSource& source);
// UPS command of device i; value is carried only by the UDP path. A command
// without a frame for the device's family sends nothing (result 0). Logged as
// TarvinUPSOFF.
int SendUpsCommand(int index, uint16_t command, uint16_t value, const CommandSource& source);

// The caller filled the command mailbox and holds its port lock: marks the
// request waiting and waits until the polling engine finished it (the main
// loop goes on meanwhile), or sets the time-out status after 14 seconds.
void WaitCommandDone();

// Relays the raw request in the command mailbox to network device d through
// its daemon, and copies the outcome back into the command mailbox.
// 0, or 1 when d is not a network device of this daemon.
int SendMailboxCommand(int device);

// Frames, for the senders and their tests. PLOXA: 5 bytes, address 0xB0 + a.
void BuildPloxaCommand(uint8_t address, uint8_t command, uint16_t value, uint8_t out[5]);
// VARKO: STX 0x20 address+0x21, two letters, the data count as two digits,
// the data, four check characters (CRC-16 or byte sum), ETX. Frame length,
// or 0 when it does not fit in outSize.
size_t BuildVarkoCommand(uint8_t address, const char* letters, const char* data, int crc, uint8_t* out,
                         size_t outSize);
// A 16-bit value as four characters, one nibble each, most significant first.
void VarkoValueChars(uint16_t value, char out[5]);

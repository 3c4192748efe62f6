// UPS commands from the viewer: a device on the local daemon's serial line gets
// a protocol frame through the command mailbox, a device of another daemon or
// network peer a UDP request; which commands a device offers; and the check of
// a UDP password against a remote daemon.
#pragma once
#include <cstddef>
#include <cstdint>

// 1: the check characters of the next VARKO frame are a CRC-16, 0 the byte sum.
// Set by the command page before every command.
extern uint8_t CommandCrcFlag;

enum ViewerCommandResult { kViewerCommandDone = 0, kViewerCommandRefused = 1 };

// Shutdown of local slot index after delay seconds, restart after restart
// minutes (0xFFFF none). 1 refused, else 0.
int TarvinUPSOFF(uint16_t index, uint16_t delay, uint16_t restart);
// Command 4 battery test, 6 cancel, 11 bypass, 12 inverter. 1 refused, else 0.
int SendUpsCommand(uint16_t index, uint16_t command, uint16_t value);
// Marks the request in the mailbox waiting and waits for the engine (up to 14 s).
void WaitCommandDone();

// Writes four check characters at frame[position..position+3] over
// frame[1..position-1]. 0, or 1 when they do not fit in frameSize.
int COM_WriteCheck(uint8_t* frame, size_t frameSize, size_t position);

// 1 when the device of slot index offers command c, else 0.
int IsCommandAvailable(uint8_t command, uint16_t index);

enum PasswordCheck { kPasswordAccepted = 0, kPasswordRefused = 1, kPasswordNoAnswer = 2 };
// Asks the daemon at address for device number's data with password value v.
int UDP_CheckPassword(const char* address, uint16_t number, uint16_t password);

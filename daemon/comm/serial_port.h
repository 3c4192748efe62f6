// The one UPS port of the daemon: a serial terminal device driven through
// termios, or the USB-to-serial adapter behind the same transport table (in
// the builds with USB support). All devices polled by the engine share it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "port_transport.h"

// The USB-to-serial adapter; nullptr in a build without USB support.
extern const PortTransport* AdapterTransport;

// Opens and configures the port at the given rate (raw, 8N1, no modem
// control); 0 or -1.
int COM_Open(unsigned baud);
// Restores the terminal settings found at open time and closes the port.
void COM_Close();
// Discards received but unread input; the port number is not used. Always 0.
int COM_Flush(int port);
// 0 written, -1 failed or not open (the engine's time-out notices the missing
// answer, so callers need not act on it).
int COM_WriteByte(uint8_t byte);
int COM_Write(const uint8_t* data, size_t n);
// One received byte, or -1 when none came within the read wait (always -1
// for the adapter, whose input comes in packets).
int COM_ReadByte();
// The data bytes of one packet of a packet device (the adapter) into out;
// their number, 0 when none came or the port is a byte stream.
int COM_ReadPacket(uint8_t* out, size_t size);

// How long COM_ReadByte waits for a byte; 0 (the default) takes only what has
// arrived, as the Serial thread already waits for input between its steps.
void COM_SetReadWait(unsigned ms);

// The Serial thread's wait between two receive steps: on a serial terminal it
// ends as soon as bytes arrive, the thread is rung or ms pass (-1: no limit);
// for the adapter a plain sleep of ms, or until rung while it is away. After it, reads take what arrived and
// stop when the terminal has no more, without asking it again.
void COM_WaitInput(int ms);

// Rung to wake the Serial thread (the port was reopened) and the Serial RQ
// thread (the port was lost, or an answer came after its request was due).
struct WakeUp;
extern WakeUp SerialReceiveWake;
extern WakeUp SerialRequestWake;


// Number of configured slots on a serial or modem line (ConnectionKind 0 or 1).
int COM_LocalLineCount();
// Result of the last COM_OpenPort (serial_line.h); -1 before it ran. The thread
// steps run only while it is 0.
int COM_OpenResult();
void COM_SetOpenResult(int result);
// The name of the port as configured, kept for the loss and reopen texts.
void COM_SetPortName(const char* name);

// The serial terminal reported a hang-up or an I/O error: closes it and opens
// the configured path again (once a second while it stays missing). The USB
// adapter that is away is looked for again the same way. The loss and the
// return go to the event log. True when it was opened again: the engine then
// starts afresh. Time-outs alone never lead here.
bool COM_ReopenLostTerminal();
// The serial terminal has reported a hang-up or an I/O error and is not back,
// or the USB adapter is not open (never found, unplugged, a transfer failed).
bool COM_PortLost();
// The open terminal's descriptor to wait on for input; -1 when there is none
// (no port, the USB adapter, or a port lost until it is reopened).
int COM_InputFd();
// The port is the USB adapter: [Serial] Device is exactly "USB" (never in a
// build without USB support, where "USB" is a path like any other).
int COM_IsAdapter();
// The port is open and can carry bytes.
int COM_IsOpen();

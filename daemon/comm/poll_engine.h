// The polling engine of the UPS port: it cycles over the devices of the line,
// sends each its next command, waits for the answer with a time-out, counts
// failures against the retry limit, keeps each device's communication status
// and texts, and between cyclic requests serves raw requests placed in the
// command mailbox of the shared memory.
//
// Two worker steps drive it: COM_Step (the serial request step, when
// COM_RequestDueMs says) and COM_ReceiveStep (the serial receive step, which feeds received bytes to
// the frame layer). They may run in two threads or one after the other.
#pragma once
#include <cstddef>
#include <cstdint>

#include "frame_layer.h"

// Set by "-nocomm": the request step does nothing.
extern uint8_t CommDisabled;

// Resets the engine for the port: lock free, nothing outstanding, answer
// time-out CheckRate + 4 s, retry limits and error counts of the line's slots,
// polling from the first configured slot. Runs before the steps start.
void COM_Reset();

// Serial request step: runs COM_StepBody when a serial line is configured and
// the port opened without error (and communication is not disabled).
void COM_Step();
// RQ_Poll, then the last-seen time of every slot of the line.
void COM_StepBody();
// Consumes a complete answer of n bytes for the polled slot: the outcome for
// the engine, then the decoder of the family of the request that was sent
// (PLOXA through COM_DecodeBinaryAnswer, VARKO by the command the answer
// carries). Nothing of the slot changes unless the result is kDecodeDone.
int COM_DecodeAnswer(int slot, AnswerOutcome outcome, const uint8_t* answer, size_t n);

// One tick of the engine: port lock, answer, time-out, sending.
void RQ_Poll();

// No request is outstanding on the port.
bool RQ_CanSend();
// The outstanding request's answer is complete.
bool RQ_AnswerReady();
// Builds and sends a request: the raw request of the mailbox (command 3001 or
// 3002; slot is then the mailbox device), or the slot's cyclic command. 0 sent,
// 1 refused (nothing to send), -1 the write failed.
int RQ_SendRequest(int slot, uint16_t command);
// Ends the exchange: with unlock the port lock is freed and pending input
// discarded; with next the following device is chosen.
void RQ_EndExchange(bool next, bool unlock);
// Chooses the next configured slot of the line after the current one.
void Next_dev();

// Serial receive step: hands every byte that arrives to the frame layer until
// none comes within the read wait (or a bounded number of bytes was handled);
// with worker threads it then takes a completed answer for the engine.
void COM_ReceiveStep();
// Milliseconds until the request step has work: the next request (one per
// CheckRate), the time-out of the one under way, a requester's lock or
// request; at most one CheckRate. -1 when the line is not polled at all.
int COM_RequestDueMs();

// Sets the last-seen time (Now) of every configured slot whose channel opened:
// the serial line when the port opened without error, network devices and
// SNMP devices as told by COM_SetChannelState.
void COM_StampDevices();
void COM_SetChannelState(int networkOpen, int snmpOpen);

// After the watchdog re-created the serial threads: the exchange that was
// interrupted is dropped, so polling resumes with a clean state.
void COM_ResetAfterRestart();

// Slot being polled (0..15).
int COM_PolledSlot();
// A device of the serial line that has not yet sent an answer with
// measurements (only its identification, or nothing): its values are zeros,
// not readings.
bool COM_AwaitsMeasurements(int slot);
// Answer time-out in seconds.
unsigned COM_AnswerTimeout();

// The frame layer of the UPS port: sending request frames, and assembling the
// received bytes into checked answer frames.
//
// Two threads meet here. The request side (the polling engine) describes each
// request it sends as an exchange and later takes the finished answer; the
// receive side (the serial thread) feeds every received byte to
// COM_ReceiveByte. They share no lock: every exchange carries a generation
// number, published atomically together with its description, and an answer is
// handed back tagged with the generation it belongs to. The receive side owns
// the answer buffer until it publishes the answer, and does not touch it again
// before the request side has started a newer exchange.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kAnswerBufferSize = 2200;
constexpr size_t kSendBufferSize = 280;

// What the receive side needs to know about the request that was sent.
struct ExchangeSpec {
  uint8_t Type;          // device type of the request: selects the frame rules
  uint8_t Raw;           // a mailbox request: its answer is taken without tests
  uint8_t RawFirstByte;  // first byte of a raw request (sizes a raw PLOXA answer)
  uint8_t Slot;          // the polled slot
  uint8_t Address;       // its serial address
  uint8_t Variant;       // its PLOXA request variant (0, 1, 2)
  uint8_t Crc;           // a VARKO answer carries the CRC instead of the byte sum
};

enum AnswerOutcome : uint8_t {
  kAnswerNone = 0,
  kAnswerGood = 1,      // checked and addressed to the polled device
  kAnswerNak = 2,       // the device refused the command
  kAnswerBadCheck = 3,  // wrong check value, or longer than the answer buffer
};

// ---- request side ------------------------------------------------------------

// Discards pending input, starts a new exchange and writes the frame (at most
// kSendBufferSize bytes are sent). 0 written, -1 the write failed.
int COM_SendFrame(const ExchangeSpec& spec, const uint8_t* frame, size_t length);
// Starts a new exchange without sending (COM_SendFrame does this itself).
void FL_BeginExchange(const ExchangeSpec& spec);
// Ends the current exchange: the receive side stops collecting until the next.
void FL_EndExchange();
// 1 when the answer of the current exchange is complete; its outcome and length.
int FL_AnswerReady(AnswerOutcome* outcome, size_t* length);
// The answer bytes; valid after FL_AnswerReady gave 1, until the next exchange.
const uint8_t* FL_AnswerBytes();
// Device type of the last request sent; 255 before the first.
uint8_t FL_LastRequestType();
// Forgets every exchange (port reset).
void FL_Reset();

// The last request frame sent, for traces and tests.
const uint8_t* FL_SendBuffer(size_t* length);

// ---- receive side ------------------------------------------------------------

// Processes one received byte.
void COM_ReceiveByte(uint8_t byte);

#include "frame_layer.h"

#include <atomic>
#include <cstring>

#include "check_value.h"
#include "comm_codes.h"
#include "ploxa_decode.h"
#include "serial_port.h"
#include "serial_trace.h"
#include "clock.h"
#include "trace.h"

namespace {

// ---- the exchange word: generation (24 bits) and description, one atomic ----

constexpr uint64_t kGenMask = 0xFFFFFFu;
constexpr unsigned kFlagActive = 1, kFlagRaw = 2, kFlagCrc = 4;

uint64_t Pack(uint32_t gen, const ExchangeSpec& s, bool active) {
  unsigned flags = (active ? kFlagActive : 0) | (s.Raw ? kFlagRaw : 0) | (s.Crc ? kFlagCrc : 0);
  flags |= (s.Variant & 3u) << 4;
  return (gen & kGenMask) | static_cast<uint64_t>(s.Type) << 24 | static_cast<uint64_t>(flags) << 32 |
         static_cast<uint64_t>(s.RawFirstByte) << 40 | static_cast<uint64_t>(s.Slot) << 48 |
         static_cast<uint64_t>(s.Address) << 56;
}

uint32_t GenOf(uint64_t w) { return static_cast<uint32_t>(w & kGenMask); }

bool Unpack(uint64_t w, ExchangeSpec* s) {
  unsigned flags = static_cast<unsigned>((w >> 32) & 0xFF);
  s->Type = static_cast<uint8_t>(w >> 24);
  s->Raw = (flags & kFlagRaw) ? 1 : 0;
  s->Crc = (flags & kFlagCrc) ? 1 : 0;
  s->Variant = static_cast<uint8_t>((flags >> 4) & 3u);
  s->RawFirstByte = static_cast<uint8_t>(w >> 40);
  s->Slot = static_cast<uint8_t>(w >> 48);
  s->Address = static_cast<uint8_t>(w >> 56);
  return (flags & kFlagActive) != 0;
}

std::atomic<uint64_t> gExchange{0};
// Answer tag: generation << 8 | outcome, published after the answer bytes.
std::atomic<uint32_t> gAnswerTag{0};
size_t gAnswerLength = 0;
uint8_t AnswerBuffer[kAnswerBufferSize];

// Request side only.
uint32_t gGen = 0;
uint8_t gLastRequestType = 255;
uint8_t SendBuffer[kSendBufferSize];
size_t gSendLength = 0;

// Receive side only.
struct Receiver {
  uint32_t Gen = 0;
  ExchangeSpec Spec{};
  bool Active = false;
  uint8_t LAST_DATA[6] = {};
  size_t buf_ptr = 0;
  bool InFrame = false;
  bool Done = false;  // this exchange's answer is published
  bool Overflow = false;
  size_t ExpectedLength = 0;
};
Receiver rx;

void StartExchange(uint64_t word) {
  rx = Receiver{};
  rx.Gen = GenOf(word);
  rx.Active = Unpack(word, &rx.Spec);
}

bool RawPloxaLong(const ExchangeSpec& s) { return s.RawFirstByte == 0xCC || s.RawFirstByte == 0xE0; }

bool OrdinaryPloxaHeader(const uint8_t* w) {
  return (w[4] >= 0xC0 && w[5] == 0x67) || (w[4] == 0xB0 && w[5] == 0xA4);
}

bool VarkoHeader(const uint8_t* w) { return w[4] == kStx && w[5] > 0x20; }

// Shifts the window and tests for the start of an answer.
bool COM_DetectHeader(uint8_t b, size_t* expected) {
  uint8_t* w = rx.LAST_DATA;
  memmove(w, w + 1, 5);
  w[5] = b;
  const ExchangeSpec& s = rx.Spec;
  if (s.Type == kDevPloxa) {
    if (s.Raw) {
      if (!RawPloxaLong(s)) return true;  // the raw answer is one byte
      *expected = 0x67;
      return (w[4] > 0xCB && w[5] == 0x67) || OrdinaryPloxaHeader(w);
    }
    *expected = w[5];
    return OrdinaryPloxaHeader(w);
  }
  if (IsVarkoType(s.Type)) return VarkoHeader(w);
  return false;
}

bool COM_DetectEnd(size_t expected) {
  const ExchangeSpec& s = rx.Spec;
  if (s.Type == kDevPloxa) {
    size_t need = s.Raw ? (RawPloxaLong(s) ? 103 : 1) : expected;
    return rx.buf_ptr >= need;
  }
  if (IsVarkoType(s.Type)) return rx.LAST_DATA[5] == kEtx;
  return false;
}

bool COM_IsNak(const uint8_t* a, size_t n) { return n > 3 && a[3] == kNak; }

// The answer comes from the polled device: the address it carries, read by the
// request variant for PLOXA (the 164-byte answer carries none), or byte 1 of a
// VARKO answer; and a PLOXA header that one of its decoders takes.
bool COM_AcceptAnswer(const uint8_t* a, size_t n) {
  const ExchangeSpec& s = rx.Spec;
  if (n < 2) return false;
  unsigned addr;
  if (s.Type == kDevPloxa) {
    if (PloxaAnswerKind(s.Address, a, n) == kPloxaNone) return false;
    if (s.Variant == 0)
      addr = (a[0] + 0x40u) & 0xFFu;
    else if (s.Variant == 1)
      addr = (a[0] + 0x10u) & 0xFFu;
    else
      addr = s.Address;
  } else {
    addr = (a[1] - 0x21u) & 0xFFu;
  }
  return addr == 255 || addr == s.Address;
}

// The byte lines are written only above trace level 2; below it the shared
// line buffer is left alone, so the two serial threads do not meet in it.
void TraceByte(uint8_t b, int mode) {
  if (TraceLevel > 2) TraceSerialByte(b, mode);
}

void Publish(AnswerOutcome outcome) {
  gAnswerLength = rx.buf_ptr;
  rx.Done = true;
  gAnswerTag.store((rx.Gen << 8) | outcome, std::memory_order_release);
}

void TraceWindow(const char* what) {
  if (TraceLevel < 5) return;
  const uint8_t* w = rx.LAST_DATA;
  DebugPrintf("\n\r%s detected: Type:%i LAST_DATA:%X,%X,%X,%X,%X,%X  buf_ptr:%u  \n\r", what, rx.Spec.Type, w[0],
              w[1], w[2], w[3], w[4], w[5], static_cast<unsigned>(rx.buf_ptr));
}

void StartFrame(size_t expected) {
  TraceWindow("Header");
  rx.InFrame = true;
  rx.Overflow = false;
  memset(AnswerBuffer, 0, sizeof AnswerBuffer);
  AnswerBuffer[0] = rx.LAST_DATA[4];
  rx.buf_ptr = 1;
  rx.ExpectedLength = expected;
}

void EndFrame() {
  TraceWindow("End");
  rx.ExpectedLength = 0;
  rx.InFrame = false;
  memset(rx.LAST_DATA, 0, sizeof rx.LAST_DATA);
  const ExchangeSpec& s = rx.Spec;
  size_t n = rx.buf_ptr;
  if (s.Raw) {
    Publish(kAnswerGood);
    return;
  }
  if (rx.Overflow || COM_VerifyCheck(s.Type, AnswerBuffer, n, s.Crc) != 0) {
    if (TraceLevel >= 3) Beep();
    Publish(kAnswerBadCheck);
    return;
  }
  if (!COM_AcceptAnswer(AnswerBuffer, n)) {
    // Not ours (another device, a late answer): keep listening for the right one;
    // when none comes, the engine's time-out counts the miss.
    if (TraceLevel >= 2 || DM) DebugMessage("Error - unknow or incompatible device or address");
    rx.buf_ptr = 0;
    return;
  }
  Publish(IsVarkoType(s.Type) && COM_IsNak(AnswerBuffer, n) ? kAnswerNak : kAnswerGood);
}

}  // namespace

void FL_BeginExchange(const ExchangeSpec& spec) {
  gGen = (gGen + 1) & kGenMask;
  if (gGen == 0) gGen = 1;
  gLastRequestType = spec.Type;
  gExchange.store(Pack(gGen, spec, true), std::memory_order_release);
}

void FL_EndExchange() {
  gGen = (gGen + 1) & kGenMask;
  if (gGen == 0) gGen = 1;
  gExchange.store(Pack(gGen, ExchangeSpec{}, false), std::memory_order_release);
}

int FL_AnswerReady(AnswerOutcome* outcome, size_t* length) {
  uint32_t tag = gAnswerTag.load(std::memory_order_acquire);
  if ((tag >> 8) != gGen || (tag & 0xFF) == kAnswerNone) return 0;
  if (outcome) *outcome = static_cast<AnswerOutcome>(tag & 0xFF);
  if (length) *length = gAnswerLength;
  return 1;
}

const uint8_t* FL_AnswerBytes() { return AnswerBuffer; }

uint8_t FL_LastRequestType() { return gLastRequestType; }

void FL_Reset() {
  FL_EndExchange();
  gLastRequestType = 255;
  gAnswerTag.store(0, std::memory_order_release);
}

const uint8_t* FL_SendBuffer(size_t* length) {
  if (length) *length = gSendLength;
  return SendBuffer;
}

int COM_SendFrame(const ExchangeSpec& spec, const uint8_t* frame, size_t length) {
  TraceByte(0, kTraceFlush);
  if (TraceLevel >= 5) DebugMessage(" OutS- ");
  if (length > kSendBufferSize) length = kSendBufferSize;
  if (frame == nullptr) length = 0;
  COM_Flush(1);
  if (length > 0) memcpy(SendBuffer, frame, length);
  gSendLength = length;
  FL_BeginExchange(spec);
  for (size_t i = 0; i < length; ++i) TraceByte(SendBuffer[i], kTraceSent);
  int r = COM_Write(SendBuffer, length);
  if (TraceLevel >= 5) DebugMessage(" -OutE ");
  return r;
}

void COM_ReceiveByte(uint8_t b) {
  TraceByte(b, kTraceReceived);
  uint64_t word = gExchange.load(std::memory_order_acquire);
  if (GenOf(word) != rx.Gen) StartExchange(word);
  if (!rx.Active || rx.Done) return;

  size_t expected = 0;
  bool header = COM_DetectHeader(b, &expected);
  if (header && !rx.InFrame) {
    // A VARKO answer is taken only as the first frame of the exchange.
    if (!IsVarkoType(rx.Spec.Type) || rx.buf_ptr == 0) StartFrame(expected);
  } else if (header && IsVarkoType(rx.Spec.Type)) {
    // STX never occurs inside a VARKO answer: it is the real start after noise.
    StartFrame(expected);
  }
  if (!rx.InFrame) return;
  if (rx.buf_ptr < kAnswerBufferSize)
    AnswerBuffer[rx.buf_ptr++] = b;
  else
    rx.Overflow = true;
  if (COM_DetectEnd(rx.ExpectedLength)) EndFrame();
}

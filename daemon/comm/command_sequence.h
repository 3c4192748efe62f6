// The commands the polling engine sends each device family in turn, and the
// skip counters that let identification and nominal data (which seldom
// change) go out only once in ten passes over the sequence.
#pragma once
#include <cstdint>

struct SMDevice;

constexpr int kSequenceSteps = 15;

enum VarkoCommand : uint16_t {
  kCmdPloxaPoll = 0,  // the PLOXA request of the device's variant
  kCmdGI = 801,       // identification
  kCmdGN = 802,       // nominal data
  kCmdRS = 803,       // status and measures
  kCmdRE = 804,       // further measures
  kCmdRC = 805,       // a block of 22 bytes
};

// Number of commands in the sequence of a device type (0: not polled).
int SequenceLength(uint8_t type);
// Command at a step of the sequence; 0xFFFF when out of range.
uint16_t SequenceCommand(uint8_t type, int step);

// Two command letters of a VARKO command and its CurrentCommand value (1..5);
// nullptr and 0 for other commands.
const char* VarkoLetters(uint16_t command);
uint8_t VarkoCommandIndex(uint16_t command);
// CurrentCommand value of two answer letters; 0 when they name no command.
uint8_t VarkoIndexOfLetters(uint8_t first, uint8_t second);

// The cyclic VARKO command in progress on the port (1 GI .. 5 RC).
extern uint8_t CurrentCommand;

// Skip counters, kept per slot so that every device gets its own
// identification first (its check mode depends on it).
void SkipCountAdd(int slot, int step);
// Moves the slot's NP to the next step of its sequence, passing over the steps
// whose skip counter runs.
void AdvanceStep(int slot, SMDevice* d);
void ResetSkipCounts();

// Read and written by the daemon's client and the viewer's link alike.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/udp_wire.h"

// The identification block of a slot (SMDevice +858): what a peer's
// GET_IDENTIF answer told about its device.
#pragma pack(push, 1)
struct IdentBlockView {
  uint8_t Unused0[2];
  char Name[20];         // +860
  char Address[20];      // +880
  char SystemText[30];   // +900
  char ProgramText[14];  // +930
  uint8_t SerialAddress;   // +944
  uint8_t DeviceType;      // +945
  uint8_t ConnectionKind;  // +946
  uint8_t Unused947;
  char Serial[16];          // +948
  uint16_t RemoteDevice;    // +964
  uint16_t IdentWord;       // +966
  char PRTK[20];            // +968
  uint16_t ShutdownCountdown;  // +988
  uint8_t Unused990[18];
};
#pragma pack(pop)
static_assert(sizeof(IdentBlockView) == 150, "identification block size");
static_assert(offsetof(IdentBlockView, SerialAddress) == 944 - 858 &&
                  offsetof(IdentBlockView, Serial) == 948 - 858 &&
                  offsetof(IdentBlockView, RemoteDevice) == 964 - 858 &&
                  offsetof(IdentBlockView, PRTK) == 968 - 858 &&
                  offsetof(IdentBlockView, ShutdownCountdown) == 988 - 858,
              "identification block layout");

// Copies a GET_IDENTIF answer's record into the block, all but the address,
// which each side takes from its own source (the record, or the sender).
void ApplyIdentifRecord(const IdentifRecord& r, IdentBlockView* b);

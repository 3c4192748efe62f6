/*
 * Copies a received record into the block field by field because the two layouts order their
 * fields differently; the words become host order, and Address and Serial stay untouched.
 */
#include "net/ident_block.h"

#include <cstring>

void ApplyIdentifRecord(const IdentifRecord& r, IdentBlockView* b) {
  memcpy(b->Name, r.Name, sizeof b->Name);
  b->RemoteDevice = LeWord(r.RemoteDevice);
  b->SerialAddress = r.SerialAddress;
  memcpy(b->SystemText, r.SystemText, sizeof b->SystemText);
  b->DeviceType = r.DeviceType;
  b->ConnectionKind = r.ConnectionKind;
  b->IdentWord = LeWord(r.IdentWord);
  memcpy(b->ProgramText, r.ProgramText, sizeof b->ProgramText);
  b->ShutdownCountdown = LeWord(r.ShutdownCountdown);
  memcpy(b->PRTK, r.PRTK, sizeof b->PRTK);
}

/*
 * Holds the protocol rules that depend on packet type or byte order: the least answer length, the
 * password match, error texts and little-endian conversion. MinAnswerSize counts the header as
 * well, so compare it with the whole datagram.
 */
#include "net/udp_wire.h"

#include "shm/shm.h"

size_t MinAnswerSize(uint16_t ident) {
  switch (ident) {
    case GET_IDENTIF: return kIdentifAnswerSize;
    case GET_STATUS: return kStatusAnswerSize;
    case GET_DEVDATA: return kDevDataAnswerSize;
    case SET_RQ: return kSetRqAnswerSize;
    case GET_BROWSEDATA: return kBrowseAnswerSize;
    case UDP_ERROR: return kErrorAnswerSize;
    default: return kUdpHeaderSize;  // acknowledgments: clients read the header only
  }
}

// With slot password 500, an answer carrying 500 fits; one carrying 0 fits only as UDP_ERROR, and
// an error carrying 7 is refused.
bool AnswerPasswordFits(uint16_t ident, uint16_t answerPassword, uint16_t slotPassword) {
  return answerPassword == slotPassword || (ident == UDP_ERROR && answerPassword == 0);
}

const char* UdpErrorText(uint16_t code) {
  switch (code) {
    case kUdpNoError: return "No error";
    case kUdpBadDeviceNumber: return "Bad device number";
    case kUdpBadDevice: return "Bad device";
    case kUdpIncompatible: return "Incompatible";
    case kUdpWrongPassword: return "Wrong password";
    case kUdpRqLock: return "RQ Lock";
    case kUdpBadBlock: return "Bad block number";
    case kUdpBadIpAddress: return "Bad IP address";
    case kUdpFileError: return "File error";
    default: return "Unknow error";
  }
}

uint16_t LeWord(uint16_t v) { return IsBigEndian() ? SwapWord(v) : v; }
uint32_t LeDword(uint32_t v) { return IsBigEndian() ? SwapDword(v) : v; }

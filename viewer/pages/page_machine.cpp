/*
 * Answers the page refresh's questions from its arguments alone, keeping no state between calls.
 */
#include "page_machine.h"

#include "shm/shm_layout.h"

bool CommLostPageDue(time_t now, time_t waitStart) { return waitStart > 0 && now - waitStart > 10; }

int FirstLiveCabinet(const uint16_t (&refs)[4], const SMDevice *slots, int slotCount) {
  if (slots == nullptr) return -1;
  for (uint16_t ref : refs) {
    if (ref == 0 || ref > slotCount) continue;
    const SMDevice &s = slots[ref - 1];
    // One of the two status values below 200 is enough to count as live.
    if (s.CS < 200 || s.Data.CommStatusCopy < 200) return ref - 1;
  }
  return -1;
}

int CabinetTabOfLetter(uint8_t letter) { return (letter >= 'A' && letter <= 'D') ? letter - 'A' : -1; }

int CommLostText(bool localDevice, bool localDaemonAlive, uint8_t commStatus, bool hasStatusText) {
  // Tested first, so a stopped local daemon gives 378 even with status 251.
  if (localDevice && !localDaemonAlive) return 378;
  if (commStatus == 251) return 380;
  if (commStatus == 254) return 379;
  return commStatus > 200 && hasStatusText ? kCommLostDaemonText : 379;
}

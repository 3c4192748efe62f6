// Decisions of the one-second page refresh that need no window: when a
// silent device gets the communication-lost page, and which cabinet of a
// modular system takes over when the one on screen falls silent.
#pragma once

#include <cstdint>
#include <ctime>

struct SMDevice;

// A device selected at waitStart (0: no wait running) that still has no data
// gets the communication-lost page once more than 10 whole seconds passed.
bool CommLostPageDue(time_t now, time_t waitStart);

// The first live cabinet among the four cabinet references of a modular
// system (each a device slot + 1, 0 none; references outside the 16 slots
// are skipped): its slot, or -1 when none communicates.
int FirstLiveCabinet(const uint16_t (&cabinetRefs)[4], const SMDevice *slots, int slotCount);

// The cabinet tab (0-3) of a cabinet letter, -1 for any other letter.
int CabinetTabOfLetter(uint8_t letter);

// The words of the communication-lost page, the reason the daemon gives: the
// local daemon is not running (378), the remote daemon refused the password
// (380, communication status 251), no answer in time (379, status 254), or,
// for any other reason, the device's status text as the daemon wrote it
// (0: show that text; a refused status answer names the answer). Without a
// status text: 379.
constexpr int kCommLostDaemonText = 0;
int CommLostText(bool localDevice, bool localDaemonAlive, uint8_t commStatus, bool hasStatusText);

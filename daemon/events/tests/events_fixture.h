// A daemon in the test process: the real shared-memory segment under a
// per-test key, the real language texts and event log in a temporary program
// directory, and a clock that runs as fast as the code asks it to sleep.
// The devices' status words are written directly; the command mailbox is
// served by a small engine that records every frame it is given.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ini/ini_image.h"
#include "shm/shm.h"
#include "testing/test_support.h"

// The fake clock: seconds and milliseconds from one microsecond counter that
// every sleep advances.
void StartFakeClock(int64_t seconds);
void StopFakeClock();
int64_t FakeMicroseconds();

// The command-mailbox side of the polling engine, for the tests: what it was
// asked to send, and whether it answers (else the requester times out).
struct MailboxPeer {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> types;
  std::vector<uint8_t> running;  // the header's running flag at each frame
  bool answers = true;
};
extern MailboxPeer Peer;
// Serves one waiting request; called from the command waits' main-loop turns.
void ServeMailbox();

class EventsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A device section; the slot is filled by Start().
  UpsConfig& Device(int i, const char* name, const char* type, uint16_t connection = 0);
  // Device set-up (with the job set-up), then every serial slot communicates.
  void Start();
  // n turns of the daemon's main loop (each one second of the clock).
  void Turns(int n);
  void SetWord(int device, uint16_t word) { SM_DEV[device]->StatusWord = word; }
  uint16_t Countdown() const { return SMHeader->ShutdownCountdown; }

  // Lines of event.log without their date, time and name prefix.
  std::vector<std::string> LogTexts() const;
  // The same, each preceded by its name field (blanks removed) and "|".
  std::vector<std::string> NamedLogTexts() const;
  std::string Log() const { return dir.Read("event.log"); }
  // A shell script in the program directory.
  void Script(const std::string& name, const std::string& body) const;
  // Lines a script appended to a file of the program directory.
  std::vector<std::string> Lines(const std::string& name) const;

  TempProgramDir dir;
};

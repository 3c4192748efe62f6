// Shared by the link's tests: a viewer program directory, a clean link state
// per test, and the fake clock.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/test_support.h"

// True inside the private namespace that netns_main made.
bool PrivateNetwork();
#define REQUIRE_PRIVATE_NETWORK()                                                              \
  if (!PrivateNetwork())                                                                       \
  GTEST_SKIP() << "network namespaces are not allowed here: the loopback and broadcast tests " \
                  "of the viewer's link are skipped"

// dravel.ini for the viewer: [Network] Port and CheckRate, and more keys.
void WriteViewerIni(const TempProgramDir& dir, uint16_t port, int checkRate, const std::string& networkKeys = "",
                    const std::string& more = "");

// Starts the viewer's link in dir: start-up with args (program name added)
// and the UDP socket. Returns the start-up state.
int StartViewer(const TempProgramDir& dir, const std::vector<std::string>& args = {}, bool openLink = true);

// Back to the state of a fresh process.
void ResetViewer();

// A clock that moves when told and by every sleep; sleeps take a fiftieth
// of their time.
void UseFakeClock(int64_t startSeconds = 1700000000);
void AdvanceFakeClock(int64_t seconds);
// Real time, sleeps shortened by factor.
void UseFastSleeps(unsigned factor);

class LinkTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetViewer(); }
};

// Language text n as a 30-byte field of the record shows it.
std::string Shown(int n);

// Starts upssim with args (program name first) and its output in dir/sim.out;
// returns its process id once it is ready, or -1.
int StartUpssim(const TempProgramDir& dir, std::vector<std::string> args);

// The first line of text that holds part ("" when none): a line of a log.
std::string LineWith(const std::string& text, const std::string& part);

// Waits up to timeoutMs (real time) for cond, running pollTick between looks.
bool PollUntil(const std::function<bool()>& cond, int timeoutMs);

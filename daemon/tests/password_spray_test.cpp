// The running daemon sprayed with guessed passwords from 200 loopback
// addresses: after a small budget for all of them together nothing is
// answered, and a UPS command carrying the right value from a new source
// during the back-off never reaches the simulated line, while the same
// command from a peer known before the spray does.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "daemon_fixture.h"
#include "product_time.h"
#include "net/password_guard.h"
#include "string_sum.h"
#include "wire_peer.h"

namespace {

// How often each frame line of the simulator's record occurs.
std::map<std::string, int> Frames(const TempProgramDir& dir) {
  std::map<std::string, int> seen;
  std::istringstream in(dir.Read("frames.log"));
  for (std::string line; std::getline(in, line);) ++seen[line];
  return seen;
}

Bytes Command(uint16_t password) {
  Bytes payload(4, 0);
  Put16(payload, 0, 4);  // the battery test of a PLOXA UPS
  return Request(15, 1, password, payload);
}

using namespace product_time;

class PasswordSpray : public DaemonProcessTest {};

TEST_F(PasswordSpray, GuessedCommandNeverReachesTheLine) {
  const uint16_t secret = StringSum("secret");
  const unsigned short port = StartProtectedLine(UPSSIM_PATH, 65, secret);
  ASSERT_NE(port, 0) << dir.Read("stdout.txt");
  // The honest peer's command reaches the line as its PLOXA frame.
  const std::string frame = "1 B1 04 00 00 B5";
  Peer known;
  known.SendTo(port, Command(secret));
  const Bytes done = known.Receive(BoundMs(kUpsCommandMs));
  ASSERT_EQ(done.size(), 17u);
  EXPECT_EQ(done[16], 0) << "carried out";
  ASSERT_TRUE(WaitForProduct([&] { return Frames(dir)[frame] == 1; }, 0)) << dir.Read("frames.log");

  std::vector<std::unique_ptr<Peer>> sprayers;
  for (int i = 0; i < 200; ++i) {
    sprayers.push_back(std::make_unique<Peer>(0, ("127.0.0." + std::to_string(2 + i)).c_str()));
    // The sprayer that would hit the right value comes after the budget is spent.
    const uint16_t guess = i == 100 ? secret : static_cast<uint16_t>(secret + 1 + i);
    sprayers.back()->SendTo(port, Command(guess));
    WaitFor([] { return false; }, 10);
  }
  WaitFor([] { return false; }, 3000);
  int answered = 0;
  for (auto& p : sprayers)
    while (!p->Receive(0).empty()) ++answered;
  EXPECT_EQ(answered, kPasswordSprayTries);  // strangers share one budget

  EXPECT_EQ(Frames(dir)[frame], 1) << "a sprayed command reached the line";
  const std::string log = dir.Read("event.log");
  size_t first = log.find("Wrong UDP passwords from 127.0.0.2, 127.0.0.3,");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Wrong UDP passwords", first + 1), std::string::npos) << "one line for the episode";
  EXPECT_EQ(StopDaemon(), 90);
}

}  // namespace

// Raw requests from a peer that holds the server password, carried out by the
// running daemon on its simulated line: a UPS-off frame with a delay the
// viewer never sends reaches the line and is one event-log line naming the
// UPS, the peer's address and port and the frame; the family's own read
// requests are no line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "daemon_fixture.h"
#include "product_time.h"
#include "segment_view.h"
#include "string_sum.h"
#include "wire_peer.h"

namespace {

using namespace product_time;

// How often each frame line of the simulator's record occurs.
std::map<std::string, int> Frames(const TempProgramDir& dir) {
  std::map<std::string, int> seen;
  std::istringstream in(dir.Read("frames.log"));
  for (std::string line; std::getline(in, line);) ++seen[line];
  return seen;
}

// A SET_RQ payload: the image of a RemoteMailbox carrying frame for type.
Bytes RawRequest(uint8_t type, const Bytes& frame) {
  Bytes p(286, 0);
  p[2] = type;
  Put16(p, 4, 3002);
  p[7] = 255;
  for (size_t i = 0; i < frame.size(); ++i) p[8 + i] = frame[i];
  Put16(p, 278, static_cast<uint16_t>(frame.size()));
  return p;
}

class RawRequests : public DaemonProcessTest {};

TEST_F(RawRequests, UpsOffFrameIsLoggedAReadIsNot) {
  const uint16_t secret = StringSum("secret");
  const unsigned short port = StartProtectedLine(UPSSIM_PATH, 79, secret, {{"System", "EventLog", "2"}});
  ASSERT_NE(port, 0) << dir.Read("stdout.txt");
  SegmentView view(port);
  const std::string name(view.Slot(0)->Name, strnlen(view.Slot(0)->Name, sizeof view.Slot(0)->Name));
  Peer holder;
  auto send = [&](const Bytes& frame) {
    holder.SendTo(port, Request(5, 1, secret, RawRequest(14, frame)));
    // Carried out on the line: as long as a UPS command may take.
    Bytes answer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(BoundMs(kUpsCommandMs));
    while (U16(answer, 0) != 5 && std::chrono::steady_clock::now() < until) answer = holder.Receive(500);
    return answer;
  };
  const std::string before = dir.Read("event.log");

  // A status request of the family, as the daemon sends it itself.
  const int polls = Frames(dir)["1 C1"];
  Bytes read = send({0xC1});
  ASSERT_EQ(read.size(), 289u);
  EXPECT_EQ(read[288], 0) << "answered";
  EXPECT_GT(Frames(dir)["1 C1"], polls);
  EXPECT_EQ(dir.Read("event.log"), before) << "a read is no line";

  // UPS off in 120 s, no restart: on the line, and one line in the log.
  Bytes off = send({0xB1, 0x06, 0x78, 0x00, 0x2F});
  ASSERT_EQ(off.size(), 289u);
  EXPECT_TRUE(WaitForProduct([&] { return Frames(dir)["1 B1 06 78 00 2F"] == 1; }, 0)) << dir.Read("frames.log");
  const std::string added = dir.Read("event.log").substr(before.size());
  const std::string text = "Raw request sent to the UPS: B1 06 78 00 2F - from the network peer 127.0.0.1:" +
                           std::to_string(holder.port());
  EXPECT_NE(added.find(text), std::string::npos) << added;
  EXPECT_NE(added.find(name), std::string::npos) << "the line names the UPS\n" << added;
  EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
  EXPECT_EQ(StopDaemon(), 90);
}

}  // namespace

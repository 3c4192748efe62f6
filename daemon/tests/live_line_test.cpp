// The running daemon with every thread busy at once: the serial threads poll a
// simulated line whose devices go on battery and back, the main loop handles
// the device and group events and writes the data log, and the network thread
// answers data requests. Under ThreadSanitizer this is the test that sees the
// threads share the device records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "daemon_fixture.h"
#include "product_time.h"
#include "segment_view.h"
#include "wire_peer.h"

namespace {

bool Has(const TempProgramDir& dir, const char* file, const char* text) {
  return dir.Exists(file) && dir.Read(file).find(text) != std::string::npos;
}

// The device data of slot dev as a viewer asks for it (a 97-byte answer).
bool AnswersData(Peer& viewer, unsigned short port, uint16_t dev) {
  viewer.ReceiveAll(0);
  for (int i = 0; i < 20; ++i) {
    viewer.SendTo(port, Request(3, dev, 0));
    if (viewer.Receive(250).size() == 97) return true;
  }
  return false;
}

bool Communicating(const SMDevice* s) { return s != nullptr && s->CS == 0 && s->LastAnswerTime != 0; }

using namespace product_time;

class LiveLine : public DaemonProcessTest {};

TEST_F(LiveLine, EventsDataLogAndNetworkTogether) {
  const unsigned short port = PrepareDaemonDir(dir, 63);
  std::vector<IniEdit> edits = LinePortEdits(dir.file("ups-link"));
  // A data-log record every second, events at once; the pair's group rules
  // read both devices while their own events run as well.
  edits.push_back({"System", "DataLogRate", "1"});
  edits.push_back({"System", "DelayOfAlarm", "0"});
  edits.push_back({"System", "DeviceActions", "0"});
  ASSERT_TRUE(EditDaemonIni(dir, edits));

  StartSimulator(UPSSIM_PATH, {"--control", dir.file("ctl"), "1:ploxa0", "2:varko21"});
  daemon_ = StartDaemonProcess(dir, {});
  SegmentView view(port);
  Peer viewer;
  bool polled = WaitForProduct([&] { return Communicating(view.Slot(0)) && Communicating(view.Slot(1)); },
                               kStartMs + LinePassMs(kSampleDevices, kSampleCheckRateS));
  bool before = AnswersData(viewer, port, 1);
  bool switched = Simulate("1 battery") && Simulate("2 battery");
  bool events = WaitForProduct([&] { return Has(dir, "event.log", "operation on battery"); },
                               EventMs(kSampleDevices, kSampleCheckRateS));
  bool logged = WaitForProduct([&] { return dir.Exists("data_00.log") && dir.Exists("data_01.log"); }, 2 * kPassMs);
  bool after = AnswersData(viewer, port, 2);
  Simulate("1 normal");
  bool restored =
      WaitForProduct([&] { return Has(dir, "event.log", "Mains restored"); }, EventMs(kSampleDevices, kSampleCheckRateS));

  const int status = StopDaemon();
  const std::string out = dir.Read("stdout.txt");
  EXPECT_TRUE(polled) << out;
  EXPECT_TRUE(before);
  EXPECT_TRUE(switched);
  EXPECT_TRUE(events) << dir.Read("event.log");
  EXPECT_TRUE(logged);
  EXPECT_TRUE(after);
  EXPECT_TRUE(restored) << dir.Read("event.log");
  EXPECT_EQ(status, 90) << out;
  EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
}

}  // namespace

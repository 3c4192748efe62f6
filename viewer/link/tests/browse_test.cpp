// The browse table: validation of the answers, the full table, the grouping.
#include <cstring>

#include "bounded_text.h"
#include "browse_table.h"
#include "clock.h"
#include "fake_daemon.h"
#include "link_fixture.h"
#include "link_state.h"
#include "link_threads.h"
#include "trace.h"
#include "udp_link.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

BrowseRecord Record(const char* address, uint16_t number, const char* name = "UPS", uint8_t type = 14) {
  BrowseRecord r{};
  StoreField(r.OwnAddress, sizeof r.OwnAddress, address);
  StoreField(r.Name, sizeof r.Name, name);
  r.DeviceType = type;
  r.DeviceNumber = number;
  return r;
}

TEST_F(LinkTest, GroupingKeepsEachSendersRecordsTogetherInArrivalOrder) {
  ClearBrowseTable();
  const char* order[] = {"10.0.0.1", "10.0.0.2", "10.0.0.1", "10.0.0.3", "10.0.0.2", "10.0.0.1"};
  uint16_t n = 1;
  for (const char* a : order) ASSERT_EQ(AddBrowseAnswer(Record(a, n++), a), kBrowseAccepted);
  // A refused answer left where the next accepted one would go is cleared too.
  EXPECT_EQ(AddBrowseAnswer(Record("10.0.0.9", 0), "10.0.0.9"), kBrowseNoDeviceNumber);
  GroupBrowseResults();
  std::lock_guard<std::mutex> lock(BrowseMutex);
  const char* grouped[] = {"10.0.0.1", "10.0.0.1", "10.0.0.1", "10.0.0.2", "10.0.0.2", "10.0.0.3"};
  const uint16_t numbers[] = {1, 3, 6, 2, 5, 4};
  ASSERT_EQ(BrowseCount, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(BrowseRemoteIPAddress[i], grouped[i]) << i;
    EXPECT_EQ(BrowseData[i].DeviceNumber, numbers[i]) << i;
  }
  BrowseRecord zero{};
  EXPECT_EQ(memcmp(&BrowseData[6], &zero, sizeof zero), 0);
  EXPECT_EQ(BrowseRemoteIPAddress[6][0], '\0');
}

// The viewer's link started, and a silent daemon at 127.0.0.2 that the test
// sends browse answers in the name of.
class BrowseFromFake : public LinkTest {
 protected:
  void SetUp() override {
    if (!PrivateNetwork()) return;
    port = TestPort(10);
    WriteViewerIni(dir, port, 5);
    ASSERT_EQ(StartViewer(dir), 0);
    FakeDaemonOptions o;
    o.address = "127.0.0.2";
    o.port = port;
    o.silent = true;
    daemon = std::make_unique<FakeDaemon>(o);
    ASSERT_TRUE(daemon->ok());
  }
  TempProgramDir dir;
  uint16_t port = 0;
  std::unique_ptr<FakeDaemon> daemon;
};

// Browse answers as they arrive on the socket from a daemon at 127.0.0.2: the
// checks of each record, a full table, one trace for the answer too many.
TEST_F(BrowseFromFake, BrowseAnswersAreCheckedAndTheTableHolds255) {
  REQUIRE_PRIVATE_NETWORK();
  FakeDaemon& fake = *daemon;
  ClearBrowseTable();
  ASSERT_EQ(UDP_SendRequestIfOpen(GET_BROWSEDATA, "", 0xFFFF, nullptr, 0, 3, 0), 0);

  DM = 1;
  NetTraceLevel = 2;
  testing::internal::CaptureStdout();
  int sent = 0;
  auto drain = [] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      receiveUdpIfOpen();
    }
  };
  auto answer = [&](BrowseRecord r) {
    Bytes payload(sizeof r);
    memcpy(payload.data(), &r, sizeof r);
    fake.SendFrom(ViewerPort.load(), Answer(GET_BROWSEDATA, 0xFFFF, 0, payload));
    if (++sent % 40 == 0) drain();  // within the socket's buffer
  };
  answer(Record("", 1, ""));                    // no name: kept as "Unknown"
  answer(Record("", 1));                        // the same device again: duplicate
  answer(Record("", 0));                        // device number 0
  answer(Record("", 2, "Old", 9));              // unknown protocol
  BrowseRecord unterminated = Record("", 3);
  memset(unterminated.Name, 'N', sizeof unterminated.Name);
  answer(unterminated);
  fake.SendFrom(ViewerPort.load(), Answer(GET_BROWSEDATA, 0xFFFF, 0, Bytes(100, 0)));  // short: dropped
  for (uint16_t k = 4; k < 258; ++k) answer(Record("", k));  // 256 accepted answers in all
  drain();
  std::string trace = testing::internal::GetCapturedStdout();
  std::lock_guard<std::mutex> lock(BrowseMutex);
  EXPECT_EQ(BrowseCount, 255);
  EXPECT_EQ(BrowseRejected, 3);
  EXPECT_STREQ(BrowseData[0].Name, "Unknown");
  EXPECT_STREQ(BrowseRemoteIPAddress[0], "127.0.0.2");
  EXPECT_EQ(strncmp(BrowseData[0].OwnAddress, "127.0.0.2", 20), 0);
  EXPECT_EQ(BrowseData[1].DeviceNumber, 3);
  EXPECT_EQ(BrowseData[254].DeviceNumber, 256);
  size_t full = 0;
  for (size_t at = trace.find("Browse incoming buffer is full"); at != std::string::npos;
       at = trace.find("Browse incoming buffer is full", at + 1))
    ++full;
  EXPECT_EQ(full, 1u);
}

// Browse answers nobody asked for: once the browse has ended, 400 a second
// for 10 s are dropped unread, and no refresh tick waits for them.
TEST_F(BrowseFromFake, UnaskedBrowseAnswersCostNothing) {
  REQUIRE_PRIVATE_NETWORK();
  FakeDaemon& fake = *daemon;
  UseFastSleeps(50);  // the browse's eleven rounds pass in a fraction of a second
  std::atomic<int> busy{0};
  BrowseThread browse;
  ASSERT_TRUE(browse.Start(&busy, GET_BROWSEDATA, ""));
  for (int i = 0; i < 500 && busy.load() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(busy.load(), 0);
  browse.Stop();

  Bytes payload(sizeof(BrowseRecord));
  BrowseRecord r = Record("", 1, "Forged");
  memcpy(payload.data(), &r, sizeof r);
  const Bytes forged = Answer(GET_BROWSEDATA, 0xFFFF, 0, payload);
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    const auto start = std::chrono::steady_clock::now();
    for (int sent = 0; sent < 4000; ++sent) {
      fake.SendFrom(ViewerPort.load(), forged);
      std::this_thread::sleep_until(start + std::chrono::microseconds(2500 * (sent + 1)));
    }
    flooding.store(false);
  });
  double longest = 0;
  int ticks = 0;
  while (flooding.load()) {
    const auto before = std::chrono::steady_clock::now();
    pollTick();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - before;
    if (took.count() > longest) longest = took.count();
    ++ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  flood.join();
  EXPECT_GT(ticks, 20);
  EXPECT_LT(longest, 1.5);
  std::lock_guard<std::mutex> lock(BrowseMutex);
  EXPECT_EQ(BrowseCount, 0) << "an answer after the browse was taken";
}

}  // namespace

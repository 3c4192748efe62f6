/*
 * Sets up and tears down the daemon's network layer around each test, and replaces its clock.
 * SetUp fills the global INI, opens the shared memory and points the daemon's step table at the
 * real port opener; a test then adds devices, calls Start, and drives NET_Step through Ask or
 * Steps. All of this state is process-wide, so TearDown has to put it back for the next test.
 */
#include "net_fixture.h"

#include <chrono>
#include <thread>

#include "bounded_text.h"
#include "clock.h"
#include "core/devices.h"
#include "lang.h"
#include "net/answer_budget.h"
#include "net/net_ports.h"
#include "net/password_guard.h"
#include "net/udp_server.h"

std::atomic<int64_t> FakeClock::ms{0};

void FakeClock::Install(int64_t startSeconds) {
  Set(startSeconds);
  // The added 1 makes even a sleep under a millisecond move the clock, so a loop that waits by
  // sleeping still ends: 500 us adds 1 ms, 2000 us adds 3.
  SetClockHooks([] { return ms.load() / 1000; }, [] { return ms.load(); },
                [](uint64_t us) { ms.fetch_add(static_cast<int64_t>(us / 1000) + 1); });
}

namespace {
int64_t RealMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
int64_t gFastBase = 0;
}  // namespace

void InstallFastClock() {
  gFastBase = RealMs();
  // Both readings share one base and agree: 50 real ms give 1000005 s and 1000005000 ms.
  SetClockHooks([] { return 1000000 + (RealMs() - gFastBase) * 100 / 1000; },
                [] { return 1000000000 + (RealMs() - gFastBase) * 100; },
                [](uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us / 100 + 1)); });
}

void NetFixture::SetUp() {
  dir.CopyLanguage();
  AllocLanguageStrings();
  LoadLanguageStrings(kLangDaemon, 0);
  INI = IniStructure{};
  port = TestPort(60);
  INI.Network.Port = port;
  INI.Network.Server = 1;
  INI.Network.CheckRate = 0;
  INI.Serial.CheckRate = 1;
  // Drops a segment left by a run that ended before its TearDown.
  SM_Remove(port);
  ASSERT_EQ(SM_Open(), kSmOk);
  ::Steps = DaemonSteps{};
  ::Steps.openNetwork = NET_OpenPorts;
  PasswordGuardReset();
  AnswerBudgetReset();
}

void NetFixture::TearDown() {
  NET_Shutdown();
  NetUpsCommands = NetUpsCommandHooks{nullptr, nullptr};
  SetClockHooks(nullptr, nullptr, nullptr);
  ::Steps = DaemonSteps{};
  SM_Close();
  SM_Remove(port);
  FreeLanguageStrings();
}

UpsConfig& NetFixture::Device(int i, const char* name, const char* type, uint16_t connection,
                              const char* address, uint16_t remoteDevice) {
  UpsConfig& u = INI.Ups[i];
  StoreField(u.Name, sizeof u.Name, name);
  StoreField(u.Type, sizeof u.Type, type);
  StoreField(u.IPAddress, sizeof u.IPAddress, address);
  u.Connection = connection;
  u.Device = remoteDevice;
  return u;
}

// A failed assertion leaves only Start; the calling test runs on.
void NetFixture::Start() { ASSERT_EQ(InitDevices(), 0); }

Bytes NetFixture::Ask(Peer& client, const Bytes& request, int timeoutMs) {
  client.SendTo(port, request);
  // Real time, because under FakeClock the hooked clock may stand still and the timeout would
  // never come.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    NET_Step();
    Bytes b = client.Receive(10);
    if (!b.empty()) return b;
  }
  return {};
}

void NetFixture::Steps(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    NET_Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

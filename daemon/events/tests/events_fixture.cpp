/*
 * Runs the daemon inside the test process on a simulated clock, with a simulated peer answering
 * the command mailbox. SetUp resets the global configuration, hooks and shared memory before each
 * test, and TearDown clears the hooks and removes the segment. A test describes devices with
 * Device, brings them up with Start and advances the main loop with Turns, while ServeMailbox,
 * installed as a step hook, records requests in Peer. Results are read back from the log and from
 * files that scripts wrote.
 */
#include "events_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "bounded_text.h"
#include "clock.h"
#include "core/daemon_state.h"
#include "core/devices.h"
#include "events/delivery_report.h"
#include "core/main_loop.h"
#include "core/steps.h"
#include "core/threads.h"
#include "events/event_seams.h"
#include "events/events_wiring.h"
#include "events/supervisor.h"
#include "events/ups_commands.h"
#include "lang.h"
#include "logs/event_log.h"
#include "trace.h"

MailboxPeer Peer;

namespace {
// Both clock units derive from this one counter, so they cannot drift apart: 1500000 reads as 1 s
// and 1500 ms.
int64_t gMicros = 0;
int64_t FakeSecondsNow() { return gMicros / 1000000; }
int64_t FakeMillisecondsNow() { return gMicros / 1000; }
void FakeSleep(uint64_t us) { gMicros += static_cast<int64_t>(us); }
}  // namespace

void StartFakeClock(int64_t seconds) {
  gMicros = seconds * 1000000;
  SetClockHooks(FakeSecondsNow, FakeMillisecondsNow, FakeSleep);
}

void StopFakeClock() { SetClockHooks(nullptr, nullptr, nullptr); }

int64_t FakeMicroseconds() { return gMicros; }

void ServeMailbox() {
  CommandMailbox& m = SMHeader->Mailbox;
  // Done before the early return, so the lock value changes even when no request waits or the peer
  // is silent.
  if (m.PortLock == 1 || m.PortLock == 2) m.PortLock = 100;
  if (m.RQStatus != 255 || !Peer.answers) return;
  // The length comes from shared memory; the clamp keeps the copy inside Request.
  size_t n = m.RequestLength > sizeof m.Request ? sizeof m.Request : m.RequestLength;
  Peer.frames.emplace_back(m.Request, m.Request + n);
  Peer.types.push_back(m.DeviceType);
  Peer.running.push_back(SMHeader->Running);
  m.Answer[0] = 0x06;
  m.AnswerLength = 1;
  // Ends the request: a further call records nothing until the status is 255 again.
  m.RQStatus = 0;
}

void EventsFixture::SetUp() {
  setenv("TZ", "UTC", 1);
  tzset();
  dir.CopyLanguage();
  ASSERT_EQ(AllocLanguageStrings(), 0);
  ASSERT_EQ(LoadLanguageStrings(kLangDaemon, 0), 0);
  INI = IniStructure{};
  INI.Network.Port = TestPort(53);
  INI.System.EventLog = 2;
  SM_Remove(INI.Network.Port);
  ASSERT_EQ(SM_Open(), kSmOk);
  StartFakeClock(1700000000);
  // Must follow StartFakeClock, or Now would start from a different time base.
  Now = ClockSeconds();
  Steps = DaemonSteps{};
  InstallEventSteps();
  // These overrides must follow the reset of Steps, which would wipe them.
  Steps.openSerialPort = [] { return 0; };
  Steps.stampDevices = ServeMailbox;
  Seams = EventSeams{};
  Senders = MessageSenders{};
  ResetDeliveryReports();
  SendUdpUpsShutdown = nullptr;
  SendUdpUpsCommand = nullptr;
  SendUdpRawRequest = nullptr;
  Peer = MailboxPeer{};
  ResetSupervisor();
  RememberMainThread();
  actual_ctrl_dev = 0xFFFF;
  CurrentGroup = 0xFFFF;
  DM = 0;
  DL = 0;
  TraceLevel = 0;
  // A program directory has its shutdown script; here it does nothing.
  Script("ups_shut.scr", "exit 0");
}

void EventsFixture::TearDown() {
  Steps = DaemonSteps{};
  Seams = EventSeams{};
  Senders = MessageSenders{};
  SendUdpUpsShutdown = nullptr;
  SendUdpUpsCommand = nullptr;
  SendUdpRawRequest = nullptr;
  actual_ctrl_dev = 0xFFFF;
  CurrentGroup = 0xFFFF;
  StopFakeClock();
  SM_Close();
  // The port is the segment's key, so it must still hold the value set in SetUp.
  SM_Remove(INI.Network.Port);
  FreeLanguageStrings();
}

UpsConfig& EventsFixture::Device(int i, const char* name, const char* type, uint16_t connection) {
  UpsConfig& u = INI.Ups[i];
  StoreField(u.Name, sizeof u.Name, name);
  StoreField(u.Type, sizeof u.Type, type);
  StoreField(u.Port, sizeof u.Port, "/dev/null");
  u.Connection = connection;
  // Addresses count from 1: slot 0 gets address 1.
  u.Address = static_cast<uint8_t>(i + 1);
  return u;
}

void EventsFixture::Start() {
  ASSERT_EQ(InitDevices(), 0);
  for (SMDevice* s : SM_DEV)
    if (s->Name[0] != '\0') s->CS = 0;
}

void EventsFixture::Turns(int n) {
  for (int i = 0; i < n; ++i) MainLoopTick(true);
}

namespace {
std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  // An all-blank field ends here; substr would throw on npos.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
}  // namespace

std::vector<std::string> EventsFixture::NamedLogTexts() const {
  // "dd.mm.yyyy hh:mm:ss " then a 16-character name field.
  std::vector<std::string> out;
  std::stringstream ss(Log());
  std::string line;
  // The prefix takes 20 + 16 characters, so lines of 36 or fewer carry no text and are dropped.
  while (std::getline(ss, line))
    if (line.size() > 36) out.push_back(Trimmed(line.substr(20, 16)) + "|" + Trimmed(line.substr(36)));
  return out;
}

std::vector<std::string> EventsFixture::LogTexts() const {
  std::vector<std::string> out;
  // Cutting at the first bar keeps later bars in the text.
  for (const std::string& named : NamedLogTexts()) out.push_back(named.substr(named.find('|') + 1));
  return out;
}

void EventsFixture::Script(const std::string& name, const std::string& body) const {
  dir.Write(name, "#!/bin/sh\n" + body + "\n");
  chmod(dir.file(name).c_str(), 0755);
}

std::vector<std::string> EventsFixture::Lines(const std::string& name) const {
  std::vector<std::string> out;
  std::stringstream ss(dir.Read(name));
  std::string line;
  while (std::getline(ss, line)) out.push_back(line);
  return out;
}

// The e-mail action of a running daemon reaching a real SMTP server over
// STARTTLS with AUTH; the TLS libraries mapped only once mail is sent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "daemon_fixture.h"
#include "smtp_peer.h"

namespace {

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class MailDaemon : public DaemonProcessTest {};

// The files the process has mapped (/proc/PID/maps).
std::string Maps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ExpectTlsMapped(pid_t pid, bool mapped) {
  std::string maps = Maps(pid);
  ASSERT_FALSE(maps.empty());
  for (const char* lib : {"/libkvtls.so", "/libssl.so", "/libcrypto.so"})
    EXPECT_EQ(Contains(maps, lib), mapped) << lib << "\n" << maps;
}

TEST_F(MailDaemon, SixteenDevicesWithoutMailNeverMapTheTlsLibraries) {
  PrepareDaemonDir(dir, 58);
  std::vector<IniEdit> edits = {{"System", "DeviceActions", "0"}};
  for (int i = 2; i < 16; ++i) {
    char section[8];
    snprintf(section, sizeof section, "UPS_%02d", i);
    edits.push_back({section, "Name", "UPS-" + std::to_string(i)});
    edits.push_back({section, "Type", "PLOXA 10kVA-01"});
    edits.push_back({section, "Connection", "0"});
    edits.push_back({section, "Port", "./ups-link"});
    edits.push_back({section, "Address", std::to_string(i + 1)});
  }
  ASSERT_TRUE(EditDaemonIni(dir, edits));
  daemon_ = StartDaemonProcess(dir, {});
  ASSERT_GT(daemon_, 0);
  ASSERT_TRUE(WaitFor([&] { return Contains(dir.Read("event.log"), "monitoring started"); }, 15000));
  std::this_thread::sleep_for(std::chrono::seconds(3));  // every worker thread has started and run its first steps
  ExpectTlsMapped(daemon_, false);
  EXPECT_EQ(StopDaemon(15000), 90);
}

// The server: STARTTLS required, with AUTH.
bool StartTlsServer(RealSmtpServer& server) {
  const TestCertificates& certs = Certificates();
  if (!certs.made) return false;
  RealServerOptions options;
  options.cert = certs.goodCert;
  options.key = certs.goodKey;
  options.user = "bob";
  options.password = "secret";
  options.requireStartTls = true;
  return server.Start(options);
}

// A daemon directory whose communication-lost job sends e-mail over STARTTLS
// to server.
void PrepareStartTlsMail(const TempProgramDir& dir, const RealSmtpServer& server) {
  // "sfeuiy" is "secret" in the stored form of the configurators.
  // The sample's devices are group members whose own jobs give way to the
  // group's; here they run their own.
  ASSERT_TRUE(EditDaemonIni(dir, {{"EmailConfig", "Allowed", "1"},
                                  {"EmailConfig", "Server", "localhost"},
                                  {"EmailConfig", "Domain", "example.org"},
                                  {"EmailConfig", "Port", std::to_string(server.port())},
                                  {"EmailConfig", "Name", "UPS monitor"},
                                  {"EmailConfig", "Address", "ups@example.org"},
                                  {"EmailConfig", "Timeout", "5"},
                                  {"EmailConfig", "Subject", "UPS event"},
                                  {"EmailConfig", "AuthAllowed", "1"},
                                  {"EmailConfig", "Login", "bob"},
                                  {"EmailConfig", "Password", "sfeuiy"},
                                  {"EmailConfig", "Crypto", "1"},
                                  {"System", "DeviceActions", "0"}}));
  // Job 0 (communication lost: the sample's UPS line does not exist) sends an e-mail.
  std::string jobs = dir.Read("jobs.ini");
  size_t at = jobs.find("\nEmail=0\n");
  ASSERT_NE(at, std::string::npos);
  jobs.replace(at, 9, "\nEmail=1\n");
  dir.Write("jobs.ini", jobs);
}

// How the TLS module stands in the program directory's lib/.
enum class Module { kProper, kLink, kGroupWritable, kOtherOwner, kGroupWritableFolder };

void PlaceModule(const TempProgramDir& dir, Module how) {
  const std::string lib = dir.file("lib");
  ASSERT_EQ(mkdir(lib.c_str(), how == Module::kGroupWritableFolder ? 0775 : 0755), 0);
  ASSERT_EQ(chmod(lib.c_str(), how == Module::kGroupWritableFolder ? 0775 : 0755), 0);
  const std::string file = lib + "/libkvtls.so";
  if (how == Module::kLink) {
    ASSERT_EQ(symlink(KVTLS_MODULE, file.c_str()), 0);
    return;
  }
  TempProgramDir::CopyFileTo(KVTLS_MODULE, file);
  ASSERT_EQ(chmod(file.c_str(), how == Module::kGroupWritable ? 0775 : 0755), 0);
  if (how == Module::kOtherOwner) {
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  }
}

TEST_F(MailDaemon, EmailActionReachesTheServerOverStartTlsWithAuth) {
  RealSmtpServer server;
  ASSERT_TRUE(StartTlsServer(server));
  PrepareDaemonDir(dir, 57);
  PlaceModule(dir, Module::kProper);
  PrepareStartTlsMail(dir, server);
  daemon_ = StartDaemonProcess(dir, {"-debugmax"});
  ASSERT_GT(daemon_, 0);
  // Both devices lose communication: one message each.
  bool arrived = WaitFor([&] { return server.Messages().size() >= 2; }, 40000);
  // The first TLS session opened the TLS module, and with it the libraries.
  ExpectTlsMapped(daemon_, true);
  EXPECT_EQ(StopDaemon(15000), 90);
  std::string out = dir.Read("stdout.txt");
  ASSERT_TRUE(arrived) << out;
  std::string names;
  for (const std::string& msg : server.Messages()) {
    EXPECT_TRUE(Contains(msg, "\"tls\": true")) << msg;
    EXPECT_TRUE(Contains(msg, "\"login\": \"bob\"")) << msg;
    EXPECT_TRUE(Contains(msg, "\"mail_from\": \"ups@example.org\"")) << msg;
    EXPECT_TRUE(Contains(msg, "\"rcpt_tos\": [\"operator@example.org\"]")) << msg;
    EXPECT_TRUE(Contains(msg, "Subject: UPS event\\r\\n")) << msg;
    // The body's second line, after the one naming the computer and the time.
    size_t body = msg.find("\\r\\n\\r\\n");
    ASSERT_NE(body, std::string::npos) << msg;
    size_t second = msg.find("\\r\\n", body + 8);
    ASSERT_NE(second, std::string::npos) << msg;
    names += msg.substr(second + 4, 7) + ";";
  }
  EXPECT_TRUE(Contains(names, "UPS-A: ")) << names;
  EXPECT_TRUE(Contains(names, "UPS-B: ")) << names;
  // The daemon's full trace carries the exchange but never the password.
  EXPECT_TRUE(Contains(out, "SMTP - email accepted by SMTP server")) << out;
  EXPECT_FALSE(Contains(out, "secret"));
  EXPECT_FALSE(Contains(out, "c2VjcmV0"));
}

// The module runs as root: one that others could have changed, or reached
// through a link, is never loaded, and no mail goes out in plain text instead.
TEST_F(MailDaemon, ModuleOthersCouldChangeIsNotLoaded) {
  const struct {
    Module how;
    const char* why;
  } cases[] = {
      {Module::kLink, "a symbolic link"},
      {Module::kGroupWritable, "others than root may change it"},
      {Module::kOtherOwner, "others than root may change it"},
      {Module::kGroupWritableFolder, "others than root may change it"},
  };
  RealSmtpServer server;
  ASSERT_TRUE(StartTlsServer(server));
  unsigned salt = 61;
  for (const auto& c : cases) {
    TempProgramDir caseDir;
    PrepareDaemonDir(caseDir, salt++);
    PlaceModule(caseDir, c.how);
    PrepareStartTlsMail(caseDir, server);
    daemon_ = StartDaemonProcess(caseDir, {"-debugmax"});
    ASSERT_GT(daemon_, 0);
    const std::string refused = "TLS module " + caseDir.file("lib/libkvtls.so") + " is not loaded: " + c.why;
    bool traced = WaitFor([&] { return Contains(caseDir.Read("stdout.txt"), refused); }, 40000);
    ExpectTlsMapped(daemon_, false);
    EXPECT_EQ(StopDaemon(15000), 90);
    EXPECT_TRUE(traced) << c.why << "\n" << caseDir.Read("stdout.txt");
  }
  EXPECT_TRUE(server.Messages().empty());
}

// "dd.mm.yyyy hh:mm" of seconds in local time, as the mail's first line shows it.
std::string LocalMinute(time_t seconds) {
  struct tm lt {};
  localtime_r(&seconds, &lt);
  char text[32];
  strftime(text, sizeof text, "%d.%m.%Y %H:%M", &lt);
  return text;
}

std::string HostName() {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  return host;
}

// The install's new-machine configuration in language `language`, the
// computer named `computer` (empty: by the host name), one UPS named `name`
// on the simulated line, the mains-failure job also sending e-mail to server.
void PrepareNewMachineMail(const TempProgramDir& dir, const RealSmtpServer& server, int language,
                           unsigned short port, const std::string& computer, const std::string& name) {
  for (const char* file : {"dravel.ini", "jobs.ini", "jobsSTS.ini", "jobsKZD.ini", "jobsJQW.ini", "modular.ini",
                           "sensor.ini"})
    TempProgramDir::CopyFileTo(DataDir() + "/firstrun/" + file, dir.file(file));
  dir.CopyLanguage(language);
  ASSERT_TRUE(EditDaemonIni(dir, {{"Network", "Port", std::to_string(port)},
                                  {"System", "Language", std::to_string(language)},
                                  {"System", "Name", computer},
                                  {"UPS_00", "Name", name},
                                  {"UPS_00", "Type", "VARKO11201XX"},
                                  {"UPS_00", "Connection", "0"},
                                  {"UPS_00", "Port", dir.file("ups-link")},
                                  {"UPS_00", "Address", "0"},
                                  {"EmailConfig", "Allowed", "1"},
                                  {"EmailConfig", "Server", "localhost"},
                                  {"EmailConfig", "Port", std::to_string(server.port())},
                                  {"EmailConfig", "Address", "ups@example.org"},
                                  {"Email_00", "Name", "Operator"},
                                  {"Email_00", "EmailAddress", "operator@example.org"}}));
  // The new machine's mains-failure job (event 2) gets an e-mail action; its
  // message stays empty, as installed.
  std::string jobs = dir.Read("jobs.ini");
  const size_t job = jobs.find("[Job_02]");
  ASSERT_NE(job, std::string::npos);
  const size_t email = jobs.find("\nEmail=0\n", job);
  ASSERT_NE(email, std::string::npos);
  jobs.replace(email, 9, "\nEmail=1\n");
  EXPECT_NE(jobs.find("\nMessage=\"\"\n", job), std::string::npos);
  dir.Write("jobs.ini", jobs);
}

// The install's new-machine configuration in language `language`, one UPS on
// the simulated line, the mains-failure job also sending e-mail: the event log
// and the mail speak that language, the sender's name included. The subject,
// left empty as installed, names the computer and the event; the body's first
// line the computer and the time. Russian names its computer in the
// configuration, the others are named by the host name.
class NewMachineLanguage : public DaemonProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(NewMachineLanguage, MainsFailureLineAndMailInTheLanguage) {
  const int language = GetParam();
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(RealServerOptions{}));
  const std::string computer = language == 8 ? "Сервер-Север 1" : "";
  const unsigned short port = TestPort(static_cast<unsigned>(71 + language));
  ASSERT_NO_FATAL_FAILURE(PrepareNewMachineMail(dir, server, language, port, computer, "UPS-A"));

  StartSimulator(UPSSIM_FILE, {"--control", dir.file("ctl"), "0:varko21"});
  daemon_ = StartDaemonProcess(dir, {});
  ASSERT_GT(daemon_, 0);
  const std::string started = ShippedLanguageText(language, "[KORVanix]", 1);
  ASSERT_TRUE(WaitFor([&] { return Contains(dir.Read("event.log"), started); }, 20000)) << dir.Read("stdout.txt");
  const time_t before = time(nullptr);
  ASSERT_TRUE(Simulate("0 battery"));

  const std::string mainsFailure = ShippedLanguageText(language, "[KORVanix]", 17);
  ASSERT_FALSE(mainsFailure.empty());
  EXPECT_TRUE(WaitFor([&] { return Contains(dir.Read("event.log"), "02 " + mainsFailure); }, 40000))
      << dir.Read("event.log");
  ASSERT_TRUE(WaitFor([&] { return !server.Messages().empty(); }, 40000)) << dir.Read("event.log");
  const time_t after = time(nullptr);
  EXPECT_EQ(StopDaemon(15000), 90);
  const std::string record = server.Messages()[0];
  EXPECT_EQ(RealSmtpServer::RecordValue(record, "from_name"), ShippedLanguageText(language, "[KORVanix]", 67)) << record;
  const std::string named = computer.empty() ? HostName() : computer;
  ASSERT_FALSE(named.empty());
  EXPECT_EQ(RealSmtpServer::RecordValue(record, "subject"), named + ": UPS-A: " + mainsFailure) << record;
  const std::string body = RealSmtpServer::RecordValue(record, "body");
  const size_t lineEnd = body.find("\\r\\n");  // as the record escapes it
  ASSERT_NE(lineEnd, std::string::npos) << body;
  const std::string first = body.substr(0, lineEnd);
  EXPECT_TRUE(Contains(first, named)) << body;
  EXPECT_TRUE(Contains(first, LocalMinute(before)) || Contains(first, LocalMinute(after))) << body;
  // "Computer: %s, time: %s" in the language: its words around the values.
  const std::string head = ShippedLanguageText(language, "[KORVanix]", 340);
  ASSERT_FALSE(head.empty());
  EXPECT_TRUE(Contains(first, head.substr(0, head.find("%s")))) << body;
  EXPECT_TRUE(Contains(body, mainsFailure)) << record;
  EXPECT_TRUE(Contains(record, "\"defects\": 0")) << record;
}

// German, Korean and Russian.
INSTANTIATE_TEST_SUITE_P(GermanKoreanRussian, NewMachineLanguage, ::testing::Values(2, 7, 8));

// A UPS whose name is longer than the slot and the log's name column keep:
// the event-log line and the alarm mail carry whole characters only, the
// name cut between characters where it had to be cut.
struct LongName {
  const char* label;
  const char* name;  // as configured
  size_t slotBytes;  // the whole characters of it in the 20-byte slot
  size_t logBytes;   // ... in the 16-byte name column
};

class LongNames : public DaemonProcessTest, public ::testing::WithParamInterface<LongName> {};

TEST_P(LongNames, EventLogAndMailCarryWholeCharacters) {
  const LongName c = GetParam();
  const std::string name = c.name;
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(RealServerOptions{}));
  const unsigned short port = TestPort(static_cast<unsigned>(83 + c.slotBytes));
  ASSERT_NO_FATAL_FAILURE(PrepareNewMachineMail(dir, server, 0, port, "", name));

  StartSimulator(UPSSIM_FILE, {"--control", dir.file("ctl"), "0:varko21"});
  daemon_ = StartDaemonProcess(dir, {});
  ASSERT_GT(daemon_, 0);
  ASSERT_TRUE(WaitFor([&] { return Contains(dir.Read("event.log"), "monitoring started"); }, 20000))
      << dir.Read("stdout.txt");
  ASSERT_TRUE(Simulate("0 battery"));
  const std::string column = name.substr(0, c.logBytes) + std::string(16 - c.logBytes, ' ');
  EXPECT_TRUE(WaitFor([&] { return Contains(dir.Read("event.log"), " " + column + " 02 "); }, 40000))
      << dir.Read("event.log");
  ASSERT_TRUE(WaitFor([&] { return !server.Messages().empty(); }, 40000)) << dir.Read("event.log");
  EXPECT_EQ(StopDaemon(15000), 90);

  const std::string log = dir.Read("event.log");
  EXPECT_TRUE(IsValidUtf8(log)) << log;
  const std::string record = server.Messages()[0];
  const std::string body = RealSmtpServer::RecordValue(record, "body");
  // After the line naming the computer and the time: the UPS, then the text.
  const size_t second = body.find("\\r\\n");  // as the record escapes it
  ASSERT_NE(second, std::string::npos) << body;
  EXPECT_EQ(body.substr(second + 4, c.slotBytes + 2), name.substr(0, c.slotBytes) + ": ") << record;
  EXPECT_TRUE(IsValidUtf8(record)) << record;
  EXPECT_FALSE(Contains(record, "\xEF\xBF\xBD")) << record;  // no replacement character anywhere
  EXPECT_TRUE(Contains(record, "\"defects\": 0")) << record;
}

// "ИБП Серверная" (25 bytes) and seven Chinese characters (21 bytes).
INSTANTIATE_TEST_SUITE_P(
    CyrillicAndChinese, LongNames,
    ::testing::Values(LongName{"Cyrillic", "\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80"
                               "\xD0\xBD\xD0\xB0\xD1\x8F",
                               19, 15},
                      LongName{"Chinese", "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xBA\xE6\x88\xBF\xE7\x94\xB5"
                               "\xE6\xBA\x90",
                               18, 15}),
    [](const ::testing::TestParamInfo<LongName>& info) { return std::string(info.param.label); });

// TZ for this process and the daemons it starts, until the end of the scope.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

size_t Count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// "2026-12-18T10:05:49+01:00": how Python writes the local time of seconds.
std::string IsoLocal(time_t seconds) {
  struct tm lt {};
  localtime_r(&seconds, &lt);
  char text[40];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &lt);
  std::string iso = text;
  iso.insert(iso.size() - 2, ":");
  return iso;
}

// The SMTP server stopped: the mains failure's mail cannot be delivered, which
// is one event-log line naming the server with its port and the reason,
// however often the daemon tries and however many mails wait. With the server
// back, one line, and the waiting mails go out without a further event, each
// dated (RFC 5322, numeric zone) when its event happened.
TEST_F(MailDaemon, StoppedServerIsToldOnceAndWaitingMailGoesOutWhenItIsBack) {
  ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // A port below the kernel's range, so no socket of a parallel test takes it
  // while the server is stopped.
  RealServerOptions options;
  options.port = TestPort(143);
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(options));
  const unsigned short smtpPort = server.port();
  const unsigned short port = TestPort(97);
  ASSERT_NO_FATAL_FAILURE(PrepareNewMachineMail(dir, server, 0, port, "", "UPS-A"));
  // The mains-restored job (event 3) mails too.
  std::string jobs = dir.Read("jobs.ini");
  const size_t job = jobs.find("[Job_03]");
  ASSERT_NE(job, std::string::npos);
  const size_t email = jobs.find("\nEmail=0\n", job);
  ASSERT_NE(email, std::string::npos);
  jobs.replace(email, 9, "\nEmail=1\n");
  dir.Write("jobs.ini", jobs);
  server.Stop();

  StartSimulator(UPSSIM_FILE, {"--control", dir.file("ctl"), "0:varko21"});
  daemon_ = StartDaemonProcess(dir, {"-debugmax"});
  ASSERT_GT(daemon_, 0);
  ASSERT_TRUE(WaitFor([&] { return Contains(dir.Read("event.log"), "monitoring started"); }, 20000))
      << dir.Read("stdout.txt");
  const time_t before = time(nullptr);
  ASSERT_TRUE(Simulate("0 battery"));
  const std::string where = "localhost:" + std::to_string(smtpPort);
  const std::string down = "E-mail cannot be delivered through " + where + ": cannot connect (Connection refused)";
  ASSERT_TRUE(WaitFor([&] { return Contains(dir.Read("event.log"), down); }, 40000)) << dir.Read("event.log");
  const time_t failed = time(nullptr);
  ASSERT_TRUE(Simulate("0 normal"));
  ASSERT_TRUE(WaitFor([&] { return Contains(dir.Read("event.log"), " 03 Mains restored"); }, 40000))
      << dir.Read("event.log");
  // Two more attempts with both mails waiting (one every 10 s).
  const std::string attempt = "Cannot connect to SMTP server [localhost] port " + std::to_string(smtpPort);
  const size_t attempts = Count(dir.Read("stdout.txt"), attempt);
  EXPECT_TRUE(WaitFor([&] { return Count(dir.Read("stdout.txt"), attempt) >= attempts + 2; }, 40000));
  EXPECT_EQ(Count(dir.Read("event.log"), "E-mail cannot be delivered"), 1u) << dir.Read("event.log");
  EXPECT_TRUE(server.Messages().empty());

  ASSERT_TRUE(server.Start(options));
  const std::string back = "E-mail delivered again through " + where;
  EXPECT_TRUE(WaitFor([&] { return server.Messages().size() >= 2 && Contains(dir.Read("event.log"), back); },
                      40000))
      << dir.Read("event.log");
  EXPECT_EQ(StopDaemon(15000), 90);
  const std::string log = dir.Read("event.log");
  EXPECT_EQ(Count(log, "E-mail cannot be delivered"), 1u) << log;
  EXPECT_EQ(Count(log, back), 1u) << log;
  EXPECT_TRUE(Contains(dir.Read("stdout.txt"), down));  // the trace (standard error without it)

  const std::vector<std::string> got = server.Messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(Contains(RealSmtpServer::RecordValue(got[0], "subject"), "Mains failure")) << got[0];
  EXPECT_TRUE(Contains(RealSmtpServer::RecordValue(got[1], "subject"), "Mains restored")) << got[1];
  // English names, a numeric zone; what Python's parsedate_to_datetime makes of
  // it is the local time of the event, with its offset.
  const std::regex form(R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
                        R"(\d{4} \d\d:\d\d:\d\d [+-]\d{4}$)");
  const std::string raw = RealSmtpServer::RecordValue(got[0], "date_raw");
  EXPECT_TRUE(std::regex_match(raw, form)) << got[0];
  const std::string parsed = RealSmtpServer::RecordValue(got[0], "date");
  bool inTime = false;
  for (time_t t = before; t <= failed && !inTime; ++t) inTime = parsed == IsoLocal(t);
  EXPECT_TRUE(inTime) << parsed << " not between " << IsoLocal(before) << " and " << IsoLocal(failed);
}

}  // namespace

// The SMTP client against real peers on loopback: the aiosmtpd server for the
// transports and refusals, a scripted server for replies in pieces, misleading
// reply texts and a reply that never comes.
#include "mail/smtp_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bounded_text.h"
#include "clock.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "mail/mail_codes.h"
#include "mail/smtp_settings.h"
#include "mail/smtp_text.h"
#include "smtp_peer.h"
#include "testing/test_support.h"

namespace {

std::mutex gTraceLock;
std::string gTrace;

void CaptureTrace(const char* text) {
  std::lock_guard<std::mutex> hold(gTraceLock);
  gTrace += text;
}

std::string Trace() {
  std::lock_guard<std::mutex> hold(gTraceLock);
  return gTrace;
}

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// Sleeps a twentieth of what was asked: the client's 10 s pause after a failed
// connection takes half a second. Replies are still timed by the real clock.
void FastSleep(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us / 20 + 1)); }

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct MailSetup {
  unsigned short port;
  uint8_t crypto = 0;
  uint8_t auth = 0;
  const char* server = "localhost";
  const char* password = "secret";
  uint8_t timeout = 5;
};

class SmtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Certificates().made) << "openssl could not make the test certificates";
    memset(&INI.EmailConfig, 0, sizeof INI.EmailConfig);
    memset(INI.EmailRecipients, 0, sizeof INI.EmailRecipients);
    SmtpOptions options{&INI.EmailConfig, INI.EmailRecipients, CaptureTrace, 1, kSmtpNotAllowed, 0, 0, 0, nullptr};
    SmtpConfigure(&options);
    SmtpTestMailStatus.store(0);
    SmtpClearQueue();
    std::lock_guard<std::mutex> hold(gTraceLock);
    gTrace.clear();
  }

  void TearDown() override {
    SMTP_StopThread();
    SmtpSetOutcomeReport(nullptr);
    SmtpClearQueue();
    SetClockHooks(nullptr, nullptr, nullptr);
    SmtpConfigure(nullptr);
  }

  // Email_00 and Email_02 complete, Email_01 empty.
  static void Configure(const MailSetup& m) {
    EmailConfigBlock& c = INI.EmailConfig;
    c.Allowed = 1;
    c.Timeout = m.timeout;
    StoreField(c.Server, sizeof c.Server, m.server);
    StoreField(c.Domain, sizeof c.Domain, "example.org");
    c.Port = m.port;
    StoreField(c.Name, sizeof c.Name, "UPS monitor");
    StoreField(c.Address, sizeof c.Address, "ups@example.org");
    StoreField(c.Subject, sizeof c.Subject, "UPS alarm");
    c.AuthAllowed = m.auth;
    StoreField(c.Login, sizeof c.Login, "bob");
    char stored[64] = {};
    CopyText(stored, sizeof stored, m.password);
    ScramblePassword(stored, sizeof stored - 1);
    StoreField(c.Password, sizeof c.Password, stored);
    c.Crypto = m.crypto;
    SetRecipient(0, "Operator", "operator@example.org");
    SetRecipient(1, "", "");
    SetRecipient(2, "Third", "third@example.org");
  }

  static void SetRecipient(int i, const char* name, const char* address) {
    StoreField(INI.EmailRecipients[i].Name, sizeof INI.EmailRecipients[i].Name, name);
    StoreField(INI.EmailRecipients[i].EmailAddress, sizeof INI.EmailRecipients[i].EmailAddress, address);
  }

  // What the e-mail action does; the status the test waits for starts empty.
  static void SendAsAction(const char* text) {
    SmtpTestMailStatus.store(0);
    if (!SmtpThreadRunning()) {
      ASSERT_EQ(0, MAPI_InitApplication());
    }
    ASSERT_EQ(0, SMTP_SendEmail(text, 10));
  }

  static bool WaitStatus(int timeoutMs = 20000) {
    return WaitUntil([] { return SmtpTestMailStatus.load() != 0; }, timeoutMs);
  }
};

RealServerOptions Serve(const std::string& mode, const std::string& cert = "", const std::string& key = "",
                        const std::string& user = "", const std::string& password = "",
                        bool requireStartTls = false) {
  RealServerOptions o;
  o.mode = mode;
  o.cert = cert;
  o.key = key;
  o.user = user;
  o.password = password;
  o.requireStartTls = requireStartTls;
  return o;
}

constexpr const char* kAlarmText = "On battery\n.\nRCPT TO:<evil@example.org>";

TEST_F(SmtpClientTest, DeliversOverEveryTransport) {
  const TestCertificates& certs = Certificates();
  const struct {
    const char* name;
    RealServerOptions server;
    uint8_t crypto, auth;
    const char* serverName;
    bool tls;
  } cases[] = {
      {"plain, HELO", Serve("plain"), 0, 0, "localhost", false},
      {"plain with AUTH", Serve("plain", "", "", "bob", "secret"), 0, 1, "localhost", false},
      {"STARTTLS with AUTH", Serve("plain", certs.goodCert, certs.goodKey, "bob", "secret", true), 1, 1, "localhost", true},
      // Asked for STARTTLS without AUTH: still encrypted, never plain HELO.
      {"STARTTLS without AUTH", Serve("plain", certs.goodCert, certs.goodKey, "", "", true), 1, 0, "localhost", true},
      {"implicit TLS by address", Serve("tls", certs.goodCert, certs.goodKey, "bob", "secret"), 2, 1, "127.0.0.1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RealSmtpServer server;
    ASSERT_TRUE(server.Start(c.server));
    MailSetup m{server.port()};
    m.crypto = c.crypto;
    m.auth = c.auth;
    m.server = c.serverName;
    Configure(m);
    SendAsAction(kAlarmText);
    ASSERT_TRUE(WaitStatus()) << Trace();
    EXPECT_EQ(kSmtpMessageAccepted, SmtpTestMailStatus.load()) << Trace();
    std::vector<std::string> got = server.Messages();
    ASSERT_EQ(1u, got.size()) << Trace();
    const std::string& msg = got[0];
    EXPECT_TRUE(Contains(msg, "\"helo\": \"example.org\"")) << msg;
    EXPECT_TRUE(Contains(msg, std::string("\"tls\": ") + (c.tls ? "true" : "false"))) << msg;
    EXPECT_TRUE(Contains(msg, std::string("\"login\": \"") + (c.auth ? "bob" : "") + "\"")) << msg;
    EXPECT_TRUE(Contains(msg, "\"mail_from\": \"ups@example.org\"")) << msg;
    // Every complete recipient, also behind the empty Email_01; nothing from the text.
    EXPECT_TRUE(Contains(msg, "\"rcpt_tos\": [\"operator@example.org\", \"third@example.org\"]")) << msg;
    EXPECT_TRUE(Contains(msg, "From: \\\"UPS monitor\\\" <ups@example.org>\\r\\n")) << msg;
    EXPECT_TRUE(Contains(msg, "To: \\\"Operator\\\" <operator@example.org>,\\\"Third\\\" <third@example.org>\\r\\n"))
        << msg;
    EXPECT_TRUE(Contains(msg, "Subject: UPS alarm\\r\\n")) << msg;
    EXPECT_TRUE(Contains(msg, "\\r\\n\\r\\nOn battery\\r\\n.\\r\\nRCPT TO:<evil@example.org>")) << msg;
    SMTP_StopThread();
  }
  // Neither the password nor its encoded form ever reaches the trace.
  std::string trace = Trace();
  EXPECT_FALSE(Contains(trace, "secret"));
  EXPECT_FALSE(Contains(trace, "c2VjcmV0"));
  EXPECT_TRUE(Contains(trace, "SMTP REQUEST: ********"));
}

TEST_F(SmtpClientTest, RefusedSessionReportsItsStepAndSendsNothing) {
  const TestCertificates& certs = Certificates();
  const struct {
    const char* name;
    RealServerOptions server;
    uint8_t crypto, auth;
    const char* password;
    int status;
    const char* traced;
  } cases[] = {
      {"wrong password", Serve("plain", "", "", "bob", "secret"), 0, 1, "wrong", kAuthPasswordRefused,
       "SMTP ERROR ! [535 "},
      {"STARTTLS, certificate of another host", Serve("plain", certs.otherCert, certs.otherKey, "bob", "secret"), 1, 1,
       "secret", kSmtpStartTlsHandshake, "hostname mismatch"},
      {"implicit TLS, certificate of another host", Serve("tls", certs.otherCert, certs.otherKey), 2, 0, "secret",
       kSmtpTlsFirstHandshake, "hostname mismatch"},
      {"implicit TLS, self-signed and not trusted", Serve("tls", certs.untrustedCert, certs.untrustedKey), 2, 0,
       "secret", kSmtpTlsFirstHandshake, "self-signed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RealSmtpServer server;
    ASSERT_TRUE(server.Start(c.server));
    MailSetup m{server.port()};
    m.crypto = c.crypto;
    m.auth = c.auth;
    m.password = c.password;
    Configure(m);
    {
      std::lock_guard<std::mutex> hold(gTraceLock);
      gTrace.clear();
    }
    SendAsAction("refused");
    ASSERT_TRUE(WaitStatus()) << Trace();
    EXPECT_EQ(c.status, SmtpTestMailStatus.load()) << Trace();
    EXPECT_TRUE(Contains(Trace(), c.traced)) << Trace();
    SMTP_StopThread();
    EXPECT_TRUE(server.Messages().empty());
    // A failed TLS session never falls back to plain text.
    if (c.crypto != 0) {
      EXPECT_FALSE(Contains(Trace(), "MAIL FROM")) << Trace();
    }
    SmtpClearQueue();
  }
  EXPECT_FALSE(Contains(Trace(), "wrong"));
}

TEST_F(SmtpClientTest, ServerClosingMidDialogueDropsOnlyThatText) {
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(Serve("plain")));
  Configure({server.port()});
  SetRecipient(0, "Gone", "drop@example.org");  // the server hangs up at this RCPT
  SendAsAction("first");
  ASSERT_TRUE(WaitUntil([] { return SmtpQueueCount() == 0 && !SmtpThreadRunning(); }, 20000)) << Trace();
  EXPECT_TRUE(server.Messages().empty());
  EXPECT_NE(kSmtpMessageAccepted, SmtpTestMailStatus.load());

  SetRecipient(0, "Operator", "operator@example.org");
  SendAsAction("second");
  ASSERT_TRUE(WaitStatus()) << Trace();
  EXPECT_EQ(kSmtpMessageAccepted, SmtpTestMailStatus.load()) << Trace();
  std::vector<std::string> got = server.Messages();
  ASSERT_EQ(1u, got.size());
  EXPECT_TRUE(Contains(got[0], "\\r\\n\\r\\nsecond")) << got[0];
}

TEST_F(SmtpClientTest, SilentServerTimesOutAndNeverHoldsTheAction) {
  SetClockHooks(nullptr, nullptr, FastSleep);
  // Listens but never accepts: the connection stands, no greeting ever comes.
  int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a));
  socklen_t len = sizeof a;
  getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
  ASSERT_EQ(0, listen(silent, 4));
  MailSetup m{ntohs(a.sin_port)};
  m.timeout = 1;
  Configure(m);

  auto started = std::chrono::steady_clock::now();
  SendAsAction("never sent");
  ASSERT_TRUE(WaitStatus(10000)) << Trace();
  EXPECT_EQ(kSmtpNoGreeting, SmtpTestMailStatus.load());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_TRUE(Contains(Trace(), "SMTP ERROR: TIMEOUT !"));

  // After the failure the text is kept and the server tried again without a
  // further e-mail; an action meanwhile queues at once.
  EXPECT_EQ(1, SmtpQueueCount());
  auto before = std::chrono::steady_clock::now();
  SendAsAction("second");
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
  EXPECT_EQ(2, SmtpQueueCount());
  ASSERT_TRUE(WaitStatus(10000));
  EXPECT_EQ(kSmtpNoGreeting, SmtpTestMailStatus.load());
  EXPECT_TRUE(SmtpThreadRunning());
  SMTP_StopThread();
  close(silent);
}

// Greeting, EHLO and end-of-data replies arrive in pieces, multi-line.
TEST_F(SmtpClientTest, MultiLineRepliesInPiecesAreReadWhole) {
  ScriptedServer server({Script{
      {"", "220-mail.test ESMTP|\r\n220-second|line\r\n220 ready\r\n"},
      {"EHLO example.org", "250-mail.test|\r\n250-AUTH LOGIN PLAIN\r\n25|0-SIZE 1000\r|\n250 OK\r\n"},
      {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
      {"Ym9i", "334 UGFzc3dvcmQ6\r\n"},
      {"c2VjcmV0", "235 2.7.0 Authenticated\r\n"},
      {"MAIL FROM:<ups@example.org>", "250 2.1.0 OK\r\n"},
      {"RCPT TO:<operator@example.org>", "250 OK\r\n"},
      {"RCPT TO:<third@example.org>", "250-accepted|\r\n250 OK\r\n"},
      {"DATA", "354 go|\r\n"},
      {"<data>", "250-queued|\r\n250 as 12345\r\n"},
      {"RSET", "250 OK\r\n"},
      {"QUIT", "221 bye\r\n"},
  }});
  MailSetup m{server.port()};
  m.auth = 1;
  Configure(m);
  SendAsAction("pieces");
  ASSERT_TRUE(WaitStatus()) << Trace();
  EXPECT_EQ(kSmtpMessageAccepted, SmtpTestMailStatus.load()) << Trace();
  ASSERT_TRUE(WaitUntil([&] { return server.Finished(); }, 10000)) << Trace();
}

// "250" inside a refusal's text is no acceptance; the refused message ends
// with RSET, and its reply is read, so the next reply is not taken for it.
TEST_F(SmtpClientTest, ReplyCodeDecidesNotDigitsInTheText) {
  ScriptedServer server({Script{
      {"", "220 ready\r\n"},
      {"HELO example.org", "250 hello\r\n"},
      {"MAIL FROM:<ups@example.org>", "250 OK\r\n"},
      {"RCPT TO:<operator@example.org>", "550 5.1.1 <user2501@example.org> unknown\r\n"},
      {"RSET", "250 reset\r\n"},
      {"QUIT", "221 bye\r\n"},
  }});
  Configure({server.port()});
  SendAsAction("refused recipient");
  ASSERT_TRUE(WaitUntil([&] { return server.Finished(); }, 15000)) << Trace();
  EXPECT_EQ(0, SmtpTestMailStatus.load());
  for (const std::string& line : server.Received()) EXPECT_NE("DATA", line);
}

// The server never answers the final ".": the connection is dropped (a late
// answer would otherwise be read as the reply to the next command) and the
// next text goes out over a new connection.
TEST_F(SmtpClientTest, UnansweredEndOfDataMovesOnToTheNextText) {
  Script opening = {
      {"", "220 ready\r\n"},
      {"HELO example.org", "250 hello\r\n"},
      {"MAIL FROM:<ups@example.org>", "250 OK\r\n"},
      {"RCPT TO:<operator@example.org>", "250 OK\r\n"},
      {"RCPT TO:<third@example.org>", "250 OK\r\n"},
      {"DATA", "354 go\r\n"},
  };
  Script first = opening;
  first.push_back({"<data>", ""});
  first.push_back({"<close>", ""});
  Script second = opening;
  second.push_back({"<data>", "250 queued\r\n"});
  second.push_back({"RSET", "250 reset\r\n"});
  second.push_back({"QUIT", "221 bye\r\n"});
  ScriptedServer server({first, second});
  MailSetup m{server.port()};
  m.timeout = 1;
  Configure(m);
  ASSERT_EQ(0, MAPI_InitApplication());
  SMTP_QueueMessage("first text");
  SMTP_QueueMessage("second text");
  ASSERT_TRUE(WaitStatus()) << Trace();
  EXPECT_EQ(kSmtpMessageAccepted, SmtpTestMailStatus.load());
  ASSERT_TRUE(WaitUntil([&] { return server.Finished(); }, 10000)) << Trace();
  std::vector<std::string> got = server.Received();
  std::string all;
  for (const std::string& line : got) all += line + "\n";
  size_t split = all.find("--\n");
  ASSERT_NE(std::string::npos, split) << all;
  EXPECT_TRUE(Contains(all.substr(0, split), "first text\n<closed>\n")) << all;
  EXPECT_TRUE(Contains(all.substr(split), "second text\n")) << all;
  EXPECT_EQ(0, SmtpQueueCount());
}

TEST_F(SmtpClientTest, QueueTakesTwentyTextsAndNeedsARunningThread) {
  // E-mail not allowed: nothing starts, nothing is queued through the action.
  EXPECT_EQ(0, MAPI_InitApplication());
  EXPECT_EQ(0, SmtpThreadRunning());
  EXPECT_EQ(1, SMTP_SendEmail("text", 10));

  for (int i = 0; i < 21; ++i) SMTP_QueueMessage("queued");
  EXPECT_EQ(kMailQueueSize, SmtpQueueCount());
  EXPECT_TRUE(Contains(Trace(), "SMTP ERROR : SMTP queue buffer is full !"));
}

int64_t FixedSeconds() { return 1797500000; }  // the Date line of the message below

// Korean in every field a person reads: a standard mail parser gets each back
// whole, from a message that is plain ASCII on the wire.
TEST_F(SmtpClientTest, KoreanNamesSubjectAndBodyReadBackWhole) {
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(Serve("plain")));
  Configure(MailSetup{server.port()});
  // Long enough for several encoded words and base64 lines, each cut between characters.
  const std::string sender = "한국 UPS 감시 서버 - 제2 전산실";  // within the 64-byte field
  const std::string subject = "정전 경보: 배터리로 운전 중 - 서버실 UPS 두 대 모두 확인 필요";
  const std::string recipient = "김철수 관리자";
  const std::string body = "UPS-A: 상용 전원 정전 - 배터리로 운전 중\n.두 번째 줄: 남은 시간 12분";
  StoreField(INI.EmailConfig.Name, sizeof INI.EmailConfig.Name, sender.c_str());
  StoreField(INI.EmailConfig.Subject, sizeof INI.EmailConfig.Subject, subject.c_str());
  SetRecipient(0, recipient.c_str(), "operator@example.org");
  SendAsAction(body.c_str());
  ASSERT_TRUE(WaitStatus()) << Trace();
  ASSERT_EQ(kSmtpMessageAccepted, SmtpTestMailStatus.load()) << Trace();
  std::vector<std::string> got = server.Messages();
  ASSERT_EQ(1u, got.size()) << Trace();
  const std::string& record = got[0];
  EXPECT_EQ(RealSmtpServer::RecordValue(record, "from_name"), sender) << record;
  EXPECT_EQ(RealSmtpServer::RecordValue(record, "subject"), subject) << record;
  EXPECT_TRUE(Contains(record, "\"to\": [[\"" + recipient + "\", \"operator@example.org\"], [\"Third\", ")) << record;
  EXPECT_EQ(RealSmtpServer::RecordValue(record, "type"), "text/plain") << record;
  EXPECT_EQ(RealSmtpServer::RecordValue(record, "charset"), "utf-8") << record;
  // Its line end as the message carries it, CRLF.
  std::string expectedBody = body;
  expectedBody.replace(expectedBody.find('\n'), 1, "\\r\\n");
  EXPECT_EQ(RealSmtpServer::RecordValue(record, "body").substr(0, expectedBody.size()), expectedBody) << record;
  EXPECT_TRUE(Contains(record, "\"defects\": 0")) << record;
  // On the wire: 7-bit lines no longer than a line may be (998).
  const std::string wire = RealSmtpServer::RecordValue(record, "content");
  for (unsigned char c : wire) EXPECT_LT(c, 0x80) << wire;
  size_t from = 0;
  for (size_t end; (end = wire.find("\\r\\n", from)) != std::string::npos; from = end + 4)
    EXPECT_LE(end - from, 998u) << wire.substr(from, end - from);
}

// An ASCII message is what it always was, with the two MIME lines after the
// subject: byte for byte.
TEST_F(SmtpClientTest, AsciiMailGainsOnlyTheMimeLines) {
  SetClockHooks(FixedSeconds, nullptr, nullptr);
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(Serve("plain")));
  Configure(MailSetup{server.port()});
  SendAsAction("UPS-A: Mains failure\n.\nBattery 80 %");
  ASSERT_TRUE(WaitStatus()) << Trace();
  std::vector<std::string> got = server.Messages();
  ASSERT_EQ(1u, got.size()) << Trace();
  char date[64];
  FormatDateHeader(date, sizeof date, FixedSeconds());
  std::string expected = std::string(date) +
                         "From: \"UPS monitor\" <ups@example.org>\r\n"
                         "To: \"Operator\" <operator@example.org>,\"Third\" <third@example.org>\r\n"
                         "Subject: UPS alarm\r\n"
                         "MIME-Version: 1.0\r\n"
                         "Content-Type: text/plain; charset=UTF-8\r\n"
                         "\r\n"
                         "UPS-A: Mains failure\r\n.\r\nBattery 80 %\r\n";
  std::string escaped;
  for (char c : expected) escaped += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '"' ? "\\\"" : std::string(1, c);
  EXPECT_EQ(RealSmtpServer::RecordValue(got[0], "content"), escaped);
}

// A configuration that leaves the sender's name and the subject empty gets the
// sender of its own language and a subject of the computer and the event; the
// body's first line names the computer and the time.
TEST_F(SmtpClientTest, EmptySenderAndSubjectTakeTheLanguagesTexts) {
  TempProgramDir texts;
  ASSERT_TRUE(LoadShippedTexts(texts, kLangDaemon, 2));
  StoreField(INI.System.Name, sizeof INI.System.Name, "Rechner 7");
  SmtpOptions options{&INI.EmailConfig, INI.EmailRecipients, CaptureTrace, 1, kSmtpNotAllowed, 67, 68, 340, nullptr};
  SmtpConfigure(&options);
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(Serve("plain")));
  Configure(MailSetup{server.port()});
  StoreField(INI.EmailConfig.Name, sizeof INI.EmailConfig.Name, "");
  StoreField(INI.EmailConfig.Subject, sizeof INI.EmailConfig.Subject, "");
  SendAsAction("UPS-A: Netzausfall");
  ASSERT_TRUE(WaitStatus()) << Trace();
  std::vector<std::string> got = server.Messages();
  ASSERT_EQ(1u, got.size()) << Trace();
  EXPECT_EQ(RealSmtpServer::RecordValue(got[0], "from_name"), ShippedLanguageText(2, "[KORVanix]", 67)) << got[0];
  EXPECT_EQ(RealSmtpServer::RecordValue(got[0], "subject"), "Rechner 7: UPS-A: Netzausfall") << got[0];
  const std::string body = RealSmtpServer::RecordValue(got[0], "body");
  EXPECT_EQ(body.rfind("Computer: Rechner 7, Zeit: ", 0), 0u) << body;
  EXPECT_TRUE(Contains(body, "\\r\\nUPS-A: Netzausfall")) << body;
  StoreField(INI.System.Name, sizeof INI.System.Name, "");
  FreeLanguageStrings();
}

// A server written as "host:port" is reached at that port; a connection that
// fails names the server and the port it tried.
TEST_F(SmtpClientTest, ServerWithItsPortAndFailuresNamingServerAndPort) {
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(Serve("plain")));
  MailSetup m{1};
  const std::string withPort = "localhost:" + std::to_string(server.port());
  m.server = withPort.c_str();
  Configure(m);
  SendAsAction("UPS-A: Mains failure");
  ASSERT_TRUE(WaitStatus()) << Trace();
  EXPECT_EQ(kSmtpMessageAccepted, SmtpTestMailStatus.load()) << Trace();
  EXPECT_EQ(1u, server.Messages().size()) << Trace();
  SMTP_StopThread();

  // A port nobody listens on: the one the server had, after it stopped.
  const unsigned short closed = server.port();
  server.Stop();
  m = MailSetup{closed};
  m.server = "127.0.0.1";
  Configure(m);
  SendAsAction("UPS-A: Mains failure");
  ASSERT_TRUE(WaitStatus()) << Trace();
  EXPECT_EQ(kSmtpConnectFailed, SmtpTestMailStatus.load()) << Trace();
  EXPECT_TRUE(Contains(Trace(), "[127.0.0.1] port " + std::to_string(closed))) << Trace();
}


std::mutex gOutcomeLock;
std::vector<SmtpOutcome> gOutcomes;

void RecordOutcome(const SmtpOutcome& o) {
  std::lock_guard<std::mutex> hold(gOutcomeLock);
  gOutcomes.push_back(o);
}

std::vector<SmtpOutcome> Outcomes() {
  std::lock_guard<std::mutex> hold(gOutcomeLock);
  return gOutcomes;
}

// A server that is down: every attempt is told with the server, its port and
// the system's reason, the texts wait, and once the server listens again they
// go out without a further e-mail action, oldest first, each dated when it
// was queued.
TEST_F(SmtpClientTest, TextsWaitForAStoppedServerAndGoOutWhenItIsBack) {
  SetClockHooks(nullptr, nullptr, FastSleep);
  {
    std::lock_guard<std::mutex> hold(gOutcomeLock);
    gOutcomes.clear();
  }
  SmtpSetOutcomeReport(RecordOutcome);
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(Serve("plain")));
  const unsigned short port = server.port();
  server.Stop();
  MailSetup m{port};
  m.server = "127.0.0.1";
  Configure(m);
  SendAsAction("UPS-A: Mains failure");
  SendAsAction("UPS-A: Battery low");
  ASSERT_TRUE(WaitUntil([] { return Outcomes().size() >= 2; }, 10000)) << Trace();
  for (const SmtpOutcome& o : Outcomes()) {
    EXPECT_EQ(kMailConnectFailed, o.kind);
    EXPECT_STREQ("127.0.0.1", o.server);
    EXPECT_EQ(port, o.port);
    EXPECT_STREQ("Connection refused", o.detail);
  }
  EXPECT_EQ(2, SmtpQueueCount());

  RealServerOptions again = Serve("plain");
  again.port = port;
  ASSERT_TRUE(server.Start(again));
  // The server records a message before it answers: wait for the client's word.
  ASSERT_TRUE(WaitUntil([] { return SmtpQueueCount() == 0 && Outcomes().back().kind == kMailDelivered; }, 20000))
      << Trace();
  SmtpSetOutcomeReport(nullptr);
  const std::vector<std::string> got = server.Messages();
  ASSERT_EQ(2u, got.size());
  EXPECT_TRUE(Contains(got[0], "Mains failure")) << got[0];
  EXPECT_TRUE(Contains(got[1], "Battery low")) << got[1];
  const std::vector<SmtpOutcome> seen = Outcomes();
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(kMailDelivered, seen[seen.size() - 1].kind);
  EXPECT_EQ(kMailDelivered, seen[seen.size() - 2].kind);
  EXPECT_EQ(0, SmtpQueueCount());
}

// A message the server refuses is told with the server's own reply, its
// bytes that are no printable ASCII shown as '?'.
TEST_F(SmtpClientTest, RefusedMessageIsToldWithTheServersReply) {
  ScriptedServer server({Script{
      {"", "220 mail.test ESMTP\r\n"},
      {"HELO example.org", "250 mail.test\r\n"},
      {"MAIL FROM:<ups@example.org>", "250 OK\r\n"},
      {"RCPT TO:<operator@example.org>", "550 5.1.1 no such user \x1b[2J\xC3\xA9\r\n"},
      {"RSET", "250 OK\r\n"},
      {"QUIT", "221 bye\r\n"},
  }});
  {
    std::lock_guard<std::mutex> hold(gOutcomeLock);
    gOutcomes.clear();
  }
  SmtpSetOutcomeReport(RecordOutcome);
  Configure({server.port()});
  SetRecipient(2, "", "");
  SendAsAction("refused");
  ASSERT_TRUE(WaitUntil([] { return !Outcomes().empty(); }, 20000)) << Trace();
  SmtpSetOutcomeReport(nullptr);
  const SmtpOutcome o = Outcomes()[0];
  EXPECT_EQ(kMailRefused, o.kind);
  EXPECT_STREQ("550 5.1.1 no such user ?[2J??", o.detail);
  EXPECT_STREQ("localhost", o.server);
}

}  // namespace

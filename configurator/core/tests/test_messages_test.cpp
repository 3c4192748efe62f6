// The test e-mail against a real SMTP server on loopback and the test SMS
// against the simulated modem, through the daemon's own modules.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "bounded_text.h"
#include "clock.h"
#include "core_fixture.h"
#include "gsm_modem.h"
#include "mail/smtp_client.h"
#include "mail_page.h"
#include "pending_action.h"
#include "sim_peer.h"
#include "smtp_peer.h"
#include "text_numbers.h"

namespace {

int64_t Ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What the window's 250 ms timer does after StartTestEmail; returns the text.
int WaitLikeTheWindow(unsigned timeoutSeconds) {
  int64_t started = Ms();
  for (;;) {
    int text = PollTestEmail(started, Ms(), timeoutSeconds);
    if (text != 0) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void FastSleep(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us / 20 + 1)); }

class TestMessages : public StartedConfigurator {
 protected:
  void SetUp() override {
    StartedConfigurator::SetUp();
    memset(INI1.EmailRecipients, 0, sizeof INI1.EmailRecipients);
    memset(INI1.SmsRecipients, 0, sizeof INI1.SmsRecipients);
  }
  void TearDown() override {
    SMTP_StopThread();
    SmtpClearQueue();
    GSM_Close();
    SetClockHooks(nullptr, nullptr, nullptr);
    StartedConfigurator::TearDown();
  }
  // Settings as the e-mail tab stores them, then the server's port.
  static void MailTo(unsigned short port, int cryptoRow, bool auth) {
    SmtpForm f;
    f.enabled = true;
    f.cryptoRow = cryptoRow;
    f.server = "localhost";
    f.domain = "example.org";
    f.senderName = "UPS monitor";
    f.senderAddress = "ups@example.org";
    f.subject = "Test";
    f.authentication = auth;
    f.login = "bob";
    f.password = "secret";
    ASSERT_EQ(StoreSmtpSettings(INI1, f), 0);
    INI1.EmailConfig.Port = port;
    INI1.EmailConfig.Timeout = 5;
    ASSERT_EQ(StoreEmailRecipient(INI1, 0, "Operator", "operator@example.org"), 0);
  }
};

TEST_F(TestMessages, TestEmailOverStartTlsWithLogin) {
  const TestCertificates& certs = Certificates();
  ASSERT_TRUE(certs.made);
  RealServerOptions o;
  o.cert = certs.goodCert;
  o.key = certs.goodKey;
  o.user = "bob";
  o.password = "secret";
  o.requireStartTls = true;
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(o));
  MailTo(server.port(), 1, true);

  std::string text = TestMessageText(ClockSeconds());
  int64_t before = Ms();
  ASSERT_EQ(StartTestEmail(text), 0);
  EXPECT_LT(Ms() - before, 500);  // queued, never waited for
  EXPECT_EQ(WaitLikeTheWindow(20), kTextTestMailResult + 1);
  std::vector<std::string> got = server.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find("\"tls\": true"), std::string::npos) << got[0];
  EXPECT_NE(got[0].find("\"login\": \"bob\""), std::string::npos) << got[0];
  EXPECT_NE(got[0].find("\"rcpt_tos\": [\"operator@example.org\"]"), std::string::npos) << got[0];
  EXPECT_NE(got[0].find(text), std::string::npos) << got[0];

  std::string trace = dir.Read("debugmail.log");
  EXPECT_NE(trace.find("STARTTLS"), std::string::npos);
  EXPECT_NE(trace.find("********"), std::string::npos);
  for (const char* secret : {"secret", "c2VjcmV0", "Ym9i"}) EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
}

// A refused connection gives its text at once; a test soon after, against a
// server that now listens, is delivered; e-mail off cannot start.
TEST_F(TestMessages, RefusedConnectionThenASecondTest) {
  SetClockHooks(nullptr, nullptr, FastSleep);  // the client's 10 s pause between attempts
  const auto refused = FreeTcpPort();
  MailTo(refused, 0, false);
  ASSERT_EQ(StartTestEmail(TestMessageText(ClockSeconds())), 0);
  int text = WaitLikeTheWindow(20);
  EXPECT_EQ(text, kTextTestMailResult + 12);
  // What the panel shows names the server and the port that were tried.
  const std::string shown = TestEmailResultMessage(text);
  EXPECT_EQ(shown.rfind(LangText(text), 0), 0u) << shown;
  EXPECT_NE(shown.find("localhost"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" " + std::to_string(refused)), std::string::npos) << shown;
  int pendingAction = kPendingTestEmail;
  PanelTexts panel = ShowNotice(pendingAction, text);
  EXPECT_FALSE(panel.confirmCaption.empty());  // the way out
  EXPECT_EQ(pendingAction, kPendingNone);

  RealSmtpServer server;
  ASSERT_TRUE(server.Start(RealServerOptions{}));
  INI1.EmailConfig.Port = server.port();
  int64_t before = Ms();
  ASSERT_EQ(StartTestEmail("second"), 0);
  EXPECT_LT(Ms() - before, 500);
  EXPECT_EQ(WaitLikeTheWindow(20), kTextTestMailResult + 1);
  // The text of the failed attempt was kept and goes first.
  for (int i = 0; i < 200 && server.Messages().size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(server.Messages().size(), 2u);
  EXPECT_NE(server.Messages()[1].find("second"), std::string::npos);

  // No result within the time-out is text 455 itself, at once for 0 seconds.
  SmtpTestMailStatus.store(0);
  EXPECT_EQ(PollTestEmail(Ms(), Ms(), 0), kTextTestMailResult);
  SMTP_StopThread();
  INI1.EmailConfig.Allowed = 0;
  EXPECT_EQ(StartTestEmail("off"), kTextMailNotStarted);
}

void SmsTo(const std::string& port) {
  SmsForm f;
  f.enabled = true;
  f.portRow = kSmsPortOther;
  f.otherPort = port;
  f.centre = "+420603052000";
  ASSERT_EQ(StoreSmsSettings(INI1, f), 0);
  ASSERT_EQ(StoreSmsRecipient(INI1, 0, "Alice", "+420600000001"), 0);
}

TEST_F(TestMessages, TestSmsReachesTheModem) {
  GsmSimPeer sim(dir.path());
  ASSERT_TRUE(sim.Started());
  SmsTo(sim.link());
  std::string text = TestMessageText(ClockSeconds());
  ASSERT_EQ(SendTestSms(text), 0);
  ASSERT_TRUE(sim.WaitRecords("sms", 1, 3000));
  // The simulator decodes the PDU: number, centre and text.
  EXPECT_EQ(sim.Records("sms")[0], (std::vector<std::string>{"+420600000001", "+420603052000", text}));
  EXPECT_TRUE(sim.Records("bad").empty());
  int pendingAction = kPendingTestSms;
  TestSmsSentPanel(pendingAction);
  EXPECT_EQ(pendingAction, kPendingNone);

  INI1.SMSConfig.Allowed = 0;
  EXPECT_EQ(GSM_OpenForTest(), 99);
}

// A modem that never answers: the send fails within the modem's waits, and the
// panel offers a retry and abort.
TEST_F(TestMessages, SilentModemHasAWayOut) {
  GsmSimPeer sim(dir.path(), {"--mode", "silent"});
  ASSERT_TRUE(sim.Started());
  SmsTo(sim.link());
  int64_t before = Ms();
  EXPECT_NE(SendTestSms("lost"), 0);
  EXPECT_LT(Ms() - before, 8000);
  EXPECT_TRUE(sim.Records("sms").empty());
  int pendingAction = kPendingTestSms;
  PanelTexts panel = TestSmsNotOpenedPanel(pendingAction);
  EXPECT_EQ(panel.message, LangText(kTextModemNotOpened));
  EXPECT_FALSE(panel.abortCaption.empty());
  AbortPendingAction(pendingAction);
  EXPECT_EQ(pendingAction, kPendingNone);
}

}  // namespace

// The e-mail and SMS page in the window: what it shows and stores, its
// recipients, and the test messages sent through it to a real SMTP server and
// to the simulated modem. The program runs in a private network namespace of
// its own, where the server can listen on the port the page stores (587);
// where namespaces are not allowed the e-mail scenario is skipped. One
// scenario per process.

#include "bounded_text.h"
#include "clock.h"
#include "itemlistcustom.h"
#include "mail_page.h"
#include "pending_action.h"
#include "return_button.h"
#include "sim_peer.h"
#include "simpleslideswitch.h"
#include "smtp_peer.h"
#include "text_numbers.h"
#include "window_program.h"
#include "form_fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

bool gPrivateNetwork = false;

// The SMTP client's pause between connection attempts, shortened.
void FastSleep(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us / 20 + 1)); }

void NoRecipients() {
  std::memset(INI1.EmailRecipients, 0, sizeof INI1.EmailRecipients);
  std::memset(INI1.SmsRecipients, 0, sizeof INI1.SmsRecipients);
}

class Program : public WindowProgram {
 public:
  // prepare runs on the loaded working copy before the window is made.
  explicit Program(void (*prepare)() = NoRecipients) { Start(prepare); }
  ~Program() { SetClockHooks(nullptr, nullptr, nullptr); }
  void Switch(QAbstractButton *sw, bool on) {
    if (sw->isChecked() != on) Click(sw);
  }
  static std::string Text(int n) { return LangText(n); }
  itemListCustom *Row(QListWidget *list, int i) { return static_cast<itemListCustom *>(list->itemWidget(list->item(i))); }
  // A recipient through the Add button and its callout.
  void AddRecipient(QLineEdit *name, QLineEdit *number, QAbstractButton *modify, const char *who, const char *to) {
    Click(ui->buttonEmailAdd);
    ASSERT_TRUE(modify->isVisible());
    Type(name, QString::fromUtf8(who));
    Type(number, QString::fromUtf8(to));
    Click(modify);
    ASSERT_EQ(Panel(), QString());
    ASSERT_FALSE(modify->isVisible());
  }
};

void StoredMailSettings() {
  NoRecipients();
  EmailConfigBlock &c = INI1.EmailConfig;
  c.Allowed = 0;  // off, with settings kept from before
  StoreField(c.Server, sizeof c.Server, "mail.example.org");
  c.Crypto = 1;
  c.Port = 587;
  c.AuthAllowed = 1;
  StoreField(c.Login, sizeof c.Login, "bob");
  ASSERT_TRUE(EncodeStoredPassword("secret", c.Password, sizeof c.Password));
  SmsConfigBlock &s = INI1.SMSConfig;
  s.Allowed = 2;  // the virtual modem
  StoreField(s.Port, sizeof s.Port, "COM3");
  StoreField(s.SMSCentre, sizeof s.SMSCentre, "+420603052000");
}

// Handles the window's events until cond holds; false after timeoutMs. (The
// QtTest wait macros return from the test body on a time-out, which gtest
// takes for a pass.)
template <class Cond>
bool WaitInWindow(Cond cond, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  while (!cond()) {
    if (waited.elapsed() > timeoutMs) return false;
    QTest::qWait(20);
  }
  return true;
}

// No job and no group event with its E-mail or SMS action on.
void NoEventSends() {
  NoRecipients();
  for (JobRecord *jobs : {INI1.Jobs, INI1.JobsSTS, INI1.JobsKZD, INI1.JobsJQW}) {
    const int count = jobs == INI1.Jobs ? kJobsUps : jobs == INI1.JobsSTS ? kJobsSTS : jobs == INI1.JobsKZD ? kJobsKZD : kJobsJQW;
    for (int i = 0; i < count; ++i) jobs[i].Email = jobs[i].SMS = 0;
  }
  for (GroupConfig &g : INI1.Groups)
    for (GroupEventRecord &e : g.Events) e.Job.Email = e.Job.SMS = 0;
}

// Settings alone send no alarm: while no event has its E-mail or SMS action
// on, the tab says so in the language chosen; a job that mails (a group
// event that sends SMS) takes the tab's note away.
TEST(TalquistMail, PageSaysWhenNoEventSends) {
  Program p(NoEventSends);
  for (int n : {2, 3, 6, 11}) p.dir.CopyLanguage(n);
  const struct {
    QAbstractButton *flag;
    const char *name;
  } languages[] = {{p.ui->buttonGreatBritain, "english"},
                   {p.ui->buttonGermany, "german"},
                   {p.ui->buttonChina, "chinese"},
                   {p.ui->buttonFrance, "french"},
                   {p.ui->buttonPoland, "polish"}};
  for (const auto &l : languages) {
    SCOPED_TRACE(l.name);
    p.Click(p.ui->buttonMainLanguage);
    p.Click(l.flag);
    p.Click(p.ui->buttonLanguageReturn);
    p.Click(p.ui->buttonMainMail);
    ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageEmail);
    EXPECT_TRUE(p.ui->labelNoActionEmail->isVisible());
    EXPECT_EQ(p.ui->labelNoActionEmail->text().toStdString(), Program::Text(kTextNoEventMails));
    SavePng(p.window.get(), (std::string("mail-note-") + l.name + ".png").c_str());
    p.Click(p.ui->tabMailSMS);
    EXPECT_TRUE(p.ui->labelNoActionSMS->isVisible());
    EXPECT_EQ(p.ui->labelNoActionSMS->text().toStdString(), Program::Text(kTextNoEventSendsSms));
    SavePng(p.window.get(), (std::string("sms-note-") + l.name + ".png").c_str());
    p.Click(p.ui->tabMailMail);
    p.Click(p.ui->buttonEmailReturn);
    ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageMain);
  }

  INI1.Jobs[2].Email = 1;
  p.Click(p.ui->buttonMainMail);
  EXPECT_FALSE(p.ui->labelNoActionEmail->isVisible());
  p.Click(p.ui->tabMailSMS);
  EXPECT_TRUE(p.ui->labelNoActionSMS->isVisible());
  p.Click(p.ui->buttonEmailReturn);
  INI1.Groups[3].Events[40].Job.SMS = 1;
  p.Click(p.ui->buttonMainMail);
  p.Click(p.ui->tabMailSMS);
  EXPECT_FALSE(p.ui->labelNoActionSMS->isVisible());
}

// Looking at both tabs changes nothing, the virtual modem's mark included; what is
// typed is checked when the page is left, and recipients come and go through
// their callouts and rows.
TEST(TalquistMail, PageShowsStoresAndKeepsRecipients) {
  Program p(StoredMailSettings);
  const auto loaded = std::make_unique<IniStructure>(INI1);
  p.Click(p.ui->buttonMainMail);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageEmail);
  EXPECT_EQ(p.window->viewFlags[6], 1);
  EXPECT_FALSE(p.ui->lineEditSMTPServerName->isEnabled());
  EXPECT_TRUE(p.ui->lineEditSMTPServerName->text().isEmpty());
  EXPECT_FALSE(p.ui->buttonEmailAdd->isEnabled());
  EXPECT_FALSE(p.ui->buttonEmailSend->isEnabled());  // no recipient yet
  p.Click(p.ui->tabMailSMS);
  EXPECT_EQ(p.ui->comboBoxSMSSerialPort->currentText(), "COM3");
  EXPECT_FALSE(p.ui->lineEditSMSSerialPort->isVisible());
  EXPECT_TRUE(p.ui->buttonEmailAdd->isEnabled());  // follows the SMS switch on its tab
  p.Click(p.ui->buttonEmailReturn);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageMain);
  EXPECT_EQ(INI1.SMSConfig.Allowed, 2);
  EXPECT_EQ(std::memcmp(loaded.get(), &INI1, sizeof INI1), 0);

  // E-mail on again shows what was kept; an emptied server keeps the page.
  p.Click(p.ui->buttonMainMail);
  p.Switch(p.ui->switchSMTPEnabled, true);
  EXPECT_EQ(p.ui->lineEditSMTPServerName->text(), "mail.example.org");
  EXPECT_EQ(p.ui->comboBoxCrypto->currentIndex(), 1);
  EXPECT_EQ(p.ui->lineEditSMTPPassword->text(), "secret");
  p.ui->lineEditSMTPServerName->clear();
  p.Click(p.ui->buttonEmailReturn);
  EXPECT_EQ(p.Panel().toStdString(), Program::Text(kTextServerEmpty));
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageEmail);
  p.Type(p.ui->lineEditSMTPServerName, "smtp.example.org");
  p.ui->comboBoxCrypto->setCurrentIndex(2);
  p.Type(p.ui->lineEditSMTPSubject, "UPS \"A\"");
  p.Click(p.ui->buttonEmailReturn);
  EXPECT_EQ(p.Panel().toStdString(), Program::Text(kTextQuoteRefused));
  p.Click(p.ui->buttonConfirm);
  p.Type(p.ui->lineEditSMTPSubject, "UPS A");
  p.Click(p.ui->buttonEmailReturn);
  ASSERT_EQ(p.Panel(), QString());
  p.Click(p.ui->buttonMainMail);

  // Recipients: an empty address is refused in the callout; a row edits.
  p.Click(p.ui->buttonEmailAdd);
  p.Type(p.ui->lineEditCalloutNameEmail, "Ops");
  p.Click(p.ui->buttonCalloutModifyEmail);
  EXPECT_EQ(p.Panel().toStdString(), Program::Text(kTextEmailAddressEmpty));
  p.Click(p.ui->buttonConfirm);
  p.Type(p.ui->lineEditCalloutAddressEmail, "ops@example.org");
  p.Click(p.ui->buttonCalloutModifyEmail);
  p.AddRecipient(p.ui->lineEditCalloutNameEmail, p.ui->lineEditCalloutAddressEmail, p.ui->buttonCalloutModifyEmail,
                 "Night", "night@example.org");
  ASSERT_EQ(p.ui->listListEmail->count(), 2);
  EXPECT_TRUE(p.ui->buttonEmailSend->isEnabled());
  p.Click(p.Row(p.ui->listListEmail, 0)->editButton());
  EXPECT_EQ(p.ui->lineEditCalloutAddressEmail->text(), "ops@example.org");
  p.Type(p.ui->lineEditCalloutAddressEmail, "ops@example.net");
  p.Click(p.ui->buttonCalloutModifyEmail);
  p.Click(p.Row(p.ui->listListEmail, 1)->cancelButton());
  EXPECT_EQ(p.Panel().toStdString(), Program::Text(247));
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.ui->listListEmail->count(), 1);
  for (int i = 1; i < kMaxRecipients; ++i)
    StoreEmailRecipient(INI1, i, "More", "more@example.org");
  p.Click(p.ui->buttonEmailAdd);
  EXPECT_EQ(p.Panel().toStdString(), Program::Text(kTextEmailListFull));
  p.Click(p.ui->buttonConfirm);
  std::memset(&INI1.EmailRecipients[1], 0, sizeof INI1.EmailRecipients - sizeof INI1.EmailRecipients[0]);
  SavePng(p.window.get(), "mail-email-tab.png");

  // SMS: a tab switch drops what was typed; OTHER without a port is
  // refused on leaving.
  p.Click(p.ui->tabMailSMS);
  p.ui->comboBoxSMSSerialPort->setCurrentIndex(kSmsPortOther);
  EXPECT_TRUE(p.ui->lineEditSMSSerialPort->isVisible());
  p.Click(p.ui->tabMailMail);
  p.Click(p.ui->tabMailSMS);
  EXPECT_EQ(p.ui->comboBoxSMSSerialPort->currentText(), "COM3");
  p.ui->comboBoxSMSSerialPort->setCurrentIndex(kSmsPortOther);
  p.Click(p.ui->buttonEmailReturn);
  EXPECT_EQ(p.Panel().toStdString(), Program::Text(kTextSmsPortEmpty));
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageEmail);
  EXPECT_EQ(p.window->viewFlags[7], 1);
  p.Type(p.ui->lineEditSMSSerialPort, "/dev/ttyUSB3");
  p.AddRecipient(p.ui->lineEditCalloutNameSMS, p.ui->lineEditCalloutNumberSMS, p.ui->buttonCalloutModifySMS, "Alice",
                 "+420600000001");
  SavePng(p.window.get(), "mail-sms-tab.png");
  p.Click(p.ui->buttonEmailReturn);
  ASSERT_EQ(p.Panel(), QString());

  p.SaveAndReload();
  EXPECT_EQ(INI.EmailConfig.Allowed, 1);
  EXPECT_STREQ(INI.EmailConfig.Server, "smtp.example.org");
  EXPECT_EQ(INI.EmailConfig.Crypto, 2);
  EXPECT_EQ(INI.EmailConfig.Port, 465);
  EXPECT_STREQ(INI.EmailConfig.Subject, "UPS A");
  EXPECT_STREQ(INI.EmailRecipients[0].EmailAddress, "ops@example.net");
  EXPECT_EQ(INI.EmailRecipients[1].Name[0], '\0');
  EXPECT_EQ(INI.SMSConfig.Allowed, 2);
  EXPECT_STREQ(INI.SMSConfig.Port, "/dev/ttyUSB3");
  EXPECT_STREQ(INI.SmsRecipients[0].TelNumber, "+420600000001");
}

void StartTlsSettings() {
  NoRecipients();
  INI1.EmailConfig.Timeout = 20;
  INI1.EmailConfig.Allowed = 1;
}

// A test e-mail while nobody listens gives its text with a way out; the next
// one, with the server up, is delivered over STARTTLS with AUTH. The window
// never waits for the server: the confirm click returns at once.
TEST(TalquistMail, TestEmailThroughThePage) {
  if (!gPrivateNetwork) GTEST_SKIP() << "no private network namespace here";
  const TestCertificates &certs = Certificates();
  ASSERT_TRUE(certs.made);
  Program p(StartTlsSettings);
  SetClockHooks(nullptr, nullptr, FastSleep);
  p.Click(p.ui->buttonMainMail);
  p.Switch(p.ui->switchSMTPEnabled, true);
  p.Type(p.ui->lineEditSMTPServerName, "localhost");
  p.Type(p.ui->lineEditSMTPDomainName, "example.org");
  p.Type(p.ui->lineEditSMTPSenderName, "UPS monitor");
  p.Type(p.ui->lineEditSMTPSenderAddress, "ups@example.org");
  p.Type(p.ui->lineEditSMTPSubject, "Test");
  p.ui->comboBoxCrypto->setCurrentIndex(1);
  p.Switch(p.ui->switchSMTPAuthentication, true);
  p.Type(p.ui->lineEditSMTPUsername, "bob");
  p.Type(p.ui->lineEditSMTPPassword, "secret");
  p.AddRecipient(p.ui->lineEditCalloutNameEmail, p.ui->lineEditCalloutAddressEmail, p.ui->buttonCalloutModifyEmail,
                 "Operator", "operator@example.org");

  auto sendAndConfirm = [&p] {
    p.Click(p.ui->buttonEmailSend);
    EXPECT_EQ(p.Panel().toStdString(), Program::Text(54) + "\n\n" + Program::Text(111) + "?");
    QElapsedTimer clock;
    clock.start();
    p.Click(p.ui->buttonConfirm);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(p.ui->buttonAbort->isVisible());  // the wait can be given up
    EXPECT_FALSE(p.ui->buttonConfirm->isVisible());
  };
  sendAndConfirm();
  EXPECT_EQ(INI1.EmailConfig.Port, 587);
  // The failed connection names the server and port it tried.
  const std::string refused = Program::Text(kTextTestMailResult + 12) + " (server localhost, port 587)";
  EXPECT_TRUE(WaitInWindow([&] { return p.Panel().toStdString() == refused; }, 20000)) << p.Panel().toStdString();
  EXPECT_TRUE(p.ui->buttonConfirm->isVisible());
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.Panel(), QString());

  RealServerOptions o;
  o.port = 587;
  o.cert = certs.goodCert;
  o.key = certs.goodKey;
  o.user = "bob";
  o.password = "secret";
  o.requireStartTls = true;
  RealSmtpServer server;
  ASSERT_TRUE(server.Start(o));
  sendAndConfirm();
  SavePng(p.window.get(), "mail-test-waiting.png");
  EXPECT_TRUE(WaitInWindow([&p] { return p.Panel().toStdString() == Program::Text(kTextTestMailResult + 1); }, 20000))
      << p.Panel().toStdString();
  SavePng(p.window.get(), "mail-test-accepted.png");
  p.Click(p.ui->buttonConfirm);

  // The kept text of the refused attempt went first; both are the test text.
  EXPECT_TRUE(WaitInWindow([&server] { return server.Messages().size() == 2; }, 10000)) << server.Messages().size();
  for (const std::string &message : server.Messages()) {
    EXPECT_NE(message.find("\"tls\": true"), std::string::npos) << message;
    EXPECT_NE(message.find("\"login\": \"bob\""), std::string::npos) << message;
    EXPECT_NE(message.find("\"rcpt_tos\": [\"operator@example.org\"]"), std::string::npos) << message;
    EXPECT_NE(message.find(Program::Text(262) + " -"), std::string::npos) << message;
  }
  const std::string trace = p.dir.Read("debugmail.log");
  EXPECT_NE(trace.find("STARTTLS"), std::string::npos);
  EXPECT_NE(trace.find("********"), std::string::npos);
  for (const char *secret : {"secret", "c2VjcmV0", "Ym9i"}) EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
}

// The modem is asked on a thread of its own: the window handles events while
// it waits, and the panel shows what the send gave.
QString WaitForSmsResult(Program &p) {
  const QString asked = p.Panel();
  QElapsedTimer waited;
  waited.start();
  while (p.Panel() == asked && waited.elapsed() < 15000) QTest::qWait(20);
  return p.Panel();
}

// A modem that stays silent leaves a question with abort and a retry; once it
// answers, the retry from the same question hands the text to it. A modem that
// never prompts for the message: the failure, never "handed over".
TEST(TalquistMail, TestSmsThroughThePage) {
  Program p;
  GsmSimPeer sim(p.dir.path(), {"--mode", "silent"});
  ASSERT_TRUE(sim.Started());
  p.Click(p.ui->buttonMainMail);
  p.Click(p.ui->tabMailSMS);
  p.Switch(p.ui->switchSMSEnabled, true);
  p.ui->comboBoxSMSSerialPort->setCurrentIndex(kSmsPortOther);
  p.Type(p.ui->lineEditSMSSerialPort, QString::fromStdString(sim.link()));
  p.Type(p.ui->lineEditSMSCentreNumber, "+420603052000");
  p.AddRecipient(p.ui->lineEditCalloutNameSMS, p.ui->lineEditCalloutNumberSMS, p.ui->buttonCalloutModifySMS, "Alice",
                 "+420600000001");

  p.Click(p.ui->buttonEmailSend);
  EXPECT_EQ(p.Panel().toStdString(), Program::Text(54) + "\n\n" + Program::Text(112) + "?");
  p.Click(p.ui->buttonConfirm);
  // While the silent modem is waited for, an event posted to the window is handled.
  bool handled = false;
  QTimer::singleShot(0, p.window.get(), [&handled] { handled = true; });
  EXPECT_TRUE(WaitInWindow([&handled] { return handled; }, 500));
  EXPECT_TRUE(p.ui->buttonAbort->isVisible());  // the way out while it waits
  EXPECT_EQ(WaitForSmsResult(p).toStdString(), Program::Text(kTextModemNotOpened));
  EXPECT_TRUE(p.ui->buttonAbort->isVisible());
  EXPECT_TRUE(p.ui->buttonConfirm->isVisible());
  SavePng(p.window.get(), "sms-not-opened.png");
  p.Click(p.ui->buttonAbort);
  EXPECT_EQ(p.Panel(), QString());
  EXPECT_EQ(p.window->pendingAction, kPendingNone);

  p.Click(p.ui->buttonEmailSend);
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(WaitForSmsResult(p).toStdString(), Program::Text(kTextModemNotOpened));
  sim.Control("mode normal");
  p.Click(p.ui->buttonConfirm);  // tries again
  EXPECT_EQ(WaitForSmsResult(p).toStdString(), Program::Text(kTextSmsHandedOver));
  ASSERT_TRUE(sim.WaitRecords("sms", 1, 3000));
  const std::vector<std::string> sms = sim.Records("sms")[0];
  ASSERT_EQ(sms.size(), 3u);
  EXPECT_EQ(sms[0], "+420600000001");
  EXPECT_EQ(sms[1], "+420603052000");
  EXPECT_EQ(sms[2].rfind(Program::Text(262) + " -", 0), 0u) << sms[2];
  EXPECT_TRUE(sim.Records("bad").empty());
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.Panel(), QString());

  // Initialised, but the modem never prompts for the message.
  sim.Control("mode nosend");
  p.Click(p.ui->buttonEmailSend);
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(WaitForSmsResult(p).toStdString(), Program::Text(kTextSmsNotSent));
  SavePng(p.window.get(), "sms-not-sent.png");
  EXPECT_EQ(sim.Records("sms").size(), 1u);
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.Panel(), QString());
}

}  // namespace

// The program re-runs itself in a private network namespace when it may (the
// mark tells the second run), where loopback is brought up.
int main(int argc, char **argv) {
  const char *mark = getenv("KV_MAIL_NETNS");
  if (mark == nullptr) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0 && system("unshare --net --map-root-user true >/dev/null 2>&1") == 0) {
      self[n] = '\0';
      setenv("KV_MAIL_NETNS", "1", 1);
      std::vector<char *> args = {const_cast<char *>("unshare"), const_cast<char *>("--net"),
                                  const_cast<char *>("--map-root-user"), self};
      for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
      args.push_back(nullptr);
      execvp("unshare", args.data());
    }
  } else if (strcmp(mark, "1") == 0) {
    gPrivateNetwork = system("ip link set lo up") == 0;
  }
  QApplication app(argc, argv);
  formkit::RegisterFormFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

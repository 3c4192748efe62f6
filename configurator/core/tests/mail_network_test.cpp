// The e-mail, SMS, network and information pages: what is stored from what
// was typed, what is refused, and that looking at a page changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bounded_text.h"
#include "core_fixture.h"
#include "gsm_port.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "mail_page.h"
#include "ini/remote_commands.h"
#include "network_page.h"
#include "text_numbers.h"

namespace {

using MailPages = StartedConfigurator;

// Saves INI1 and loads it back into INI as the daemon does.
void SaveAndReload() {
  memcpy(&INI, &INI1, sizeof INI);
  ASSERT_EQ(SaveAllINI(), 0);
  memset(&INI, 0, sizeof INI);
  ASSERT_EQ(LoadIniFiles(), 0);
}

TEST_F(MailPages, PasswordsReadBackAsTypedOrAreRefused) {
  const char* storable[] = {"secret", "pass word", "h\xC3\xA9slo!", "", "0123456789012345678901234567890123456789012345678901234567890AB"};
  for (const char* typed : storable) {
    SmtpForm f = SmtpFormOf(INI1);
    f.enabled = true;
    f.server = "mail.example.org";
    f.authentication = true;
    f.login = "bob";
    f.password = typed;
    ASSERT_EQ(StoreSmtpSettings(INI1, f), 0) << typed;
    SaveAndReload();
    char plain[80];
    DecodeStoredPassword(INI.EmailConfig.Password, sizeof INI.EmailConfig.Password, plain, sizeof plain);
    EXPECT_STREQ(plain, typed);
    EXPECT_EQ(SmtpFormOf(INI).password, typed);
  }
  // Stored bytes that would be a quote, a line end or a zero, or too long.
  const char* refused[] = {"\"abc", "a!", "ab\x08", "abc\x0A" "d", "a\xFF",
                           "0123456789012345678901234567890123456789012345678901234567890ABC"};
  char before[sizeof INI1.EmailConfig.Password];
  memcpy(before, INI1.EmailConfig.Password, sizeof before);
  for (const char* typed : refused) {
    SmtpForm f = SmtpFormOf(INI1);
    f.authentication = true;
    f.password = typed;
    EXPECT_EQ(StoreSmtpSettings(INI1, f), kTextPasswordNotStorable) << typed;
    EXPECT_EQ(memcmp(before, INI1.EmailConfig.Password, sizeof before), 0) << typed;
  }
  EXPECT_STRNE(LangText(kTextPasswordNotStorable), "");
}

TEST_F(MailPages, SmtpSettings) {
  SmtpForm f;
  f.enabled = true;
  f.server = "mail.example.org";
  f.login = "bob";
  f.authentication = true;
  f.password = "secret";
  const struct {
    int row;
    uint8_t crypto;
    uint16_t port;
  } crypto[] = {{-1, 0, 25}, {0, 0, 25}, {1, 1, 587}, {2, 2, 465}};
  for (const auto& c : crypto) {
    f.cryptoRow = c.row;
    ASSERT_EQ(StoreSmtpSettings(INI1, f), 0);
    EXPECT_EQ(INI1.EmailConfig.Crypto, c.crypto);
    EXPECT_EQ(INI1.EmailConfig.Port, c.port);
  }
  // Off stores Allowed 0 and keeps the rest; on again shows it.
  SmtpForm off = f;
  off.enabled = false;
  off.server.clear();
  ASSERT_EQ(StoreSmtpSettings(INI1, off), 0);
  EXPECT_EQ(INI1.EmailConfig.Allowed, 0);
  EXPECT_EQ(SmtpFormOf(INI1).server, "mail.example.org");
  EXPECT_EQ(SmtpFormOf(INI1).password, "secret");

  SmtpForm noServer = f;
  noServer.server.clear();
  EXPECT_EQ(StoreSmtpSettings(INI1, noServer), kTextServerEmpty);
  SmtpForm noUser = f;
  noUser.login.clear();
  EXPECT_EQ(StoreSmtpSettings(INI1, noUser), kTextUserEmpty);
  noUser.authentication = false;
  EXPECT_EQ(StoreSmtpSettings(INI1, noUser), 0);
  EXPECT_EQ(INI1.EmailConfig.Allowed, 1);
}

// Port rows are stored as their names, which the daemon maps to its devices;
// a port left as shown keeps its stored text, and Allowed 2 (a modem of
// another kind) stays while the switch shows it on.
TEST_F(MailPages, SmsPortsAndCentre) {
  const struct {
    const char* stored;
    int row;
    const char* device;  // what the daemon opens; nullptr: a path in the program directory
  } ports[] = {{"COM1", 0, "/dev/ttyS0"}, {"com3", 2, nullptr}, {"COM8", 7, "/dev/ttyS7"},
               {"/dev/ttyACM0", kSmsPortOther, "/dev/ttyACM0"}};
  for (const auto& p : ports) {
    StoreField(INI1.SMSConfig.Port, sizeof INI1.SMSConfig.Port, p.stored);
    INI1.SMSConfig.Allowed = 2;
    StoreField(INI1.SMSConfig.SMSCentre, sizeof INI1.SMSConfig.SMSCentre, "+420603052000");
    SmsForm f = SmsFormOf(INI1);
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(f.portRow, p.row) << p.stored;
    ASSERT_EQ(StoreSmsSettings(INI1, f), 0);
    EXPECT_EQ(INI1.SMSConfig.Allowed, 2);
    EXPECT_STREQ(INI1.SMSConfig.Port, p.stored);
    char device[kModemPathSize];
    ASSERT_EQ(ResolveModemPort(INI1.SMSConfig.Port, device, sizeof device), 0);
    if (p.device != nullptr) {
      EXPECT_STREQ(device, p.device);
    }
  }
  // A row chosen stores its name.
  SmsForm chosen = SmsFormOf(INI1);
  chosen.portRow = 4;
  ASSERT_EQ(StoreSmsSettings(INI1, chosen), 0);
  EXPECT_STREQ(INI1.SMSConfig.Port, "COM5");
  SmsForm f = SmsFormOf(INI1);
  f.portRow = -1;
  EXPECT_EQ(StoreSmsSettings(INI1, f), kTextSmsPortEmpty);
  f.portRow = kSmsPortOther;
  f.otherPort.clear();
  EXPECT_EQ(StoreSmsSettings(INI1, f), kTextSmsPortEmpty);
  f.portRow = 4;
  f.centre.clear();
  EXPECT_EQ(StoreSmsSettings(INI1, f), kTextSmsCentreEmpty);
  EXPECT_STREQ(INI1.SMSConfig.Port, "COM5");  // refusals store nothing
}

TEST_F(MailPages, Recipients) {
  memset(INI1.EmailRecipients, 0, sizeof INI1.EmailRecipients);
  StoreField(INI1.EmailRecipients[0].EmailAddress, sizeof INI1.EmailRecipients[0].EmailAddress, "x@y");
  EXPECT_EQ(FirstFreeEmailRecipient(INI1), 0);  // an address without a name is free
  EXPECT_EQ(StoreEmailRecipient(INI1, 0, "Ops", ""), kTextEmailAddressEmpty);
  for (int i = 0; i < kMaxRecipients; ++i)
    ASSERT_EQ(StoreEmailRecipient(INI1, FirstFreeEmailRecipient(INI1), "Ops", "ops@example.org"), 0);
  EXPECT_EQ(FirstFreeEmailRecipient(INI1), kMaxRecipients);
  EXPECT_EQ(EmailRowText(INI1, 9), "Ops<br>-<br>ops@example.org");

  memset(INI1.SmsRecipients, 0, sizeof INI1.SmsRecipients);
  EXPECT_EQ(StoreSmsRecipient(INI1, 0, "Alice", ""), kTextSmsNumberEmpty);
  ASSERT_EQ(StoreSmsRecipient(INI1, 0, "", "+420600000001"), 0);  // the name may be empty
  EXPECT_EQ(FirstFreeSmsRecipient(INI1), 0);
}

// Typed texts reach the files without line ends (a subject cannot add a mail
// header), cut between characters; a double quote is refused and nothing of
// the page is stored.
TEST_F(MailPages, TypedTextsStoredCleanOrRefused) {
  SmtpForm f;
  f.enabled = true;
  f.server = "mail.example.org\n";
  f.subject = "UPS\r\nBcc: all@example.org";
  for (int i = 0; i < 32; ++i) f.senderName += "\xC3\xA4";  // 64 bytes into a 64-byte field
  ASSERT_EQ(StoreSmtpSettings(INI1, f), 0);
  ASSERT_EQ(StoreEmailRecipient(INI1, 0, "Ops\t", "ops@example.org\r\n"), 0);
  SaveAndReload();
  EXPECT_STREQ(INI.EmailConfig.Server, "mail.example.org");
  EXPECT_STREQ(INI.EmailConfig.Subject, "UPSBcc: all@example.org");
  EXPECT_EQ(std::string(INI.EmailConfig.Name), f.senderName.substr(0, 62));
  EXPECT_STREQ(INI.EmailRecipients[0].Name, "Ops");
  EXPECT_STREQ(INI.EmailRecipients[0].EmailAddress, "ops@example.org");

  SmtpForm blank = f;
  blank.server = "\r\n";
  EXPECT_EQ(StoreSmtpSettings(INI1, blank), kTextServerEmpty);
  const auto before = std::make_unique<IniStructure>(INI1);
  SmsForm sms;
  sms.enabled = true;
  sms.portRow = kSmsPortOther;
  sms.otherPort = "/dev/ttyUSB0";
  sms.centre = "+420603052000";
  const struct {
    const char* what;
    int (*store)(const SmtpForm&, const SmsForm&);
  } quoted[] = {
      {"server", [](const SmtpForm& m, const SmsForm&) { SmtpForm q = m; q.server += '"'; return StoreSmtpSettings(INI1, q); }},
      {"subject", [](const SmtpForm& m, const SmsForm&) { SmtpForm q = m; q.subject = "a\"b"; return StoreSmtpSettings(INI1, q); }},
      {"login", [](const SmtpForm& m, const SmsForm&) { SmtpForm q = m; q.login = "\""; return StoreSmtpSettings(INI1, q); }},
      {"sms port", [](const SmtpForm&, const SmsForm& s) { SmsForm q = s; q.otherPort += '"'; return StoreSmsSettings(INI1, q); }},
      {"sms centre", [](const SmtpForm&, const SmsForm& s) { SmsForm q = s; q.centre += '"'; return StoreSmsSettings(INI1, q); }},
      {"e-mail recipient", [](const SmtpForm&, const SmsForm&) { return StoreEmailRecipient(INI1, 1, "A\"", "a@b"); }},
      {"sms recipient", [](const SmtpForm&, const SmsForm&) { return StoreSmsRecipient(INI1, 1, "A", "+1\""); }},
  };
  for (const auto& q : quoted) EXPECT_EQ(q.store(f, sms), kTextQuoteRefused) << q.what;
  EXPECT_EQ(memcmp(before.get(), &INI1, sizeof INI1), 0);
}

using NetworkPages = StartedConfigurator;

// Leaving the pages with what they show stores what was loaded, switches off
// or on.
TEST_F(NetworkPages, LookingChangesNothing) {
  INI1.Network.Server = 0;
  INI1.Network.Port = 34000;
  INI1.Network.HTTP = 0;
  StoreField(INI1.Network.HTTPPath, sizeof INI1.Network.HTTPPath, "/var/www/ups");
  INI1.System.DataLog = 0;
  INI1.System.DataLogRate = 60;
  INI1.System.DataLogMin = 2;
  INI1.System.DataLogMax = 9;
  IniStructure before;
  memcpy(&before, &INI1, sizeof before);
  ASSERT_EQ(StoreNetworkSettings(INI1, NetworkFormOf(INI1)), 0);
  ASSERT_EQ(StoreInfoSettings(INI1, InfoFormOf(INI1)), 0);
  EXPECT_EQ(memcmp(&before, &INI1, sizeof before), 0);
  // Stored zeros with the data log off: the stand-ins shown are not stored.
  INI1.System.DataLogRate = INI1.System.DataLogMin = INI1.System.DataLogMax = 0;
  memcpy(&before, &INI1, sizeof before);
  ASSERT_EQ(StoreInfoSettings(INI1, InfoFormOf(INI1)), 0);
  EXPECT_EQ(memcmp(&before, &INI1, sizeof before), 0);
  INI1.System.DataLogRate = 60;
  INI1.System.DataLogMin = 2;
  INI1.System.DataLogMax = 9;
  INI1.Network.Server = 1;
  INI1.System.DataLog = 1;
  memcpy(&before, &INI1, sizeof before);
  ASSERT_EQ(StoreNetworkSettings(INI1, NetworkFormOf(INI1)), 0);
  ASSERT_EQ(StoreInfoSettings(INI1, InfoFormOf(INI1)), 0);
  EXPECT_EQ(memcmp(&before, &INI1, sizeof before), 0);
}

TEST_F(NetworkPages, ValuesSavedAsTyped) {
  NetworkForm n;
  n.tcpip = true;
  n.http = true;
  n.ignoreRemoteCommands = true;
  n.httpPath = "/srv/status";
  const struct {
    const char* port;
    int text;
    uint16_t stored;
  } ports[] = {{"999", kTextUdpPortRange, 0}, {"1000", 0, 1000},   {"65535", 0, 65535},
               {"65536", kTextUdpPortRange, 0}, {"abc", kTextUdpPortRange, 0}, {"", 0, kDefaultUdpPort}};
  for (const auto& p : ports) {
    INI1.Network.Port = 4242;
    n.udpPort = p.port;
    EXPECT_EQ(StoreNetworkSettings(INI1, n), p.text) << p.port;
    EXPECT_EQ(INI1.Network.Port, p.text ? 4242 : p.stored) << p.port;
  }
  n.udpPort = "12345";
  ASSERT_EQ(StoreNetworkSettings(INI1, n), 0);
  n.tcpip = false;
  n.udpPort = "12";  // not checked while off
  ASSERT_EQ(StoreNetworkSettings(INI1, n), 0);
  n.udpPort = "x12";  // not a number: the stored port stays
  ASSERT_EQ(StoreNetworkSettings(INI1, n), 0);

  InfoForm i;
  i.dataLog = true;
  i.eventLog = true;
  i.tooltip = true;
  const struct {
    const char *rate, *low, *high;
    int text;
  } logs[] = {{"0", "1", "5", kTextLogRateRange}, {"", "1", "5", kTextLogRateRange},
              {"5", "0", "5", kTextLogMinRange},  {"5", "5", "5", kTextLogMaxRange},
              {"5", "1", "", kTextLogMaxRange},   {"5", "1", "70000", kTextLogMaxRange},
              {"30", "2", "8", 0}};
  for (const auto& l : logs) {
    i.rate = l.rate;
    i.minSize = l.low;
    i.maxSize = l.high;
    EXPECT_EQ(StoreInfoSettings(INI1, i), l.text) << l.rate << " " << l.low << " " << l.high;
  }
  SaveAndReload();
  EXPECT_EQ(INI.Network.Server, 0);
  EXPECT_EQ(INI.Network.Port, 12);
  EXPECT_EQ(INI.Network.HTTP, 1);
  EXPECT_STREQ(INI.Network.HTTPPath, "/srv/status");
  EXPECT_EQ(INI.System.IgnoreRemoteUPSCommands, 1);
  EXPECT_EQ(INI.System.DataLog, 1);
  EXPECT_EQ(INI.System.DataLogRate, 30);
  EXPECT_EQ(INI.System.DataLogMin, 2);
  EXPECT_EQ(INI.System.DataLogMax, 8);
  EXPECT_EQ(INI.System.Tooltip, 1);

  // Stored zeros of rate and minimum show as 5 and 1; a maximum of 0 (the
  // log never cut) shows as 0 and is kept when the page is left as shown.
  INI1.System.DataLogRate = INI1.System.DataLogMin = INI1.System.DataLogMax = 0;
  InfoForm shown = InfoFormOf(INI1);
  EXPECT_EQ(shown.rate + shown.minSize + shown.maxSize, "510");
  ASSERT_EQ(StoreInfoSettings(INI1, shown), 0);
  EXPECT_EQ(INI1.System.DataLogRate + INI1.System.DataLogMin + INI1.System.DataLogMax, 0);
}

// Remote UPS commands are turned on only behind the server password; the
// switch left as it was, or turned off, is always stored.
TEST_F(NetworkPages, RemoteCommandsNeedTheServerPassword) {
  const struct {
    uint8_t stored;
    uint16_t password;
    bool ignore;
    int text;
    uint8_t after;
  } cases[] = {
      {1, 0, false, kTextRemoteCommandsNeedPassword, 1},
      {1, 4711, false, 0, 0},
      {1, 0, true, 0, 1},
      {0, 0, true, 0, 1},
      {0, 0, false, 0, 0},  // a loaded configuration stays as it was
  };
  NetworkForm n = NetworkFormOf(INI1);
  for (const auto& c : cases) {
    INI1.System.IgnoreRemoteUPSCommands = c.stored;
    INI1.System.PasswordProtection = c.password;
    INI1.Network.HTTP = 0;
    n.http = true;
    n.ignoreRemoteCommands = c.ignore;
    EXPECT_EQ(StoreNetworkSettings(INI1, n), c.text) << int(c.stored) << c.password << c.ignore;
    EXPECT_EQ(INI1.System.IgnoreRemoteUPSCommands, c.after) << int(c.stored) << c.password << c.ignore;
    EXPECT_EQ(INI1.Network.HTTP, c.text != 0 ? 0 : 1) << "nothing stored on a refusal";
  }
}

TEST_F(NetworkPages, PasswordCallout) {
  bool on = true;
  EXPECT_EQ(ConfirmNetworkPassword(INI1, "abc", "abd", &on), kTextPasswordsDiffer);
  EXPECT_TRUE(on);
  ASSERT_EQ(ConfirmNetworkPassword(INI1, "abc", "abc", &on), 0);
  EXPECT_EQ(INI1.System.PasswordProtection, 'a' + 'b' + 'c');
  EXPECT_TRUE(on);
  ASSERT_EQ(ConfirmNetworkPassword(INI1, "", "", &on), 0);
  EXPECT_EQ(INI1.System.PasswordProtection, 0);
  EXPECT_FALSE(on);
}

}  // namespace

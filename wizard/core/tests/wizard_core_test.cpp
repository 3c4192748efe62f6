// The wizard's page checks and stores, typed numbers, its texts in the English
// language file, and the hand-over to the configurator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "lang.h"
#include "prog_dir.h"
#include "testing/test_support.h"
#include "wizard_core.h"
#include "wizard_texts.h"

namespace {

UpsPage GoodLocal() {
  UpsPage p;
  p.name = "UPS 01";
  p.model = 0;
  p.connection = kConnectionLocal;
  p.port = kPortUsb;
  return p;
}

TEST(WizardUpsPage, ChecksGiveTheirMessages) {
  struct Case {
    const char* what;
    void (*change)(UpsPage&);
    int message;
  };
  const Case cases[] = {
      {"all fine", [](UpsPage&) {}, 0},
      {"empty name", [](UpsPage& p) { p.name.clear(); }, kTextNoName},
      {"quote in name", [](UpsPage& p) { p.name = "a\"b"; }, kTextNoName},
      {"no model", [](UpsPage& p) { p.model = -1; }, kTextNoModel},
      {"no port", [](UpsPage& p) { p.port = -1; }, kTextNoPort},
      {"other port, nothing typed", [](UpsPage& p) { p.port = kPortOther; }, kTextNoPort},
      {"remote without address", [](UpsPage& p) { p.connection = kConnectionRemote; }, kTextNoAddress},
      {"USB with a PLOXA model", [](UpsPage& p) { p.model = 2; }, kTextUsbNeedsVarko},
      {"PLOXA model on COM1", [](UpsPage& p) { p.model = 2; p.port = 0; }, 0},
      {"name checked before model", [](UpsPage& p) { p.name.clear(); p.model = -1; }, kTextNoName},
  };
  for (const Case& c : cases) {
    UpsPage p = GoodLocal();
    c.change(p);
    EXPECT_EQ(CheckUpsPage(p), c.message) << c.what;
  }
}

TEST(WizardUpsPage, StoresLocalAndRemoteKeysOnly) {
  static IniStructure ini;
  memset(&ini, 0, sizeof ini);
  ini.Ups[0].Password = 77;
  ini.Ups[0].SystemShutdownDelay = 9;
  strcpy(ini.Ups[0].SNMPGetComm, "public");
  strcpy(ini.Ups[1].Name, "other");

  UpsPage p = GoodLocal();
  p.port = kPortOther;
  p.typedPort = std::string(70, 'x') + "\n";
  p.name = "Haupt-USV \xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4";  // 32 bytes
  StoreUpsPage(ini, p);
  const UpsConfig& u = ini.Ups[0];
  EXPECT_EQ(std::string(u.Type), "VARKO11201XX");
  EXPECT_EQ(strlen(u.Port), 63u);          // cut to the field, the line end dropped
  EXPECT_EQ(strlen(u.Name), 20u);          // what the slot keeps, cut at a character
  EXPECT_EQ(u.Connection, 0);
  EXPECT_EQ(u.Password, 77);               // a local device keeps its password
  EXPECT_EQ(u.SNMPGetComm[0], '\0');
  // A new device starts with the numbers the shutdown page offers.
  EXPECT_EQ(u.SystemShutdownDelay, 5);
  EXPECT_EQ(u.UPSShutdownDelay, kNewUpsOffDelay);
  EXPECT_EQ(u.UPSReboot, 1);
  EXPECT_EQ(std::string(ini.Ups[1].Name), "other");

  p.connection = kConnectionRemote;
  p.address = "10.0.0.7";
  StoreUpsPage(ini, p);
  EXPECT_EQ(u.Connection, 3);
  EXPECT_EQ(u.Device, 1);
  EXPECT_EQ(u.Password, 0);
  EXPECT_EQ(u.Port[0], '\0');
  EXPECT_EQ(std::string(u.IPAddress), "10.0.0.7");
}

// A device configured elsewhere keeps what the page does not show while its
// connection stays of the same kind; its model, none of the five, is offered.
TEST(WizardUpsPage, KeepsWhatThePageDoesNotShow) {
  static IniStructure ini;
  memset(&ini, 0, sizeof ini);
  UpsConfig& u = ini.Ups[0];
  strcpy(u.Name, "UPS-A");
  strcpy(u.Type, "PLOXA 10kVA-01");
  strcpy(u.Port, "./ups-link");
  u.Address = 1;
  u.HaveSensor = 1;
  u.Password = 77;
  strcpy(u.SNMPGetComm, "public");
  ASSERT_EQ(StoredModelEntry(u), "PLOXA 10kVA-01");
  UpsPage p = GoodLocal();
  p.model = kModelStored;
  p.storedModel = StoredModelEntry(u);
  p.port = 0;
  ASSERT_EQ(CheckUpsPage(p), 0);
  StoreUpsPage(ini, p);
  EXPECT_EQ(std::string(u.Type), "PLOXA 10kVA-01");
  EXPECT_EQ(std::string(u.Port), "COM1");
  EXPECT_EQ(u.Address, 1);
  EXPECT_EQ(u.HaveSensor, 1);
  EXPECT_EQ(u.Password, 77);
  EXPECT_EQ(std::string(u.SNMPGetComm), "public");

  // A stored remote kind other than 3 stays while the page shows remote.
  u.Connection = 4;
  u.Device = 3;
  p.connection = kConnectionRemote;
  p.address = "10.0.0.8";
  StoreUpsPage(ini, p);
  EXPECT_EQ(u.Connection, 4);
  EXPECT_EQ(u.Device, 3);
  EXPECT_EQ(u.Password, 77);

  // A wizard model, an unknown one or none offers no extra entry.
  for (const char* type : {"VARKO11201XX", "ZORBA1", ""}) {
    strcpy(u.Type, type);
    EXPECT_EQ(StoredModelEntry(u), "") << type;
  }
  p.storedModel.clear();
  EXPECT_EQ(CheckUpsPage(p), kTextNoModel);
}

TEST(WizardShutdownPage, ChecksRefuseEveryValueTheFieldCannotHold) {
  struct Case {
    bool ac, aut, ups;
    const char *acText, *autText, *upsText;
    int message;
  };
  const Case cases[] = {
      {true, false, false, "0", "", "", 0},
      {true, false, false, "abc", "", "", 0},  // no number reads as 0
      {true, false, false, "", "", "", kTextBadAcFailDelay},
      {true, false, false, "-1", "", "", kTextBadAcFailDelay},
      {true, false, false, "65536", "", "", kTextBadAcFailDelay},
      {true, false, false, "99999999999999999999", "", "", kTextBadAcFailDelay},
      {true, false, false, " 65535 ", "", "", 0},
      {false, true, false, "", "0", "", kTextBadAutonomy},
      {false, true, false, "", "abc", "", kTextBadAutonomy},
      {false, true, false, "", "70000", "", kTextBadAutonomy},
      {false, true, true, "", "1", "60", 0},
      {false, true, true, "", "1", "61", kTextUpsDelayOverAutonomy},
      {true, false, true, "5", "", "", kTextBadUpsDelay},
      {true, false, true, "5", "", "65536", kTextBadUpsDelay},
      {false, false, false, "x", "x", "x", 0},
      {false, false, true, "", "", "", 0},  // UPS switch left on in the disabled group
  };
  for (const Case& c : cases) {
    ShutdownPage p;
    p.afterAcFail = c.ac;
    p.autonomy = c.aut;
    p.ups = c.ups;
    p.afterAcFailText = c.acText;
    p.autonomyText = c.autText;
    p.upsText = c.upsText;
    EXPECT_EQ(CheckShutdownPage(p), c.message) << c.acText << "|" << c.autText << "|" << c.upsText;
  }
}

// A rule switched off keeps its stored number for when it is on again; the
// restart flag, on no page, keeps its value.
TEST(WizardShutdownPage, SwitchesOffKeepTheirStoredNumbers) {
  static IniStructure ini;
  memset(&ini, 0, sizeof ini);
  UpsConfig& u = ini.Ups[0];
  u.SystemShutDelayAllow = u.SystemShutdown = u.UPSShutdown = 1;
  u.SystemShutdownDelay = 9;
  u.SystemShutdownLead = 8;
  u.UPSShutdownDelay = 240;
  u.UPSReboot = 0;
  ShutdownPage p;
  p.ups = true;  // left on while no computer shutdown is: counts as off
  p.upsText = "30";
  StoreShutdownPage(ini, p);
  EXPECT_EQ(u.SystemShutdown + u.SystemShutDelayAllow + u.SystemShutLeadAllow + u.UPSShutdown, 0);
  EXPECT_EQ(u.SystemShutdownDelay, 9);
  EXPECT_EQ(u.SystemShutdownLead, 8);
  EXPECT_EQ(u.UPSShutdownDelay, 240);
  EXPECT_EQ(u.UPSReboot, 0);

  p.autonomy = p.ups = true;
  p.autonomyText = "65535";
  p.upsText = "120";
  StoreShutdownPage(ini, p);
  EXPECT_EQ(u.SystemShutdown, 1);
  EXPECT_EQ(u.SystemShutLeadAllow, 1);
  EXPECT_EQ(u.SystemShutdownLead, 65535);
  EXPECT_EQ(u.UPSShutdownDelay, 120);
}

TEST(WizardTexts, EveryNumberTheWizardShowsIsInTheEnglishSection) {
  TempProgramDir dir;
  dir.CopyLanguage();
  ASSERT_EQ(AllocLanguageStrings(), 0);
  ASSERT_EQ(LoadLanguageStrings(kLangWizard, 0), 0);
  for (int n : kWizardTexts) {
    char placeholder[16];
    snprintf(placeholder, sizeof placeholder, "Text %03d", n);
    EXPECT_STRNE(LangText(n), placeholder) << n;
    EXPECT_STRNE(LangText(n), "") << n;
  }
  FreeLanguageStrings();
}

TEST(WizardTexts, FailedSwitchKeepsTheStoredLanguage) {
  TempProgramDir dir;
  dir.CopyLanguage();
  ASSERT_EQ(AllocLanguageStrings(), 0);
  static IniStructure ini;
  memset(&ini, 0, sizeof ini);
  EXPECT_EQ(SwitchWizardLanguage(ini, 4), 1);  // no langnew_04.ini
  EXPECT_EQ(ini.System.Language, 0);
  EXPECT_EQ(SwitchWizardLanguage(ini, 12), 3);  // no such flag
  dir.Write("langnew_03.ini", "[Quorvell]\nString000=\"Assistant\"\n");
  EXPECT_EQ(SwitchWizardLanguage(ini, 3), 0);
  EXPECT_EQ(ini.System.Language, 3);
  EXPECT_STREQ(LangText(0), "Assistant");
  FreeLanguageStrings();
}

TEST(WizardStart, ConfiguratorMissingIsReported) {
  TempProgramDir dir;
  EXPECT_EQ(StartConfigurator(dir.path().c_str()), 1);
  dir.Write(kConfiguratorFile, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
  chmod(dir.file(kConfiguratorFile).c_str(), 0755);
  EXPECT_EQ(StartConfigurator(dir.path().c_str()), 0);
  EXPECT_TRUE(dir.Exists("ran"));
}

TEST(WizardStart, DirectoryThatDoesNotFitIsRefused) {
  char* argv[] = {const_cast<char*>("Quorvell"), nullptr};
  EXPECT_EQ(WizardStartupIn(1, argv, false), kWizardNoDirectory);
  EXPECT_NE(WizardStartupText(kWizardNoDirectory), nullptr);
  std::string deep = "/" + std::string(kProgramDirSize + 10, 'd') + "/Quorvell";
  EXPECT_EQ(SetProgramDirectoryFromArgv0(deep.c_str()), 1);
}

}  // namespace

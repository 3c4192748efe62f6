// What the user did not change stays as it was: every page and editor of the
// configurator opened and left (editors confirmed unchanged) on a table of
// configurations, then saved: every file keeps its bytes. A name edited in
// the sample keeps the rest of both devices, and the daemon on the saved
// files polls both; typed names are cut at a character. One configuration
// per process, as the program's globals load once.

#include "daemon_process.h"
#include "ini/disk_stamp.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "itemlistcustom.h"
#include "lang.h"
#include "line_simulator.h"
#include "mainwindow.h"
#include "return_button.h"
#include "segment_view.h"
#include "shm/shm_layout.h"
#include "talquist_core.h"
#include "testing/test_support.h"
#include "testing/typed_names.h"
#include "ui_mainwindow.h"
#include "window_program.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QListWidget>
#include <QTest>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every configuration file of the program directory, by name.
std::map<std::string, std::string> ConfigFiles(const TempProgramDir &dir) {
  std::map<std::string, std::string> files;
  for (const QString &name : QDir(QString::fromStdString(dir.path())).entryList({"*.ini"}, QDir::Files))
    if (!name.startsWith("langnew_")) files[name.toStdString()] = dir.Read(name.toStdString());
  return files;
}

// Sets key=value in [section] of a file as text, so every other byte stays.
void SetKey(const TempProgramDir &dir, const std::string &file, const std::string &section,
            const std::string &key, const std::string &value) {
  std::string text = dir.Read(file);
  const size_t head = text.find("[" + section + "]\n");
  ASSERT_NE(head, std::string::npos) << section;
  const size_t end = text.find("\n[", head + 1);
  const size_t at = text.find("\n" + key + "=", head);
  ASSERT_TRUE(at != std::string::npos && (end == std::string::npos || at < end)) << section << " " << key;
  const size_t lineEnd = text.find('\n', at + 1);
  text.replace(at + 1, lineEnd - at - 1, key + "=" + value);
  dir.Write(file, text);
}

void NewMachine(const TempProgramDir &dir) {
  for (const char *file : {"dravel.ini", "jobs.ini", "jobsJQW.ini", "jobsKZD.ini", "jobsSTS.ini", "modular.ini",
                           "sensor.ini"})
    TempProgramDir::CopyFileTo(DataDir() + "/firstrun/" + file, dir.file(file));
}

class Program : public WindowProgram {
 public:
  explicit Program(bool sample = true) : WindowProgram(sample) {}
  itemListCustom *Row(QListWidget *list, int i) {
    return static_cast<itemListCustom *>(list->itemWidget(list->item(i)));
  }
  // Each record of a list opened in its editor and confirmed as it is shown.
  void ConfirmEachRecord(QListWidget *list, QAbstractButton *save) {
    for (int i = 0; i < list->count(); ++i) {
      SCOPED_TRACE(list->objectName().toStdString() + " row " + std::to_string(i));
      Click(Row(list, i)->editButton());
      ASSERT_NE(ui->rotatestackedWidget->currentIndex(), kPageConfig);
      Click(save);
      ASSERT_EQ(Panel(), QString());
      ASSERT_EQ(ui->rotatestackedWidget->currentIndex(), kPageConfig);
    }
  }
  // Every page and tab opened and left, every record's editor confirmed.
  void LookAtEverything() {
    struct Page {
      QAbstractButton *open;
      std::vector<void (MainWindow::*)()> tabs;
      QAbstractButton *back;
    };
    const Page pages[] = {
        {ui->buttonMainLanguage, {}, ui->buttonLanguageReturn},
        {ui->buttonMainJobs, {}, ui->buttonJobsReturn},
        {ui->buttonMainScheduler, {}, ui->buttonSchedulerReturn},
        {ui->buttonMainMail, {&MainWindow::buttonTabMailMailClicked, &MainWindow::buttonTabMailSMSClicked},
         ui->buttonEmailReturn},
        {ui->buttonMainNetwork, {}, ui->buttonNetworkReturn},
        {ui->buttonMainInfo, {}, ui->buttonInfoReturn},
    };
    for (const Page &page : pages) {
      SCOPED_TRACE(page.open->objectName().toStdString());
      Click(page.open);
      for (auto tab : page.tabs) (window.get()->*tab)();
      Click(page.back);
      EXPECT_EQ(Panel(), QString());
      EXPECT_EQ(ui->rotatestackedWidget->currentIndex(), kPageMain);
    }
    Click(ui->buttonMainConfig);
    window->buttonTabUpsClicked();
    ConfirmEachRecord(ui->listListUps, ui->buttonConfigDeviceSave);
    window->buttonTabJqwClicked();
    ConfirmEachRecord(ui->listListJqw, ui->buttonConfigDeviceSave);
    window->buttonTabStsClicked();
    ConfirmEachRecord(ui->listListSts, ui->buttonConfigDeviceSave);
    window->buttonTabJqwSystemClicked();
    ConfirmEachRecord(ui->listListJqwSystem, ui->buttonConfigDeviceJqwSystemSave);
    window->buttonTabParallelGroupClicked();
    ConfirmEachRecord(ui->listListParallelGroup, ui->buttonConfigParallelGroupSave);
    for (int i = 0; i < ui->listListParallelGroup->count(); ++i) {
      Click(Row(ui->listListParallelGroup, i)->jobsButton());
      Click(ui->buttonConfigParallelJobsSave);
      EXPECT_EQ(Panel(), QString());
    }
    window->buttonTabSensorClicked();
    ConfirmEachRecord(ui->listListSensor, ui->buttonConfigSensorSave);
    Click(ui->buttonConfigReturn);
    EXPECT_EQ(Panel(), QString());
    EXPECT_EQ(ui->rotatestackedWidget->currentIndex(), kPageMain);
  }
};

// The configuration as prepared, looked at whole, then written from the
// working copy: the same bytes, so the save button offers nothing.
void LookedAtThenSavedKeepsEveryByte(void (*prepare)(const TempProgramDir &), bool sample = true) {
  Program p(sample);
  if (prepare) prepare(p.dir);
  const auto before = ConfigFiles(p.dir);
  p.Start();
  ASSERT_EQ(startupState, kStartupOk);
  p.LookAtEverything();
  EXPECT_FALSE(ConfigChanged());
  std::memcpy(&INI, &INI1, sizeof INI);
  ASSERT_EQ(SaveAllINI(), 0);
  EXPECT_EQ(ConfigFiles(p.dir), before);
}

TEST(TalquistUnchanged, Sample) { LookedAtThenSavedKeepsEveryByte(nullptr); }

TEST(TalquistUnchanged, NewMachine) {
  LookedAtThenSavedKeepsEveryByte([](const TempProgramDir &dir) { NewMachine(dir); }, false);
}

TEST(TalquistUnchanged, SerialAddressFive) {
  LookedAtThenSavedKeepsEveryByte([](const TempProgramDir &dir) { SetKey(dir, "dravel.ini", "UPS_00", "Address", "5"); });
}

TEST(TalquistUnchanged, GroupsOffWithAGroup) {
  LookedAtThenSavedKeepsEveryByte(
      [](const TempProgramDir &dir) { SetKey(dir, "dravel.ini", "System", "EnabledGroups", "0"); });
}

TEST(TalquistUnchanged, SmtpPortOfItsOwn) {
  LookedAtThenSavedKeepsEveryByte([](const TempProgramDir &dir) {
    SetKey(dir, "dravel.ini", "EmailConfig", "Allowed", "1");
    SetKey(dir, "dravel.ini", "EmailConfig", "Port", "2525");
    SetKey(dir, "dravel.ini", "EmailConfig", "Crypto", "0");
  });
}

TEST(TalquistUnchanged, VirtualSmsModem) {
  LookedAtThenSavedKeepsEveryByte([](const TempProgramDir &dir) {
    SetKey(dir, "dravel.ini", "SMSConfig", "Allowed", "2");
    SetKey(dir, "dravel.ini", "SMSConfig", "Port", "\"com2\"");
    SetKey(dir, "dravel.ini", "SMSConfig", "SMSCentre", "\"+491710760000\"");
  });
}

TEST(TalquistUnchanged, JobsOffWithAlarmDelay) {
  LookedAtThenSavedKeepsEveryByte([](const TempProgramDir &dir) {
    SetKey(dir, "dravel.ini", "System", "DisableJobs", "1");
    SetKey(dir, "dravel.ini", "System", "DelayOfAlarm", "5");
  });
}

TEST(TalquistUnchanged, DataLogNeverCut) {
  LookedAtThenSavedKeepsEveryByte([](const TempProgramDir &dir) { SetKey(dir, "dravel.ini", "System", "DataLogMax", "0"); });
}

TEST(TalquistUnchanged, SnmpAgentAddress) {
  LookedAtThenSavedKeepsEveryByte([](const TempProgramDir &dir) {
    SetKey(dir, "dravel.ini", "UPS_01", "Connection", "5");
    SetKey(dir, "dravel.ini", "UPS_01", "Port", "\"10.1.2.3\"");
    SetKey(dir, "dravel.ini", "UPS_01", "IPAddress", "\"127.0.0.1\"");
    SetKey(dir, "dravel.ini", "UPS_01", "Device", "1");
    SetKey(dir, "dravel.ini", "UPS_01", "SNMPGetComm", "\"public\"");
  });
}

// The sample's two devices as the cabinets of one modular system on COM1,
// addresses 1 and 2, with the shutdown settings the editor shows; modular.ini
// names the system.
void JqwSystem(const TempProgramDir &dir) {
  const char *settings[][2] = {
      {"Type", "\"VARKO51201XX\""}, {"Port", "\"COM1\""},         {"SystemShutdown", "1"},
      {"SystemShutDelayAllow", "1"}, {"SystemShutLeadAllow", "0"}, {"SystemShutdownDelay", "7"},
      {"SystemShutdownLead", "10"},  {"UPSShutdown", "1"},         {"UPSShutdownDelay", "180"},
      {"UPSReboot", "1"}};
  for (const char *section : {"UPS_00", "UPS_01"})
    for (const auto &kv : settings) SetKey(dir, "dravel.ini", section, kv[0], kv[1]);
  SetKey(dir, "dravel.ini", "UPS_01", "Address", "2");
  SetKey(dir, "modular.ini", "Mod_00", "Name", "\"Modul Nord\"");
  SetKey(dir, "modular.ini", "Mod_00", "BPUIndex1", "1");
  SetKey(dir, "modular.ini", "Mod_00", "BPUIndex2", "2");
}

// A stored record no check would pass (lead 5 min, UPS-off after 65535 s):
// its editor confirmed unchanged keeps it.
TEST(TalquistUnchanged, StoredLeadShorterThanUpsOff) {
  LookedAtThenSavedKeepsEveryByte(
      [](const TempProgramDir &dir) { SetKey(dir, "dravel.ini", "UPS_00", "UPSShutdownDelay", "65535"); });
}

TEST(TalquistUnchanged, JqwSystemLeadTen) { LookedAtThenSavedKeepsEveryByte(JqwSystem); }

// Cabinets whose rules differ: the second has its computer rules off with
// UPS-off on, which the page cannot show; the first keeps its own rules.
TEST(TalquistUnchanged, JqwCabinetsRulesDiffer) {
  LookedAtThenSavedKeepsEveryByte([](const TempProgramDir &dir) {
    JqwSystem(dir);
    SetKey(dir, "dravel.ini", "UPS_01", "SystemShutdown", "0");
    SetKey(dir, "dravel.ini", "UPS_01", "SystemShutDelayAllow", "0");
    SetKey(dir, "dravel.ini", "UPS_01", "UPSShutdownDelay", "240");
  });
}

// One cabinet with its computer rules off and UPS-off on: the system's editor
// confirms it unchanged, and a new name is stored without touching the rules.
TEST(TalquistUnchanged, JqwUpsOffWithoutComputerRuleRenamed) {
  Program p;
  JqwSystem(p.dir);
  for (const char *section : {"UPS_00", "UPS_01"}) {
    SetKey(p.dir, "dravel.ini", section, "SystemShutdown", "0");
    SetKey(p.dir, "dravel.ini", section, "SystemShutDelayAllow", "0");
  }
  const std::string dravel = p.dir.Read("dravel.ini");
  p.Start();
  p.Click(p.ui->buttonMainConfig);
  p.window->buttonTabJqwSystemClicked();
  p.Click(p.Row(p.ui->listListJqwSystem, 0)->editButton());
  p.Click(p.ui->buttonConfigDeviceJqwSystemSave);
  ASSERT_EQ(p.Panel(), QString());
  EXPECT_FALSE(ConfigChanged());
  p.Click(p.Row(p.ui->listListJqwSystem, 0)->editButton());
  p.ui->lineEditJqwSystemName->setText(QString::fromUtf8("Modul Süd"));
  p.Click(p.ui->buttonConfigDeviceJqwSystemSave);
  ASSERT_EQ(p.Panel(), QString());
  p.Click(p.ui->buttonConfigReturn);
  p.SaveAndReload();
  EXPECT_EQ(p.dir.Read("dravel.ini"), dravel);
  EXPECT_STREQ(INI.Modular[0].Name, "Modul Süd");
}

// A value typed on the page on show reaches the working copy only through the
// page's return button: a window close before it asks all the same, and
// leaving then writes nothing.
TEST(TalquistUnchanged, WindowCloseAsksAboutTheFieldOnShow) {
  Program p;
  const auto before = ConfigFiles(p.dir);
  p.Start();
  p.Click(p.ui->buttonMainJobs);
  ASSERT_TRUE(p.ui->lineEditGenerationDelay->isEnabled());
  p.Type(p.ui->lineEditGenerationDelay, "9");
  ASSERT_FALSE(ConfigChanged());
  p.window->close();
  EXPECT_TRUE(p.window->isVisible());
  EXPECT_EQ(p.Panel().toStdString(), LangText(517));
  p.Click(p.ui->buttonConfirm);  // leaves without saving
  EXPECT_FALSE(p.window->isVisible());
  EXPECT_EQ(ConfigFiles(p.dir), before);
}

// A file changed on disk while the program is open (the e-mail port edited by
// hand): the save question names it, and cancelling leaves the hand edit.
TEST(TalquistUnchanged, FileChangedOnDiskMeanwhileSaveAsks) {
  Program p;
  p.Start();
  p.Click(p.ui->buttonMainJobs);
  p.Type(p.ui->lineEditGenerationDelay, "9");
  p.Click(p.ui->buttonJobsReturn);
  ASSERT_TRUE(ConfigChanged());
  p.Click(p.ui->buttonMainSave);
  EXPECT_FALSE(IniFileChangedOnDisk(nullptr, 0));  // nothing changed yet
  p.Click(p.ui->buttonAbort);
  SetKey(p.dir, "dravel.ini", "EmailConfig", "Port", "2525");
  const std::string edited = p.dir.Read("dravel.ini");
  p.Click(p.ui->buttonMainSave);
  char changed[32];
  ASSERT_TRUE(IniFileChangedOnDisk(changed, sizeof changed));
  EXPECT_STREQ(changed, "dravel.ini");
  char warning[512];
  ASSERT_TRUE(IniFileChangedWarning(600, warning, sizeof warning));
  EXPECT_NE(p.Panel().toStdString().find(warning), std::string::npos) << p.Panel().toStdString();
  p.Click(p.ui->buttonAbort);
  EXPECT_EQ(p.dir.Read("dravel.ini"), edited);
  // What a person sees, in English, German and Chinese.
  p.dir.CopyLanguage(2);
  p.dir.CopyLanguage(6);
  for (QAbstractButton *flag : {p.ui->buttonGreatBritain, p.ui->buttonGermany, p.ui->buttonChina}) {
    p.Click(p.ui->buttonMainLanguage);
    p.Click(flag);
    p.Click(p.ui->buttonLanguageReturn);
    p.Click(p.ui->buttonMainSave);
    ASSERT_TRUE(IniFileChangedWarning(600, warning, sizeof warning));
    EXPECT_NE(p.Panel().toStdString().find(warning), std::string::npos) << p.Panel().toStdString();
    SavePng(p.window.get(), ("save-file-changed-" + flag->objectName().toStdString().substr(6) + ".png").c_str());
    p.Click(p.ui->buttonAbort);
  }
}

// Every key of a device section but the named one, as the file holds them.
std::string SectionWithout(const std::string &text, const std::string &section, const std::string &key) {
  const size_t head = text.find("[" + section + "]\n");
  if (head == std::string::npos) return std::string();
  size_t end = text.find("\n[", head + 1);
  std::string body = text.substr(head, end == std::string::npos ? std::string::npos : end - head);
  const size_t at = body.find("\n" + key + "=");
  if (at != std::string::npos) body.erase(at + 1, body.find('\n', at + 1) - at);
  return body;
}

bool Polled(const SMDevice *s) { return s != nullptr && s->CS == 0 && s->LastAnswerTime != 0; }

// The sample's UPS-A (a model outside the editor's list, one of two devices
// on the line) renamed: saved, every other key of both devices as it was,
// and the daemon on the saved files polls both.
TEST(TalquistUnchanged, SampleNameEditedDaemonPollsBoth) {
  Program p;
  const unsigned short port = PrepareDaemonDir(p.dir, 71);
  const std::string before = p.dir.Read("dravel.ini");
  p.Start();
  p.Click(p.ui->buttonMainConfig);
  p.window->buttonTabUpsClicked();
  p.Click(p.Row(p.ui->listListUps, 0)->editButton());
  p.Type(p.ui->lineEditDeviceName, "UPS-North");
  p.Click(p.ui->buttonConfigDeviceSave);
  ASSERT_EQ(p.Panel(), QString());
  p.Click(p.ui->buttonConfigReturn);
  p.SaveAndReload();
  const std::string after = p.dir.Read("dravel.ini");
  EXPECT_NE(after.find("Name=\"UPS-North\""), std::string::npos);
  EXPECT_EQ(SectionWithout(after, "UPS_00", "Name"), SectionWithout(before, "UPS_00", "Name"));
  EXPECT_EQ(SectionWithout(after, "UPS_01", ""), SectionWithout(before, "UPS_01", ""));

  pid_t sim = StartLineSimulator(p.dir, UPSSIM_PATH, "1:ploxa0", "2:varko21");
  ASSERT_TRUE(WaitFor([&] { return p.dir.Read("sim.out").find("ready") != std::string::npos; }, 10000));
  pid_t daemon = StartDaemonProcess(p.dir, {});
  SegmentView view(port);
  const bool both = WaitFor([&] { return Polled(view.Slot(0)) && Polled(view.Slot(1)); }, 30000);
  SignalOnceCaught(daemon, SIGTERM);
  WaitExit(daemon, 15000);
  kill(sim, SIGTERM);
  WaitExit(sim, 5000);
  EXPECT_TRUE(both) << p.dir.Read("stdout.txt");
}

// The UPS-off delay: a new device switched to UPS-off is offered and stores
// 180 s; a stored 240 s stays through the switch going off and on; 0 with the
// switch on is refused with the field's message.
TEST(TalquistUnchanged, UpsOffDelayOfferedCoversAShutdown) {
  Program p;
  SetKey(p.dir, "dravel.ini", "UPS_00", "UPSShutdownDelay", "240");
  p.Start();
  p.Click(p.ui->buttonMainConfig);
  p.window->buttonTabUpsClicked();
  p.Click(p.ui->buttonConfigAdd);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageConfigDevice);
  const int slot = p.window->editIndex;
  p.ui->comboBoxPRTKCode->setCurrentIndex(0);
  p.ui->switchEnableDeviceShutdown->setChecked(true);
  EXPECT_EQ(p.ui->lineEditDelayDeviceShutdown->text(), "180");
  p.Type(p.ui->lineEditDelayDeviceShutdown, "0");
  p.Click(p.ui->buttonConfigDeviceSave);
  EXPECT_EQ(p.Panel().toStdString(), LangText(255));
  p.Click(p.ui->buttonConfirm);
  p.Type(p.ui->lineEditDelayDeviceShutdown, "180");
  p.Click(p.ui->buttonConfigDeviceSave);
  ASSERT_EQ(p.Panel(), QString());
  EXPECT_EQ(INI1.Ups[slot].UPSShutdown, 1);
  EXPECT_EQ(INI1.Ups[slot].UPSShutdownDelay, 180);

  p.Click(p.Row(p.ui->listListUps, 0)->editButton());
  EXPECT_EQ(p.ui->lineEditDelayDeviceShutdown->text(), "240");
  p.ui->switchEnableDeviceShutdown->setChecked(false);
  p.ui->switchEnableDeviceShutdown->setChecked(true);
  EXPECT_EQ(p.ui->lineEditDelayDeviceShutdown->text(), "240");
  p.Click(p.ui->buttonConfigDeviceSave);
  ASSERT_EQ(p.Panel(), QString());
  EXPECT_EQ(INI1.Ups[0].UPSShutdownDelay, 240);
  EXPECT_EQ(std::memcmp(&INI1.Ups[0], &INI.Ups[0], sizeof INI.Ups[0]), 0);
}

// What a person sees (TALQUIST_PNG_DIR=<dir>): UPS-A's stored model offered
// in the device editor and the refusal of a group event without a condition,
// in English, German and Chinese.
TEST(TalquistUnchanged, KeptValuesShown) {
  Program p;
  p.dir.CopyLanguage(2);
  p.dir.CopyLanguage(6);
  p.Start();
  for (QAbstractButton *flag : {p.ui->buttonGreatBritain, p.ui->buttonGermany, p.ui->buttonChina}) {
    const std::string lang = flag->objectName().toStdString().substr(6);
    p.Click(p.ui->buttonMainLanguage);
    p.Click(flag);
    ASSERT_EQ(p.Panel(), QString());
    p.Click(p.ui->buttonLanguageReturn);
    p.Click(p.ui->buttonMainConfig);
    p.window->buttonTabUpsClicked();
    p.Click(p.Row(p.ui->listListUps, 0)->editButton());
    EXPECT_EQ(p.ui->comboBoxPRTKCode->currentText(), "PLOXA 10kVA-01");
    SavePng(p.window.get(), ("device-stored-model-" + lang + ".png").c_str());
    p.Click(p.ui->buttonConfigDeviceSave);
    p.window->buttonTabParallelGroupClicked();
    p.Click(p.Row(p.ui->listListParallelGroup, 0)->jobsButton());
    p.Click(p.ui->buttonAddEventParallelGroup);
    p.Type(p.ui->lineEditMessageParallelGroup, "No rule");
    p.Click(p.ui->buttonEditEventParallelGroup);
    EXPECT_EQ(p.Panel().toStdString(), LangText(538));
    SavePng(p.window.get(), ("group-event-no-condition-" + lang + ".png").c_str());
    p.Click(p.ui->buttonConfirm);
    p.Click(p.ui->buttonConfigParallelJobsReturn);
    p.Click(p.ui->buttonConfirm);
    p.Click(p.ui->buttonConfigReturn);
    ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), kPageMain) << p.Panel().toStdString();
  }
}

// Names typed into the device editor are stored whole characters: the cut at
// the 20 bytes a name keeps never leaves half a character, whatever its width.
TEST(TalquistUnchanged, TypedNamesCutAtACharacter) {
  Program p;
  p.Start();
  p.Click(p.ui->buttonMainConfig);
  p.window->buttonTabUpsClicked();
  for (const TypedNameCut &c : kTypedNameCuts) {
    SCOPED_TRACE(c.stored);
    p.Click(p.Row(p.ui->listListUps, 1)->editButton());
    p.ui->lineEditDeviceName->setText(QString::fromUtf8(c.typed));
    p.Click(p.ui->buttonConfigDeviceSave);
    ASSERT_EQ(p.Panel(), QString());
    EXPECT_STREQ(INI1.Ups[1].Name, c.stored);
  }
}

}  // namespace

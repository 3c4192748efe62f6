// The configuration page and the device editor on a program directory with
// five devices: adding devices through the widgets and saving, the editor's
// refusals, and deleting a device with every reference renumbered in the
// saved files. Each scenario runs in its own process.

#include "form_fonts.h"
#include "ini/ini_image.h"
#include "ini/ini_reader.h"
#include "ini/ini_writer.h"
#include "itemlistcustom.h"
#include "lang.h"
#include "string_sum.h"
#include "mainwindow.h"
#include "talquist_core.h"
#include "testing/test_support.h"
#include "text_numbers.h"
#include "ui_itemlistcustom.h"
#include "ui_mainwindow.h"
#include "window_program.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// Fills one slot of the working copy as a remote device at 127.0.0.1. Connection 3 is the value
// the remote editor saves, and the device number is the slot plus one, so slot 4 gets 5. Fields
// not set here keep what the caller left, so the caller zeroes the table first. The plain strcpy
// calls need texts that fit their fields.
void Device(int slot, const char *name, const char *type) {
  UpsConfig &d = INI1.Ups[slot];
  std::strcpy(d.Name, name);
  std::strcpy(d.Type, type);
  d.Connection = 3;
  std::memset(d.Port, 0, sizeof d.Port);
  std::strcpy(d.IPAddress, "127.0.0.1");
  d.Device = static_cast<uint16_t>(slot + 1);
}

// Five remote devices (four UPS, one transfer switch in slot 4) with a named
// group, an unnamed group slot, a modular system, schedules and sensors that
// point at them, written by the real writer.
void WriteFiveDevices() {
  char name[] = "Talquist";
  char *argv[] = {name, nullptr};
  // The gtest ASSERT macros can only be used in a function returning void, so this setup is a
  // helper of its own and not the body of the constructor below.
  ASSERT_EQ(TalquistStartup(1, argv), kStartupOk);
  std::memset(INI1.Ups, 0, sizeof INI1.Ups);
  Device(0, "UPS-A", "PLOXA19601XX");
  Device(1, "UPS-B", "VARKO11201XX");
  Device(2, "UPS-C", "VARKO11201XX");
  Device(3, "UPS-D", "VARKO19601XX");
  Device(4, "Switch", "VARKO31201XX");
  std::memset(INI1.Groups, 0, sizeof INI1.Groups);
  std::strcpy(INI1.Groups[0].Name, "Pair");
  // Group members are device numbers counted from one, with 0 for an empty place: 1, 4 and 5 are
  // slots 0, 3 and 4. Slot 2 is left out on purpose, because membership of a named group blocks a
  // deletion.
  INI1.Groups[0].Members[0] = 1;
  INI1.Groups[0].Members[1] = 4;
  INI1.Groups[0].Members[2] = 5;
  INI1.Groups[1].Members[0] = 3;  // unnamed: no use of device 2
  std::memset(INI1.Modular, 0, sizeof INI1.Modular);
  std::strcpy(INI1.Modular[0].Name, "Row");
  // Counted from one like the group members, so 5 is the switch in slot 4.
  INI1.Modular[0].BPUIndex[0] = 5;
  std::memset(INI1.Schedules, 0, sizeof INI1.Schedules);
  // Schedules hold the slot itself, counted from zero: 2 is UPS-C and the 4 below is the switch.
  // The value after it is the action, where 0 marks an empty entry.
  INI1.Schedules[0] = ScheduleEntry{{}, 2000000000, 2, 1, 2, 0, 0};
  INI1.Schedules[1] = ScheduleEntry{{}, 2000000000, 4, 2, 2, 0, 0};
  std::memset(INI1.Sensors, 0, sizeof INI1.Sensors);
  std::strcpy(INI1.Sensors[0].Name, "At C");
  // Sensors also count slots from zero, unlike groups and modular systems. A renumbering has to
  // respect both ways of counting.
  INI1.Sensors[0].IndexUPS = 2;
  std::strcpy(INI1.Sensors[1].Name, "At Switch");
  INI1.Sensors[1].IndexUPS = 4;
  INI = INI1;
  ASSERT_EQ(SaveAllINI(), 0);
  // Ends the session opened above before the constructor calls Start(), so the two do not overlap.
  TalquistFinish();
}

// The window program on the five-device directory. The base class is constructed first, then the
// files are written, and Start() comes last; a start before the write would not find the five
// devices.
class Program : public WindowProgram {
 public:
  Program() {
    WriteFiveDevices();
    Start();
  }
  // Text of the message panel. The tests read an empty string as "no message", which is how they
  // tell an accepted save from a refused one.
  QString PanelText() const { return Panel(); }
  // Rows of a list: the record index each one carries.
  static std::vector<int> Rows(QListWidget *list) {
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
      rows.push_back(static_cast<itemListCustom *>(list->itemWidget(list->item(i)))->rowIndex);
    return rows;
  }
  // Finds a row by the record it stands for, not by its position: with records 0, 1, 2, 3 and 5
  // listed, record 5 sits at position 4. Returns nullptr when the record is not listed, so callers
  // that use the result directly must know it is there. Look the row up again after a change to
  // the list and do not keep the pointer.
  itemListCustom *Row(QListWidget *list, int record) {
    for (int i = 0; i < list->count(); ++i) {
      auto *row = static_cast<itemListCustom *>(list->itemWidget(list->item(i)));
      if (row->rowIndex == record) return row;
    }
    return nullptr;
  }
};

TEST(TalquistEditors, AddLocalAndRemoteDevicesThenSave) {
  Program p;
  p.Click(p.ui->buttonMainConfig);
  // The page numbers in these tests are 2 for the configuration lists, 3 for the device editor, 4
  // for the modular system, 7 for the sensor and 8 for the jobs.
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
  EXPECT_TRUE(p.window->tabUpsActive);
  // Slot 4 is missing because the switch is listed under its own tab, still with its record index
  // 4.
  EXPECT_EQ(Program::Rows(p.ui->listListUps), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(p.ui->transpButtonParallelGroupDisabled->isVisible());
  EXPECT_TRUE(p.ui->transpButtonJQWSystemDisabled->isVisible());
  p.Click(p.ui->tabConfigSts);
  EXPECT_EQ(Program::Rows(p.ui->listListSts), (std::vector<int>{4}));
  p.Click(p.ui->tabConfigUps);
  SavePng(p.window.get(), "config-ups.png");

  // A new device in slot 5 starts as TCP/IP; the user makes it local.
  p.Click(p.ui->buttonConfigAdd);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 3);
  // Slots 0 to 4 are taken, so the first free one is 5. The proposed name counts from one, hence
  // "UPS 06".
  EXPECT_EQ(p.window->editIndex, 5);
  EXPECT_EQ(p.ui->lineEditDeviceName->text(), "UPS 06");
  EXPECT_TRUE(p.ui->radioButtonRemote->isChecked());
  EXPECT_EQ(p.ui->lineEditIpAddressDevice->text(), "127.0.0.1");
  EXPECT_EQ(p.ui->lineEditAfterAcFailDevice->text(), "5");
  p.Click(p.ui->radioButtonLocal);
  EXPECT_EQ(p.ui->comboBoxSerialPortDevice->currentText(), "USB");
  EXPECT_TRUE(p.ui->lineEditIpAddressDevice->text().isEmpty());
  p.ui->comboBoxPRTKCode->setCurrentIndex(1);
  // The name is 10 bytes of ASCII, a line end and 11 letters of two bytes each in UTF-8, well over
  // the 20 bytes the field keeps. The saved name must lose the line end and be cut between
  // letters: 10 + 5 * 2 = 20.
  p.ui->lineEditDeviceName->setText(QStringLiteral("Serverraum\n") + QString(11, QChar(0xe4)));  // a pasted line end
  SavePng(p.window.get(), "device-editor.png");
  p.Click(p.ui->buttonConfigDeviceSave);
  ASSERT_EQ(p.PanelText(), QString());
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
  EXPECT_EQ(Program::Rows(p.ui->listListUps), (std::vector<int>{0, 1, 2, 3, 5}));

  // A remote device with a password and remote sensors.
  p.Click(p.ui->buttonConfigAdd);
  // The device just saved occupies slot 5 in the working copy already, before anything is written
  // to disk.
  EXPECT_EQ(p.window->editIndex, 6);
  p.ui->comboBoxPRTKCode->setCurrentIndex(0);
  p.Type(p.ui->lineEditIpAddressDevice, "10.0.0.9");
  // The largest number the 16-bit Device field can hold; the refusal test tries 65536.
  p.Type(p.ui->lineEditNumberDevice, "65535");
  p.Click(p.ui->switchPasswordDevice);
  ASSERT_TRUE(p.ui->frameCalloutRemotePassword->isVisible());
  p.Type(p.ui->lineEditNewPasswordCalloutDevice, "secret");
  // Differs only in the case of the last letter, so the comparison has to be case-sensitive. The
  // callout stays open after the refusal and the first field keeps its text, so only the second is
  // typed again.
  p.Type(p.ui->lineEditRetypePasswordCalloutDevice, "secreT");
  p.Click(p.ui->buttonPasswordCalloutDeviceOk);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(241));
  p.Click(p.ui->buttonConfirm);
  p.Type(p.ui->lineEditRetypePasswordCalloutDevice, "secret");
  p.Click(p.ui->buttonPasswordCalloutDeviceOk);
  EXPECT_FALSE(p.ui->frameCalloutRemotePassword->isVisible());
  p.Click(p.ui->switchRemoteSensorDevice);
  // This text informs and does not refuse: the switch stays on after it is confirmed, and the
  // saved record has HaveSensor set.
  EXPECT_EQ(p.PanelText().toStdString(), LangText(516));
  p.Click(p.ui->buttonConfirm);
  p.Click(p.ui->buttonConfigDeviceSave);
  ASSERT_EQ(p.PanelText(), QString());

  p.Click(p.ui->buttonConfigReturn);
  // Saving in the editor changed only the working copy. The checks below read INI after the round
  // trip through the files, so they cover writer and reader too.
  p.SaveAndReload();
  const UpsConfig &local = INI.Ups[5];
  EXPECT_EQ(local.Connection, 0);
  EXPECT_STREQ(local.Port, "USB");
  EXPECT_STREQ(local.Type, "VARKO19601XX");
  // A name keeps 20 bytes: the sixth two-byte letter would not fit whole.
  EXPECT_EQ(std::string(local.Name), (QStringLiteral("Serverraum") + QString(5, QChar(0xe4))).toStdString());
  EXPECT_EQ(local.SystemShutDelayAllow, 1);
  // The 5 was never typed: it is the delay the editor proposed for a new device.
  EXPECT_EQ(local.SystemShutdownDelay, 5);
  const UpsConfig &remote = INI.Ups[6];
  EXPECT_EQ(remote.Connection, 3);
  EXPECT_STREQ(remote.IPAddress, "10.0.0.9");
  EXPECT_EQ(remote.Device, 65535);
  // The stored value is the sum of the password, not its text.
  EXPECT_EQ(remote.Password, StringSum("secret"));
  EXPECT_EQ(remote.HaveSensor, 1);
  EXPECT_STREQ(INI.Ups[0].Name, "UPS-A");
}

TEST(TalquistEditors, DeviceEditorRefusesWithItsTexts) {
  Program p;
  p.Click(p.ui->buttonMainConfig);
  // Each case makes one change to an otherwise acceptable device and names the text expected for
  // it. The lambdas capture nothing, which lets them convert to plain function pointers and work
  // on the window passed in.
  struct Case {
    const char *what;
    void (*change)(Program &);
    int text;
  } cases[] = {
      {"empty name", [](Program &q) { q.ui->lineEditDeviceName->clear(); }, 248},
      {"quote", [](Program &q) { q.Type(q.ui->lineEditDeviceName, "a\"b"); }, kTextQuoteRefused},
      {"no model", [](Program &q) { q.ui->comboBoxPRTKCode->setCurrentIndex(-1); }, 249},
      {"no address", [](Program &q) { q.ui->lineEditIpAddressDevice->clear(); }, 251},
      {"device number 65536", [](Program &q) { q.Type(q.ui->lineEditNumberDevice, "65536"); }, 252},
      {"plox on USB", [](Program &q) { q.ui->comboBoxPRTKCode->setCurrentIndex(2); q.Click(q.ui->radioButtonLocal); }, 257},
      {"other port empty", [](Program &q) {
         q.Click(q.ui->radioButtonLocal);
         q.ui->comboBoxSerialPortDevice->setCurrentIndex(9);
         // Qt does not emit activated() when code sets the index, so the handler is called
         // directly, as it would run after a choice by the user.
         q.window->comboboxSerialPortChanged(9);
       }, 267},
      {"delay 65536", [](Program &q) { q.Type(q.ui->lineEditAfterAcFailDevice, "65536"); }, 253},
      {"lead", [](Program &q) {
         q.Click(q.ui->switchAutonomyDevice);
         q.Type(q.ui->lineEditAutonomyDevice, "2");
         q.Click(q.ui->switchEnableDeviceShutdown);
         q.Type(q.ui->lineEditDelayDeviceShutdown, "121");
       }, 258},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Every round must end with slot 5 still empty and the list page showing, or the next Add
    // would open another slot or none.
    p.Click(p.ui->buttonConfigAdd);
    ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 3);
    // Gives each case a chosen model first, so that the missing model is reported only where a
    // case takes it away.
    p.ui->comboBoxPRTKCode->setCurrentIndex(0);
    c.change(p);
    p.Click(p.ui->buttonConfigDeviceSave);
    EXPECT_EQ(p.PanelText().toStdString(), LangText(c.text));
    // A refusal can only be acknowledged. A visible abort button would make it a question.
    EXPECT_EQ(p.ui->buttonAbort->isVisible(), false);
    p.Click(p.ui->buttonConfirm);
    EXPECT_EQ(INI1.Ups[5].Name[0], '\0') << "stored despite refusal";
    p.Click(p.ui->buttonConfigDeviceReturn);  // discard question
    p.Click(p.ui->buttonConfirm);
    ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
  }
  // A seventeenth device has no slot.
  for (int slot = 5; slot < kMaxDevices; ++slot) std::strcpy(INI1.Ups[slot].Name, "full");
  // The names alone make the slots count as taken, so Add finds none free, reports it and stays on
  // the list page.
  p.Click(p.ui->buttonConfigAdd);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(244));
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
}

// Deleting slot 2 closes the gap: UPS-D moves from 3 to 2 and the switch from 4 to 3. References
// counted from zero go from 4 to 3, and those counted from one go from 4 to 3 and from 5 to 4.
// Schedules and sensors of the deleted device are removed and the later ones move up.
TEST(TalquistEditors, DeleteDeviceTwoRenumbersEveryReference) {
  Program p;
  p.Click(p.ui->buttonMainConfig);
  // Device 3 belongs to the named group: refused.
  p.Click(p.Row(p.ui->listListUps, 3)->cancelButton());
  EXPECT_EQ(p.PanelText().toStdString(), LangText(246));
  p.Click(p.ui->buttonConfirm);
  // Slot 2 is used only by the unnamed group, which does not count, so a question appears in place
  // of the refusal, and confirming it deletes the device.
  p.Click(p.Row(p.ui->listListUps, 2)->cancelButton());
  EXPECT_EQ(p.PanelText().toStdString(), LangText(247));
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(Program::Rows(p.ui->listListUps), (std::vector<int>{0, 1, 2}));

  p.Click(p.ui->buttonConfigReturn);
  p.SaveAndReload();
  EXPECT_STREQ(INI.Ups[2].Name, "UPS-D");
  EXPECT_STREQ(INI.Ups[3].Name, "Switch");
  // The last slot in use must be cleared after the move, or the switch would exist twice.
  EXPECT_EQ(INI.Ups[4].Name[0], '\0');
  EXPECT_EQ(INI.Groups[0].Members[0], 1);
  EXPECT_EQ(INI.Groups[0].Members[1], 3);
  EXPECT_EQ(INI.Groups[0].Members[2], 4);
  EXPECT_EQ(INI.Modular[0].BPUIndex[0], 4);
  EXPECT_EQ(INI.Schedules[0].Action, 2);  // the schedule of device 2 is gone
  EXPECT_EQ(INI.Schedules[0].UpsIndex, 3);
  EXPECT_EQ(INI.Schedules[1].Action, 0);
  EXPECT_STREQ(INI.Sensors[0].Name, "At Switch");  // the sensor of device 2 went with it
  EXPECT_EQ(INI.Sensors[0].IndexUPS, 3);
  EXPECT_EQ(INI.Sensors[1].Name[0], '\0');
}

// The modular-system and sensor tabs open their editors for a new record and
// for a row, refuse a full table with their texts, and show the saved record
// in their list.
TEST(TalquistEditors, RecordTabsOpenTheirEditors) {
  Program p;
  std::strcpy(INI1.Ups[3].Type, "VARKO5000000XX");  // a JQW cabinet unlocks the system tab
  p.Click(p.ui->buttonMainConfig);
  // The type was changed before the page was opened, and with it the cover over the system tab is
  // gone; with the five devices as written it is shown.
  ASSERT_FALSE(p.ui->transpButtonJQWSystemDisabled->isVisible());
  p.Click(p.ui->tabConfigJqwSystem);
  ASSERT_TRUE(p.window->tabJqwSystemActive);

  p.Click(p.ui->buttonConfigAdd);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 4);
  // Slot 0 holds "Row", so the new system gets record 1.
  EXPECT_EQ(p.window->editIndex, 1);
  EXPECT_TRUE(p.ui->tabConfigDeviceJqwSystem->isEnabled());
  p.Click(p.ui->buttonConfigDeviceJqwSystemReturn);
  p.Click(p.ui->buttonConfirm);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);

  p.Click(p.Row(p.ui->listListJqwSystem, 0)->editButton());
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 4);
  EXPECT_EQ(p.ui->lineEditJqwSystemName->text(), "Row");
  p.Type(p.ui->lineEditJqwSystemName, "Row East");
  p.ui->comboBoxJqwSystemCabinetA->setCurrentIndex(1);  // its stored cabinet is no JQW device
  p.Click(p.ui->buttonConfigDeviceJqwSystemSave);
  ASSERT_EQ(p.PanelText(), QString());
  // The row label is rich text with the name on its first line. Including the break in the
  // comparison makes sure the name ends there.
  EXPECT_TRUE(p.Row(p.ui->listListJqwSystem, 0)->ui->labelItemList->text().startsWith("Row East<br>"));
  SavePng(p.window.get(), "config-jqw-systems.png");

  for (int s = 1; s < kMaxModular; ++s) std::strcpy(INI1.Modular[s].Name, "full");
  p.Click(p.ui->buttonConfigAdd);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(440));
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);

  // Sensors: none of the devices carries one, then one does, then all 32 slots are named.
  p.Click(p.ui->tabConfigSensor);
  p.Click(p.ui->buttonConfigAdd);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(375));
  p.Click(p.ui->buttonConfirm);
  // Set directly in the working copy while the page is open: the next Add must look at the devices
  // afresh.
  INI1.Ups[0].HaveSensor = 1;
  p.Click(p.ui->buttonConfigAdd);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 7);
  // "At C" and "At Switch" fill slots 0 and 1.
  EXPECT_EQ(p.window->editIndex, 2);
  EXPECT_TRUE(p.ui->tabConfigDeviceSensor->isEnabled());
  p.Click(p.ui->buttonConfigSensorReturn);
  p.Click(p.ui->buttonConfirm);
  p.Click(p.Row(p.ui->listListSensor, 1)->editButton());
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 7);
  EXPECT_EQ(p.ui->lineEditSensorName->text(), "At Switch");
  p.Click(p.ui->buttonConfigSensorReturn);
  p.Click(p.ui->buttonConfirm);
  for (int s = 2; s < kMaxSensors; ++s) std::strcpy(INI1.Sensors[s].Name, "full");
  p.Click(p.ui->buttonConfigAdd);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(481));
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
}

// Click a row of a list where a person would.
void ClickRow(QListWidget *list, int row) {
  // Scrolling comes first because visualItemRect gives viewport coordinates, and a row out of view
  // would put the click outside the visible area. The viewport, not the list itself, receives the
  // mouse events of an item view.
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Types a value as a user would and ends with Return, on which a QLineEdit reports that editing is
// finished. Setting the text alone would not report that. The jobs page takes values over this
// way, without a save button of its own.
void Finish(QLineEdit *edit, const QString &text) {
  edit->clear();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST(TalquistEditors, JobsReachTheirFilesAndReset) {
  Program p;
  std::strcpy(INI1.Ups[4].Type, "VARKO41201XX");  // the switch becomes a multi-module device
  // Both seeds differ from the defaults, 1 for this log flag and 0 for the delay below, so each
  // reset leaves a visible trace.
  INI1.JobsKZD[5].Log = 0;
  INI1.Jobs[1].LocalMessageDelay = 99;
  // The copy is taken after the seeds, so a comparison with it shows only what the page changed.
  const auto before = std::make_unique<IniStructure>(INI1);
  p.Click(p.ui->buttonMainJobs);
  ASSERT_EQ(p.ui->rotatestackedWidget->currentIndex(), 8);
  ASSERT_EQ(p.ui->comboBoxTypeDevice->count(), 2);
  EXPECT_EQ(p.ui->comboBoxTypeDevice->itemText(1).toStdString(), LangText(396));
  EXPECT_TRUE(p.ui->buttonDefaultAll->isHidden());

  // No family chosen: a reset reaches nothing.
  p.window->buttonDefaultAllClicked();
  // The reset button is hidden at this point, so its handler was called directly. Confirming must
  // still leave the whole working copy byte for byte as it was.
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(std::memcmp(before.get(), &INI1, sizeof INI1), 0);

  // The multi-module family: reset all, then a program with a delay on event 0.
  p.ui->comboBoxTypeDevice->setCurrentIndex(1);
  p.window->comboBoxTypeDeviceChanged(1);
  ASSERT_EQ(p.ui->listWidgetEvent->count(), 36);
  ClickRow(p.ui->listWidgetEvent, 5);
  p.Click(p.ui->buttonDefaultAll);
  EXPECT_EQ(p.PanelText().toStdString(), LangText(284));
  p.Click(p.ui->buttonConfirm);
  EXPECT_EQ(INI1.JobsKZD[5].Log, 1);
  ClickRow(p.ui->listWidgetEvent, 0);
  p.Click(p.ui->switchExecuteFile);
  EXPECT_TRUE(p.ui->frameCalloutExecuteFile->isVisible());
  Finish(p.ui->lineEditDelayExecuteFile, "45");
  // 70000 does not fit 16 bits and is refused; the 45 accepted before it must survive, as the
  // check of the saved file shows.
  Finish(p.ui->lineEditDelayExecuteFile, "70000");
  EXPECT_EQ(p.PanelText().toStdString(), LangText(kTextOutOfRange));
  p.Click(p.ui->buttonConfirm);
  Finish(p.ui->lineEditCalloutExecuteFile, "/usr/local/bin/notify");
  SavePng(p.window.get(), "jobs.png");

  // The UPS family: a local-message delay on event 0; event 1 changed, then reset alone.
  p.ui->comboBoxTypeDevice->setCurrentIndex(0);
  p.window->comboBoxTypeDeviceChanged(0);
  ClickRow(p.ui->listWidgetEvent, 0);
  // A click toggles the switch, so it is clicked only when off; otherwise an event already enabled
  // would be turned off.
  if (!p.ui->switchLocalMessage->isChecked()) p.Click(p.ui->switchLocalMessage);
  Finish(p.ui->lineEditDelayLocalMessage, "12");
  ClickRow(p.ui->listWidgetEvent, 1);
  EXPECT_FALSE(p.ui->lineEditIntervalLocalMessage->isEnabled());  // odd event: no repeat
  p.Click(p.ui->buttonDefaultOne);
  p.Click(p.ui->buttonConfirm);
  // The seeded 99 is back to its default, while the 12 typed for event 0 has to outlast this reset
  // and is checked after the reload.
  EXPECT_EQ(INI1.Jobs[1].LocalMessageDelay, 0);

  p.Click(p.ui->buttonJobsReturn);
  p.SaveAndReload();
  EXPECT_EQ(INI.JobsKZD[0].Execute, 1);
  EXPECT_EQ(INI.JobsKZD[0].ExecuteDelay, 45);
  EXPECT_STREQ(INI.JobsKZD[0].File, "/usr/local/bin/notify");
  EXPECT_EQ(INI.JobsKZD[5].Log, 1);
  EXPECT_EQ(INI.Jobs[0].LocalMessage, 1);
  EXPECT_EQ(INI.Jobs[0].LocalMessageDelay, 12);
  // Only the local-message delay of this event was edited, so its neighbour must still have the
  // value from the copy.
  EXPECT_EQ(INI.Jobs[0].ExecuteDelay, before->Jobs[0].ExecuteDelay);
  EXPECT_EQ(INI.Jobs[1].LocalMessageDelay, 0);
  // The two families the page did not offer must come through both the resets and the file round
  // trip unchanged.
  EXPECT_EQ(std::memcmp(INI.JobsSTS, before->JobsSTS, sizeof INI.JobsSTS), 0);
  EXPECT_EQ(std::memcmp(INI.JobsJQW, before->JobsJQW, sizeof INI.JobsJQW), 0);
}

}  // namespace

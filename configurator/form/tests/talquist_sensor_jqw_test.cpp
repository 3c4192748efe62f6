// The sensor and modular system editor pages in the window: what the user
// types and picks reaches the working copy through the page, and a refusal
// shows its notice. One scenario per process (the program's globals load once).

#include "form_fonts.h"
#include "lang.h"
#include "mainwindow.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"
#include "window_program.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "bounded_text.h"

namespace {

// Devices of our own: 0 a sensor carrier, 1 and 2 modular cabinets.
void ThreeDevices() {
  // The two tests read Sensors[0] and Modular[0] after saving, so both tables start empty to make
  // slot 0 the one a new record takes.
  std::memset(INI1.Ups, 0, sizeof INI1.Ups);
  std::memset(INI1.Sensors, 0, sizeof INI1.Sensors);
  std::memset(INI1.Modular, 0, sizeof INI1.Modular);
  const char *names[] = {"Rack", "Cab A", "Cab B"};
  const char *types[] = {"VARKO1000000XX", "VARKO5000000XX", "VARKO5000000XX"};
  for (int d = 0; d < 3; ++d) {
    StoreField(INI1.Ups[d].Name, sizeof INI1.Ups[d].Name, names[d]);
    StoreField(INI1.Ups[d].Type, sizeof INI1.Ups[d].Type, types[d]);
  }
  // The flag is set on device 0 alone, which is why the sensor page offers a single device.
  INI1.Ups[0].HaveSensor = 1;
}

class Program : public WindowProgram {
 public:
  Program() { Start(ThreeDevices); }
  // This name hides the base class's Type, so the call to the QString version has to be qualified.
  void Type(QLineEdit *edit, const char *text) { WindowProgram::Type(edit, QString::fromUtf8(text)); }
};

// A humidity sensor: the refused humidity leaves the temperatures shown with a
// comma, the corrected save stores them.
TEST(TalquistEditorPages, SensorSavedThroughThePage) {
  Program p;
  // 255 asks for a new record, and the page proposes a name for it; a slot number opens the stored
  // one, as the second test does at its end.
  ASSERT_EQ(p.window->openSensorEditor(255), 0);
  // Showing the page by hand gives the later check for index 2 its meaning: the accepted save has
  // to leave this page.
  p.ui->rotatestackedWidget->setCurrentIndex(7);
  EXPECT_EQ(p.ui->lineEditSensorName->text(), "Sensor 01");
  EXPECT_EQ(p.ui->comboBoxSensorDeviceName->count(), 1);

  // Saving before a type is picked is refused, and the notice has to be confirmed before the test
  // goes on.
  p.Click(p.ui->buttonConfigSensorSave);
  EXPECT_EQ(p.Panel().toStdString(), LangText(248));
  p.Click(p.ui->buttonConfirm);

  p.Pick(p.ui->comboBoxSensorType, 1);
  EXPECT_TRUE(p.ui->lineEditSensorHumUpThreshold->isEnabled());
  EXPECT_FALSE(p.ui->switchOutputUpsAlarm->isEnabled());
  p.ui->comboBoxSensorDeviceName->setCurrentIndex(0);
  p.ui->spinBoxSensorIndex->setValue(3);
  p.Type(p.ui->lineEditSensorTempUpThreshold, "25.5");
  p.Type(p.ui->lineEditSensorTempDownThreshold, "-5");
  // Both temperatures are valid, so 120 is the only value left to refuse.
  p.Type(p.ui->lineEditSensorHumUpThreshold, "120");
  p.Click(p.ui->buttonConfigSensorSave);
  EXPECT_EQ(p.Panel().toStdString(), LangText(380));
  EXPECT_EQ(p.ui->lineEditSensorTempUpThreshold->text(), "25.5");
  EXPECT_EQ(p.ui->lineEditSensorTempDownThreshold->text(), "-5.0");
  // A refused save must leave the working copy alone; the empty name shows that slot 0 is still
  // free.
  EXPECT_EQ(INI1.Sensors[0].Name[0], '\0');
  SavePng(p.window.get(), "sensor_refused.png");
  p.Click(p.ui->buttonConfirm);

  // Only the humidities are typed again, so the temperatures are stored from the text the refusal
  // left in the fields.
  p.Type(p.ui->lineEditSensorHumUpThreshold, "80");
  p.Type(p.ui->lineEditSensorHumDownThreshold, "20");
  p.Click(p.ui->buttonConfigSensorSave);
  EXPECT_EQ(p.Panel(), QString());
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
  const SensorConfig &s = INI1.Sensors[0];
  EXPECT_STREQ(s.Name, "Sensor 01");
  EXPECT_EQ(s.SensorType, 1);
  EXPECT_EQ(s.IndexUPS, 0);
  EXPECT_EQ(s.IndexSensor, 3);
  // Temperatures are stored in tenths of a degree, shifted up by 20 degrees: (25.5 + 20) * 10 =
  // 455 and (-5 + 20) * 10 = 150. Humidities are stored as typed.
  EXPECT_EQ(s.TempThrUp, 455);
  EXPECT_EQ(s.TempThrDown, 150);
  EXPECT_EQ(s.HumThrUp, 80);
  EXPECT_EQ(s.HumThrDown, 20);
}

// Two cabinets picked (A left empty), the rules copied into both.
TEST(TalquistEditorPages, JqwSystemSavedThroughThePage) {
  Program p;
  ASSERT_EQ(p.window->openJqwSystemEditor(255), 0);
  p.ui->rotatestackedWidget->setCurrentIndex(4);
  EXPECT_EQ(p.ui->lineEditJqwSystemName->text(), "JQW System 01");
  EXPECT_EQ(p.ui->comboBoxJqwSystemCabinetB->count(), 3);  // the empty entry and two cabinets
  EXPECT_EQ(p.ui->lineEditAfterAcFailJqwSystem->text(), "5");
  EXPECT_TRUE(p.ui->switchEnableJqwShutdown->isEnabled());
  // The delay stays locked until its switch is on, so the switch is set before the delay is typed.
  EXPECT_FALSE(p.ui->lineEditDelayJqwShutdown->isEnabled());

  p.Click(p.ui->buttonConfigDeviceJqwSystemSave);
  EXPECT_EQ(p.Panel().toStdString(), LangText(438));
  p.Click(p.ui->buttonConfirm);

  // Entry 0 is the empty one, so entry 1 is Cab A and entry 2 is Cab B.
  p.Pick(p.ui->comboBoxJqwSystemCabinetB, 1);
  p.Pick(p.ui->comboBoxJqwSystemCabinetC, 2);
  p.ui->switchAutonomyJqwSystem->setChecked(true);
  EXPECT_TRUE(p.ui->lineEditAutonomyJqwSystem->isEnabled());
  p.Type(p.ui->lineEditAutonomyJqwSystem, "12");
  p.ui->switchEnableJqwShutdown->setChecked(true);
  p.Type(p.ui->lineEditDelayJqwShutdown, "90");
  SavePng(p.window.get(), "jqw_system.png");
  p.Click(p.ui->buttonConfigDeviceJqwSystemSave);
  EXPECT_EQ(p.Panel(), QString());
  EXPECT_EQ(p.ui->rotatestackedWidget->currentIndex(), 2);
  EXPECT_STREQ(INI1.Modular[0].Name, "JQW System 01");
  // Each place holds the device index plus one, with 0 for an empty place: Cab A is device 1 and
  // gives 2, Cab B is device 2 and gives 3.
  const uint16_t expected[4] = {0, 2, 3, 0};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(INI1.Modular[0].BPUIndex[c], expected[c]);
  // The shutdown rules live in the device records, not in the system's, so both cabinets must
  // carry the same values.
  for (int d : {1, 2}) {
    EXPECT_EQ(INI1.Ups[d].SystemShutdownLead, 12);
    EXPECT_EQ(INI1.Ups[d].UPSShutdown, 1);
    EXPECT_EQ(INI1.Ups[d].UPSShutdownDelay, 90);
  }

  // Opened again, the page shows the stored composition.
  ASSERT_EQ(p.window->openJqwSystemEditor(0), 0);
  EXPECT_EQ(p.ui->comboBoxJqwSystemCabinetC->currentText(), "Cab B");
  // Empty places add no child to the tree, so two cabinets give two.
  EXPECT_EQ(p.ui->treeJqwSystemConfiguration->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(p.ui->lineEditAutonomyJqwSystem->text(), "12");
}

}  // namespace

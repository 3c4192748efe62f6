// The sensor editor page: the window shows what the core decides and hands the
// page's entries back to it; the device combo keeps each entry's slot.
#include "mainwindow.h"

#include "pending_action.h"
#include "return_button.h"
#include "sensor_editor.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>

// Fills the page for the sensor at index and returns 0, or returns OpenSensor's non-zero result.
// In that case editIndex and the sensor fields keep their values, though the device list has
// already been rebuilt.
int MainWindow::openSensorEditor(int index) {
  // Taken before OpenSensor is handed INI1, so the snapshot precedes whatever the editor does to
  // the working copy.
  TakeUndoSnapshot();
  ui->comboBoxSensorDeviceName->clear();
  for (const DevicePick &d : SensorDevices(INI1))
    ui->comboBoxSensorDeviceName->addItem(QString::fromStdString(d.name), d.slot);
  SensorOpening o;
  int result = OpenSensor(INI1, index, &o);
  if (result != 0) return result;
  // Set before the type row moves, because fillSensorThresholds() looks up the thresholds by
  // editIndex.
  editIndex = o.editIndex;
  ui->lineEditSensorName->setText(QString::fromStdString(o.name));
  ui->comboBoxSensorType->setCurrentIndex(o.type);
  ui->comboBoxSensorDeviceName->setCurrentIndex(o.deviceRow);
  ui->spinBoxSensorIndex->setValue(o.input);
  // Called explicitly because a combo box signals only a change of row: opening a second sensor of
  // the same type would otherwise leave the first one's thresholds on show.
  fillSensorThresholds();
  return 0;
}

// Shows the thresholds of the sensor at editIndex as they apply to the type now selected, and
// enables the groups that type uses. Without a selected type only the two temperature fields are
// filled.
void MainWindow::fillSensorThresholds() {
  int type = ui->comboBoxSensorType->currentIndex();
  SensorThresholdView v = SensorThresholds(INI1, editIndex, type);
  ui->lineEditSensorTempUpThreshold->setText(QString::fromStdString(v.tempUp));
  ui->lineEditSensorTempDownThreshold->setText(QString::fromStdString(v.tempDown));
  if (type < 0) return;
  QWidget *humidity[] = {ui->groupBoxSensorHumidityThreshold, ui->labelSensorHumUpThreshold,
                         ui->labelSensorHumDownThreshold, ui->lineEditSensorHumUpThreshold,
                         ui->lineEditSensorHumDownThreshold};
  for (QWidget *w : humidity) w->setEnabled(v.humidityEnabled);
  ui->lineEditSensorHumUpThreshold->setText(QString::fromStdString(v.humUp));
  ui->lineEditSensorHumDownThreshold->setText(QString::fromStdString(v.humDown));
  QWidget *digital[] = {ui->groupBoxSensorDigitalInput, ui->radioButtonNormallyOpen,
                        ui->radioButtonNormallyClose, ui->groupBoxSensorDigitalOutput,
                        ui->switchOutputUpsAlarm, ui->labelOutputUpsAlarm,
                        ui->switchOutputSensorAlarm, ui->labelOutputSensorAlarm};
  for (QWidget *w : digital) w->setEnabled(v.digitalEnabled);
  // For a type without digital input the two contact buttons keep their last state and are merely
  // disabled.
  if (v.digitalEnabled) {
    (v.normallyOpen ? ui->radioButtonNormallyOpen : ui->radioButtonNormallyClose)->setChecked(true);
  }
  ui->switchOutputUpsAlarm->setChecked(v.outputUps);
  ui->switchOutputSensorAlarm->setChecked(v.outputSensor);
}

void MainWindow::comboBoxSensorTypeChanged(int) { fillSensorThresholds(); }

// Reads the fields whether or not they are enabled; the type goes along so that the core can tell
// which ones count. storeOpenEditor() uses the same entries.
SensorEntries MainWindow::sensorEntries() const {
  SensorEntries e;
  e.name = ui->lineEditSensorName->text().toStdString();
  e.type = ui->comboBoxSensorType->currentIndex();
  QVariant slot = ui->comboBoxSensorDeviceName->currentData();
  // The slot comes from the row's data, not the row number, and -1 stands for no device picked.
  e.deviceSlot = slot.isValid() ? slot.toInt() : -1;
  e.input = ui->spinBoxSensorIndex->value();
  e.tempUp = ui->lineEditSensorTempUpThreshold->text().toStdString();
  e.tempDown = ui->lineEditSensorTempDownThreshold->text().toStdString();
  e.humUp = ui->lineEditSensorHumUpThreshold->text().toStdString();
  e.humDown = ui->lineEditSensorHumDownThreshold->text().toStdString();
  e.normallyOpen = ui->radioButtonNormallyOpen->isChecked();
  e.outputUps = ui->switchOutputUpsAlarm->isChecked();
  e.outputSensor = ui->switchOutputSensorAlarm->isChecked();
  return e;
}

// The temperatures are written back before the refusal is looked at, so a refused save shows them
// in checked form too. A refusal keeps the page open; success rebuilds the list and returns to the
// configuration page.
void MainWindow::buttonConfigSensorSaveClicked() {
  SensorSaveResult r = SaveSensor(INI1, editIndex, sensorEntries());
  // Once read, the temperatures show as they are checked and stored.
  if (!r.tempUpShown.empty()) {
    ui->lineEditSensorTempUpThreshold->setText(QString::fromStdString(r.tempUpShown));
    ui->lineEditSensorTempDownThreshold->setText(QString::fromStdString(r.tempDownShown));
  }
  if (r.text != 0) {
    showPanel(ShowNotice(pendingAction, r.text));
    return;
  }
  refreshSensorList();
  ui->rotatestackedWidget->setCurrentIndex(kPageConfig);
}

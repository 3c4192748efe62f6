// The device editor: the page composed for a device family, the connection
// kinds, the shutdown rules with their group lock, the password callout and
// the save through the core's checks.
#include "device_editor.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "mainwindow.h"
#include "pending_action.h"
#include "return_button.h"
#include "string_sum.h"
#include "talquist_core.h"
#include "ui_mainwindow.h"

#include <cstring>

namespace {

// Both constants are row numbers of the serial port combo, so the order of that combo's rows must
// agree with them.
constexpr int kPortUsb = 8;
constexpr int kPortOther = 9;

// Text typed into an edit, cleaned of line ends and control characters.
std::string Typed(const QLineEdit *edit) { return CleanTypedText(edit->text().toUtf8().toStdString()); }

// The length is bounded by the array size, so a field filled to its last byte with no terminator
// is still read within its bounds.
template <size_t N>
QString Stored(const char (&field)[N]) { return QString::fromUtf8(field, static_cast<int>(strnlen(field, N))); }

void Enable(std::initializer_list<QWidget *> widgets, bool on) {
  for (QWidget *w : widgets) w->setEnabled(on);
}

// Off and empty: the edit is disabled and loses its text.
void OffAndEmpty(std::initializer_list<QLineEdit *> edits, bool on) {
  for (QLineEdit *e : edits) {
    e->setEnabled(on);
    // deviceEntries reads an edit whether it is enabled or not, so text left in a disabled edit
    // would still reach the save.
    if (!on) e->clear();
  }
}

}  // namespace

// Prepares the whole page for family 0 (UPS), 1 (JQW) or 2 (STS) and returns 0, or returns 1 for a
// bad argument or when no slot is free. The caller changes pages only on 0. It also sets
// fillingDeviceEditor beforehand; this method clears the flag on success only, so after a 1 the
// caller must clear it.
int MainWindow::openDeviceEditor(int family, int index) {
  if (family < 0 || family > 2) return 1;
  if (index != kNewRecord && (index < 0 || index >= kMaxDevices)) return 1;
  TakeUndoSnapshot();
  ui->comboBoxPRTKCode->clear();
  for (int i = 0; i < DeviceModelCount(family); ++i) ui->comboBoxPRTKCode->addItem(DeviceModel(family, i));
  // A UPS starts with no model chosen, which deviceEntries reports as an empty model; the other
  // families start on their first model.
  ui->comboBoxPRTKCode->setCurrentIndex(family == 0 ? -1 : 0);
  ui->comboBoxTypeSTS->setVisible(family == 2);
  // A JQW has neither the local nor the SNMP frame, which leaves it the remote connection; only a
  // UPS has all three kinds and the shutdown boxes.
  ui->frameLocalDevice->setVisible(family != 1);
  ui->frameSNMPDevice->setVisible(family == 0);
  ui->groupBoxSystemShutdownDevice->setVisible(family == 0);
  ui->groupBoxDeviceShutdown->setVisible(family == 0);
  QAbstractButton *const icons[] = {ui->tabConfigDeviceUps, ui->tabConfigDeviceJqw, ui->tabConfigDeviceSts};
  for (int i = 0; i < 3; ++i) {
    icons[i]->setVisible(i == family);
    icons[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  if (index == kNewRecord) {
    const int slot = FirstFreeDeviceSlot(INI1);
    // The refusal comes before editIndex is touched, so the index still names the previous record.
    if (slot < 0) return 1;
    editIndex = slot;
    static const char *const kNames[] = {"UPS", "JQW", "STS"};
    // Slots count from 0 and names from 1: a UPS in slot 0 is offered as "UPS 01", an STS in slot
    // 11 as "STS 12".
    ui->lineEditDeviceName->setText(QString::asprintf("%s %02u", kNames[family], unsigned(slot + 1)));
    if (family == 2) ui->comboBoxTypeSTS->setCurrentIndex(0);
    ui->lineEditSerialNumber->clear();
    // Only a UPS or STS in the first slot starts as a local device on the USB row. Any other new
    // record starts as device 1 of a remote daemon on this same machine.
    if (family == 1 || slot != 0) {
      ui->radioButtonRemote->setChecked(true);
      // This has to come before the fields are filled: it enables the edits of the chosen kind and
      // empties those of the other kinds.
      updateConnectionFields();
      ui->lineEditIpAddressDevice->setText(QStringLiteral("127.0.0.1"));
      ui->lineEditNumberDevice->setText(QStringLiteral("1"));
      ui->switchPasswordDevice->setChecked(false);
      ui->switchRemoteSensorDevice->setChecked(false);
    } else {
      ui->radioButtonLocal->setChecked(true);
      updateConnectionFields();
      ui->comboBoxSerialPortDevice->setCurrentIndex(kPortUsb);
      ui->lineEditSerialPortDevice->hide();
    }
    // Every family starts from the new record's rules: hidden on the cabinet
    // and transfer-switch pages, they must not carry the last record's state.
    ui->switchDelayAfterAcFailDevice->setChecked(true);
    ui->switchAutonomyDevice->setChecked(false);
    ui->switchEnableDeviceShutdown->setChecked(false);
    // kNewRecord stands for no stored slot, so the fields get the offered defaults: 5 for the
    // delay that is switched on, and empty edits for the two rules that are off.
    for (int which = 0; which < 3; ++which) updateShutdownFields(which, kNewRecord);
    // A new record has nothing to compare with, so the save gets a null pointer in place of the
    // shown entries.
    deviceShown.reset();
  } else {
    fillDeviceEditor(family, index);
    // What the page shows now: the save stores only what the user changes.
    deviceShown = std::make_shared<DeviceEntries>(deviceEntries());
  }
  // Cleared only after the last switch is set, because switchRemoteSensorDeviceToggle uses the
  // flag to keep its notice away while the page is being filled.
  fillingDeviceEditor = false;
  return 0;
}

// Shows the stored record in slot index. The connection kind is set first and its fields after it,
// and the shutdown rules come last because a group may lock them.
void MainWindow::fillDeviceEditor(int family, int index) {
  editIndex = index;
  const UpsConfig &d = INI1.Ups[index];
  ui->lineEditDeviceName->setText(Stored(d.Name));
  // Works on a copy, so the record in INI1 keeps its type. A '4' as sixth character is shown as
  // '3', and on the STS page the second combo carries the difference: row 1 for '4', row 0
  // otherwise.
  char type[sizeof d.Type];
  std::memcpy(type, d.Type, sizeof type);
  const bool kzd = type[5] == '4';
  if (kzd) type[5] = '3';
  const QString model = Stored(type);
  if (OfferStoredModel(d.Type, sizeof d.Type, model.toUtf8().toStdString(), family))
    ui->comboBoxPRTKCode->addItem(model);
  // findText gives -1 for a model that is not in the list, which leaves the combo without a
  // choice; hence a stored model may have to be added first.
  ui->comboBoxPRTKCode->setCurrentIndex(ui->comboBoxPRTKCode->findText(model, Qt::MatchExactly));
  ui->lineEditSerialNumber->setText(Stored(d.Serial));
  if (family == 2) ui->comboBoxTypeSTS->setCurrentIndex(kzd ? 1 : 0);
  switch (d.Connection) {
    case kKindRemote:
      // While this is false, switchPasswordDeviceToggle does nothing. Otherwise setting the switch
      // below could open the callout, or switching it off could zero the sum.
      passwordSwitchLive = false;
      ui->radioButtonRemote->setChecked(true);
      updateConnectionFields();
      ui->lineEditIpAddressDevice->setText(Stored(d.IPAddress));
      ui->lineEditNumberDevice->setText(QString::number(d.Device));
      devicePasswordSum = d.Password;
      ui->switchPasswordDevice->setChecked(d.Password != 0);
      // Both switches are set after updateConnectionFields, which turns them off.
      ui->switchRemoteSensorDevice->setChecked(d.HaveSensor != 0);
      passwordSwitchLive = true;
      break;
    case kKindSnmp:
      ui->radioButtonSNMPDevice->setChecked(true);
      updateConnectionFields();
      // An SNMP record keeps its address in Port, the field that holds the port name of a local
      // device; IPAddress is used for the remote kind.
      ui->lineEditIpAddressSNMPDevice->setText(Stored(d.Port));
      ui->lineEditNumberSNMPDevice->setText(QString::number(d.Device));
      ui->lineEditGetCommunityDevice->setText(Stored(d.SNMPGetComm));
      ui->lineEditSetCommunityDevice->setText(Stored(d.SNMPSetComm));
      break;
    case kKindLocal: {
      ui->radioButtonLocal->setChecked(true);
      updateConnectionFields();
      // MatchFixedString ignores case, so a stored "com1" selects a row "COM1". The result is -1
      // when no row matches.
      const int found = ui->comboBoxSerialPortDevice->findText(Stored(d.Port), Qt::MatchFixedString);
      // "OTHER..." is a choice, not a port: a stored port of that name is a free name.
      if (found < 0 || found == kPortOther) {
        ui->lineEditSerialPortDevice->setText(Stored(d.Port));
        ui->lineEditSerialPortDevice->show();
        ui->comboBoxSerialPortDevice->setCurrentIndex(kPortOther);
      } else {
        ui->lineEditSerialPortDevice->hide();
        ui->comboBoxSerialPortDevice->setCurrentIndex(found);
      }
      break;
    }
    default: {
      // A kind this editor does not offer: no button checked until the user picks one.
      QButtonGroup *group = ui->radioButtonLocal->group();
      const bool exclusive = group && group->exclusive();
      // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
      // loop and then put back as it was. With no button checked, deviceEntries reports kKindNone.
      if (group) group->setExclusive(false);
      for (QRadioButton *b : {ui->radioButtonLocal, ui->radioButtonRemote, ui->radioButtonSNMPDevice})
        b->setChecked(false);
      if (group) group->setExclusive(exclusive);
      break;
    }
  }
  // A result of 1 means no group holds the rules. On 0 the lock has already switched off and
  // emptied them, and showing the stored values here would undo that.
  if (updateGroupShutdownLock(index) == 1) {
    ui->switchDelayAfterAcFailDevice->setChecked(d.SystemShutDelayAllow != 0);
    ui->switchAutonomyDevice->setChecked(d.SystemShutLeadAllow != 0);
    ui->switchEnableDeviceShutdown->setChecked(d.UPSShutdown != 0);
    // Runs after all three switches are set, since each call also looks at the first two to decide
    // whether the UPS-off rule is available.
    for (int which = 0; which < 3; ++which) updateShutdownFields(which, index);
  }
}

// Fits the fields to the checked radio button: the chosen kind's fields are enabled, the others
// are disabled and lose their contents. Switching from remote to SNMP and back therefore leaves
// the address empty.
void MainWindow::updateConnectionFields() {
  const bool local = ui->radioButtonLocal->isChecked();
  const bool remote = !local && ui->radioButtonRemote->isChecked();
  // SNMP is what remains when neither of the other two is checked, so the page also counts as SNMP
  // when no button is checked.
  const bool snmp = !local && !remote;
  Enable({ui->labelSerialPortDevice, ui->comboBoxSerialPortDevice}, local);
  if (!local) {
    // With no row selected, deviceEntries reports an empty port and portOther as false.
    ui->comboBoxSerialPortDevice->setCurrentIndex(-1);
    ui->lineEditSerialPortDevice->hide();
  }
  Enable({ui->labelIpAddressDevice, ui->labelNumberDevice}, remote);
  OffAndEmpty({ui->lineEditIpAddressDevice, ui->lineEditNumberDevice}, remote);
  // Both switches go off on every change of kind: the password sum and the
  // sensor flag belong to one remote daemon.
  ui->switchPasswordDevice->setChecked(false);
  ui->switchRemoteSensorDevice->setChecked(false);
  Enable({ui->switchPasswordDevice, ui->switchRemoteSensorDevice}, remote);
  Enable({ui->labelIpAddressSNMPDevice, ui->labelNumberSNMPDevice, ui->labelGetCommunityDevice,
          ui->labelSetCommunityDevice},
         snmp);
  OffAndEmpty({ui->lineEditIpAddressSNMPDevice, ui->lineEditNumberSNMPDevice, ui->lineEditGetCommunityDevice,
               ui->lineEditSetCommunityDevice},
              snmp);
}

void MainWindow::radiobuttonLocalClicked() {
  updateConnectionFields();
  // Leaving the local kind deselected the port, so a click on it starts again from the USB row.
  ui->comboBoxSerialPortDevice->setCurrentIndex(kPortUsb);
}
void MainWindow::radiobuttonRemoteClicked() {
  updateConnectionFields();
  // From here on, turning the password switch on opens the callout.
  passwordSwitchLive = true;
}
void MainWindow::radiobuttonSNMPClicked() { updateConnectionFields(); }
void MainWindow::comboboxSerialPortChanged(int) {
  ui->lineEditSerialPortDevice->setVisible(ui->comboBoxSerialPortDevice->currentIndex() == kPortOther);
}

// Refreshes the edit of one rule: 0 is the delay after AC failure, 1 the autonomy, 2 the UPS
// shutdown. The number comes from the record in slot, not from the edit, so switching a rule off
// and on again brings back the stored value and drops what was typed.
void MainWindow::updateShutdownFields(int which, int slot) {
  struct Rule {
    QAbstractButton *sw;
    QLineEdit *edit;
    quint16 UpsConfig::*value;
  };
  const Rule rules[] = {
      {ui->switchDelayAfterAcFailDevice, ui->lineEditAfterAcFailDevice, &UpsConfig::SystemShutdownDelay},
      {ui->switchAutonomyDevice, ui->lineEditAutonomyDevice, &UpsConfig::SystemShutdownLead},
      {ui->switchEnableDeviceShutdown, ui->lineEditDelayDeviceShutdown, &UpsConfig::UPSShutdownDelay},
  };
  if (which >= 0 && which < 3) {
    const Rule &rule = rules[which];
    // A slot with an empty name is free, so the numbers in it are not offered as stored values.
    const bool used = slot >= 0 && slot < kMaxDevices && INI1.Ups[slot].Name[0] != '\0';
    rule.edit->setEnabled(rule.sw->isChecked());
    // A new record's UPS-off delay, and a stored 0 that would send nothing,
    // are offered as the delay that covers a shutdown.
    const int offered = which == 2 ? kNewUpsOffDelay : 5;
    // A stored 0 is shown as 0 for rules 0 and 1; for rule 2 it is replaced by kNewUpsOffDelay.
    const int stored = used ? INI1.Ups[slot].*rule.value : 0;
    if (rule.sw->isChecked())
      rule.edit->setText(QString::number(used && (stored != 0 || which != 2) ? stored : offered));
    else
      rule.edit->clear();
  }
  // The UPS may be switched off only along with a computer shutdown, so rule 2 needs rule 0 or
  // rule 1 to be on. This is worked out on each call, whichever rule changed.
  const bool computerRule = ui->switchDelayAfterAcFailDevice->isChecked() || ui->switchAutonomyDevice->isChecked();
  Enable({ui->groupBoxDeviceShutdown, ui->switchEnableDeviceShutdown}, computerRule);
  if (!computerRule) {
    Enable({ui->labelEnableDeviceShutdown, ui->lineEditDelayDeviceShutdown}, false);
    ui->lineEditDelayDeviceShutdown->clear();
  }
}

// The three slots ignore the signal's argument and read the switch itself. For a new record
// editIndex is a free slot, so the defaults are offered.
void MainWindow::switchDelayAfterAcFailToggle(bool) { updateShutdownFields(0, editIndex); }
void MainWindow::switchAutonomyDeviceToggle(bool) { updateShutdownFields(1, editIndex); }
void MainWindow::switchEnableShutdownDeviceToggle(bool) { updateShutdownFields(2, editIndex); }

// Returns 1 when the rules may be edited and 0 when a group locks them. The page then shows the
// rules as off, whatever the record stores.
int MainWindow::updateGroupShutdownLock(int slot) {
  if (!GroupLocksShutdown(INI1, slot)) return 1;
  ui->switchDelayAfterAcFailDevice->setChecked(false);
  ui->switchAutonomyDevice->setChecked(false);
  ui->switchEnableDeviceShutdown->setChecked(false);
  // Disabling follows the switches, because a toggle slot running updateShutdownFields may enable
  // some of these widgets again.
  Enable({ui->groupBoxSystemShutdownDevice, ui->switchDelayAfterAcFailDevice, ui->switchAutonomyDevice,
          ui->labelDelayAfterAcFailDevice, ui->labelAutonomyDevice, ui->groupBoxDeviceShutdown,
          ui->switchEnableDeviceShutdown, ui->labelEnableDeviceShutdown, ui->labelDelayDeviceShutdown},
         false);
  OffAndEmpty({ui->lineEditAfterAcFailDevice, ui->lineEditAutonomyDevice, ui->lineEditDelayDeviceShutdown}, false);
  return 0;
}

void MainWindow::showPasswordCallout(bool on) {
  ui->widgetBackgroundDisable->setVisible(on);
  ui->frameCalloutRemotePassword->setVisible(on);
  // Raising also brings the callout back to the front after a mismatch has put it under the
  // message panel.
  if (on) ui->frameCalloutRemotePassword->raise();
}

void MainWindow::switchPasswordDeviceToggle(bool) {
  if (!passwordSwitchLive) return;
  if (ui->switchPasswordDevice->isChecked())
    showPasswordCallout(true);
  else
    devicePasswordSum = 0;
}

// Two empty edits mean no password, and different texts are refused; one empty edit beside a
// filled one counts as different. Equal texts are kept only as their sum.
void MainWindow::buttonPasswordCalloutDeviceOkClicked() {
  const QByteArray first = ui->lineEditNewPasswordCalloutDevice->text().toUtf8();
  const QByteArray second = ui->lineEditRetypePasswordCalloutDevice->text().toUtf8();
  if (first.isEmpty() && second.isEmpty()) {
    devicePasswordSum = 0;
    ui->switchPasswordDevice->setChecked(false);
  } else if (first != second) {
    // The callout stays open for another try, so it must go beneath the panel or it could cover
    // the message.
    ui->frameCalloutRemotePassword->stackUnder(ui->widgetMessageError);
    showPanel(ShowNotice(pendingAction, 241));
    return;
  } else {
    devicePasswordSum = StringSum(first.constData());
    // A sum of 0 stands for no password throughout the editor, so a text that happens to add up to
    // 0 turns the switch off as well.
    if (devicePasswordSum == 0) ui->switchPasswordDevice->setChecked(false);
  }
  showPasswordCallout(false);
}

// Closes without reading the edits: a sum set earlier stays in force, and the switch goes back off
// if there was none.
void MainWindow::buttonPasswordCalloutDeviceClicked() {
  if (devicePasswordSum == 0) ui->switchPasswordDevice->setChecked(false);
  showPasswordCallout(false);
}

void MainWindow::buttonPasswordCalloutDeviceWasteClicked() {
  devicePasswordSum = 0;
  ui->switchPasswordDevice->setChecked(false);
  showPasswordCallout(false);
}

void MainWindow::switchRemoteSensorDeviceToggle(bool) {
  if (ui->switchRemoteSensorDevice->isChecked() && !fillingDeviceEditor) showPanel(ShowNotice(pendingAction, 516));
}

// Reads the page into plain values. The same reading serves as the baseline after filling and as
// the input of the save, so a field the user leaves alone compares equal in both.
DeviceEntries MainWindow::deviceEntries() const {
  DeviceEntries e;
  e.editIndex = editIndex;
  e.name = Typed(ui->lineEditDeviceName);
  if (ui->comboBoxPRTKCode->currentIndex() >= 0) e.model = ui->comboBoxPRTKCode->currentText().toUtf8().toStdString();
  e.kzd = ui->comboBoxTypeSTS->isVisible() && ui->comboBoxTypeSTS->currentIndex() == 1;
  e.serial = Typed(ui->lineEditSerialNumber);
  e.kind = ui->radioButtonLocal->isChecked()    ? kKindLocal
           : ui->radioButtonRemote->isChecked() ? kKindRemote
           : ui->radioButtonSNMPDevice->isChecked() ? kKindSnmp
                                                    : kKindNone;
  // The combo's text is taken even on the "OTHER..." row; portOther tells that the name to use is
  // the one in portFree.
  if (ui->comboBoxSerialPortDevice->currentIndex() >= 0)
    e.port = ui->comboBoxSerialPortDevice->currentText().toUtf8().toStdString();
  e.portOther = ui->comboBoxSerialPortDevice->currentIndex() == kPortOther;
  e.portFree = Typed(ui->lineEditSerialPortDevice);
  e.address = Typed(ui->lineEditIpAddressDevice);
  e.number = Typed(ui->lineEditNumberDevice);
  e.snmpAddress = Typed(ui->lineEditIpAddressSNMPDevice);
  e.snmpNumber = Typed(ui->lineEditNumberSNMPDevice);
  e.getCommunity = Typed(ui->lineEditGetCommunityDevice);
  e.setCommunity = Typed(ui->lineEditSetCommunityDevice);
  e.remoteSensor = ui->switchRemoteSensorDevice->isChecked();
  // The password has no edit on this page, so its sum comes from the member that the callout and
  // the filling keep up to date.
  e.passwordSum = devicePasswordSum;
  e.delayOn = ui->switchDelayAfterAcFailDevice->isChecked();
  e.delay = Typed(ui->lineEditAfterAcFailDevice);
  e.autonomyOn = ui->switchAutonomyDevice->isChecked();
  e.autonomy = Typed(ui->lineEditAutonomyDevice);
  e.upsOffOn = ui->switchEnableDeviceShutdown->isChecked();
  e.upsOffDelay = Typed(ui->lineEditDelayDeviceShutdown);
  return e;
}

void MainWindow::buttonConfigDeviceSaveClicked() {
  // A nonzero result is the number of the text to show. The page then stays open with the entries
  // as typed, so the user can correct them and save again.
  if (const int refusal = StoreDeviceEntries(INI1, deviceEntries(), deviceShown.get())) {
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  // The tab flags still name the list the editor was opened from, and editListItem opens this
  // editor for the three device tabs only, so the last branch is the STS list.
  if (tabUpsActive)
    refreshUpsList();
  else if (tabJqwActive)
    refreshJqwList();
  else
    refreshStsList();
  ui->rotatestackedWidget->setCurrentIndex(kPageConfig);
}

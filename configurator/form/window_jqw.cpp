// The modular system editor page: cabinet combos that keep each entry's device
// slot, the three shutdown rules, and the save through the core.
#include "mainwindow.h"

#include "jqw_editor.h"
#include "pending_action.h"
#include "return_button.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "ui_mainwindow.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

// The position in out is the cabinet number: openJqwSystemEditor pairs it with cabinetRow and
// jqwPageEntries with cabinetSlot, so reordering these lines would swap cabinets on both load and
// save.
QComboBox *const *CabinetCombos(Ui_MainWindow *ui, QComboBox *out[kJqwCabinets]) {
  out[0] = ui->comboBoxJqwSystemCabinetA;
  out[1] = ui->comboBoxJqwSystemCabinetB;
  out[2] = ui->comboBoxJqwSystemCabinetC;
  out[3] = ui->comboBoxJqwSystemCabinetD;
  return out;
}

}  // namespace

// The list row and the device slot are separate numbers. A device with slot 7 that comes second in
// the list sits at row 2 and carries 7 as item data, which is what jqwPageEntries reads back. The
// empty first row carries no data.
void MainWindow::fillJqwDeviceCombo(QComboBox *combo) {
  combo->clear();
  combo->addItem(QString());
  for (const DevicePick &d : JqwCabinetDevices(INI1))
    combo->addItem(QString::fromStdString(d.name), d.slot);
}

int MainWindow::openJqwSystemEditor(int index) {
  TakeUndoSnapshot();
  QComboBox *combos[kJqwCabinets];
  CabinetCombos(ui, combos);
  for (QComboBox *c : combos) {
    fillJqwDeviceCombo(c);
    // Qt selects the first item added to an empty combo, so the selection is taken off again here.
    c->setCurrentIndex(-1);
  }
  JqwOpening o;
  // On failure editIndex keeps its old value, but the combos are already refilled with nothing
  // selected.
  if (OpenJqwSystem(INI1, index, &o) != 0) return 1;
  // Must be reset before the switches are set below: a hold left from the record shown earlier
  // would tick UPS-off again as soon as a computer rule came on. editIndex is set early too,
  // because the toggle slots read it.
  jqwUpsOffHeld = false;
  editIndex = o.editIndex;
  // Row 0 of each combo is the empty entry.
  for (int c = 0; c < kJqwCabinets; ++c)
    combos[c]->setCurrentIndex(o.cabinetRow[c] < 0 ? -1 : o.cabinetRow[c] + 1);
  ui->switchDelayAfterAcFailJqwSystem->setChecked(o.rule[kRuleDelay]);
  ui->switchAutonomyJqwSystem->setChecked(o.rule[kRuleAutonomy]);
  ui->switchEnableJqwShutdown->setChecked(o.rule[kRuleUpsOff]);
  // Run for each rule, so that a switch whose state did not change still gets this record's text
  // instead of the previous one's.
  for (int w = kRuleDelay; w <= kRuleUpsOff; ++w) updateJqwSystemFields(w, editIndex);
  // A stored UPS-off the page cannot show (no computer rule on) is held as
  // the record has it, not as whatever the page held before.
  jqwUpsOffHeld = o.rule[kRuleUpsOff] && !JqwUpsOffAvailable(o.rule[kRuleDelay], o.rule[kRuleAutonomy]);
  // Asked for as if the rule were ticked, since the switch itself may have been unticked by the
  // page.
  jqwUpsOffHeldText = QString::fromStdString(JqwRuleField(INI1, editIndex, kRuleUpsOff, true).text);
  ui->lineEditJqwSystemName->setText(QString::fromStdString(o.name));
  fillJqwSystemTree(editIndex);
  // Taken last, because jqwPageEntries reads the name, the combos and the held UPS-off set above.
  // A new system starts from default entries instead.
  jqwShown = index == kNewJqwSystem ? JqwEntries() : jqwPageEntries();
  return 0;
}

void MainWindow::fillJqwSystemTree(int slot) {
  QTreeWidget *tree = ui->treeJqwSystemConfiguration;
  tree->clear();
  std::vector<std::string> lines = JqwSystemTree(INI1, slot);
  if (lines.empty()) return;
  auto *top = new QTreeWidgetItem(tree, QStringList(QString::fromStdString(lines[0])));
  for (size_t i = 1; i < lines.size(); ++i)
    new QTreeWidgetItem(top, QStringList(QString::fromStdString(lines[i])));
  tree->expandAll();
}

void MainWindow::updateJqwSystemFields(int which, int slot) {
  struct Rule {
    SimpleSlideSwitch *sw;
    QLineEdit *edit;
  } rules[] = {{ui->switchDelayAfterAcFailJqwSystem, ui->lineEditAfterAcFailJqwSystem},
               {ui->switchAutonomyJqwSystem, ui->lineEditAutonomyJqwSystem},
               {ui->switchEnableJqwShutdown, ui->lineEditDelayJqwShutdown}};
  // The table above is indexed by the rule constants, so its rows must keep their order. Another
  // value of which skips the field but still updates the UPS-off group.
  if (which >= kRuleDelay && which <= kRuleUpsOff) {
    JqwField f = JqwRuleField(INI1, slot, which, rules[which].sw->isChecked());
    rules[which].edit->setEnabled(f.enabled);
    rules[which].edit->setText(QString::fromStdString(f.text));
  }
  bool open = JqwUpsOffAvailable(ui->switchDelayAfterAcFailJqwSystem->isChecked(),
                                 ui->switchAutonomyJqwSystem->isChecked());
  ui->groupBoxJqwSystemShutdown->setEnabled(open);
  ui->switchEnableJqwShutdown->setEnabled(open);
  if (!open) {
    // Unticked by the page, not by the user: held for when a rule comes back.
    if (ui->switchEnableJqwShutdown->isChecked()) {
      jqwUpsOffHeld = true;
      // Copied before the switch is unticked and the edit cleared, as both steps can replace the
      // text.
      jqwUpsOffHeldText = ui->lineEditDelayJqwShutdown->text();
    }
    ui->labelEnableJqwShutdown->setEnabled(false);
    ui->lineEditDelayJqwShutdown->setEnabled(false);
    ui->switchEnableJqwShutdown->setChecked(false);
    ui->lineEditDelayJqwShutdown->clear();
  } else if (jqwUpsOffHeld) {
    // Cleared first because ticking the switch re-enters this function through its toggle slot.
    jqwUpsOffHeld = false;
    ui->switchEnableJqwShutdown->setChecked(true);  // its toggle slot enables the delay edit
    // Set after the tick, whose nested call fills the edit from INI1. If 90 was typed and the only
    // computer rule is unticked and ticked again, 90 returns.
    ui->lineEditDelayJqwShutdown->setText(jqwUpsOffHeldText);
  }
}

// The slots ignore their argument: the update reads the switches themselves.
void MainWindow::switchDelayAfterAcFailJqwSystemToggle(bool) { updateJqwSystemFields(kRuleDelay, editIndex); }
void MainWindow::switchAutonomyJqwSystemToggle(bool) { updateJqwSystemFields(kRuleAutonomy, editIndex); }
void MainWindow::switchEnableJqwShutdownToggle(bool) { updateJqwSystemFields(kRuleUpsOff, editIndex); }

void MainWindow::comboboxJqwSystemCabinetAChanged(int) { fillJqwSystemTree(editIndex); }
void MainWindow::comboboxJqwSystemCabinetBChanged(int) { fillJqwSystemTree(editIndex); }
void MainWindow::comboboxJqwSystemCabinetCChanged(int) { fillJqwSystemTree(editIndex); }
void MainWindow::comboboxJqwSystemCabinetDChanged(int) { fillJqwSystemTree(editIndex); }

JqwEntries MainWindow::jqwPageEntries() const {
  JqwEntries e;
  e.name = ui->lineEditJqwSystemName->text().toStdString();
  QComboBox *combos[kJqwCabinets];
  CabinetCombos(ui, combos);
  for (int c = 0; c < kJqwCabinets; ++c) {
    QVariant slot = combos[c]->currentData();
    // Without the validity check an entry with no data would convert to 0 and pass for slot 0; -1
    // means no device.
    e.cabinetSlot[c] = combos[c]->currentIndex() > 0 && slot.isValid() ? slot.toInt() : -1;
  }
  const SimpleSlideSwitch *switches[] = {ui->switchDelayAfterAcFailJqwSystem, ui->switchAutonomyJqwSystem,
                                         ui->switchEnableJqwShutdown};
  const QLineEdit *edits[] = {ui->lineEditAfterAcFailJqwSystem, ui->lineEditAutonomyJqwSystem,
                              ui->lineEditDelayJqwShutdown};
  for (int w = kRuleDelay; w <= kRuleUpsOff; ++w) {
    e.rule[w] = switches[w]->isChecked();
    e.ruleText[w] = edits[w]->text().toStdString();
  }
  // While held, the switch is off and its edit empty, so the rule and its text come from the hold
  // and upsOffByPage marks them. Otherwise a save would lose the user's UPS-off.
  if (jqwUpsOffHeld) {
    e.upsOffByPage = true;
    e.rule[kRuleUpsOff] = true;
    e.ruleText[kRuleUpsOff] = jqwUpsOffHeldText.toStdString();
  }
  return e;
}

void MainWindow::buttonConfigDeviceJqwSystemSaveClicked() {
  int text = SaveJqwSystem(INI1, editIndex, jqwPageEntries(), &jqwShown);
  // A refusal leaves the page open with its entries as typed; only a successful save refreshes the
  // list and leaves the page.
  if (text != 0) {
    showPanel(ShowNotice(pendingAction, text));
    return;
  }
  refreshJqwSystemList();
  ui->rotatestackedWidget->setCurrentIndex(kPageConfig);
}

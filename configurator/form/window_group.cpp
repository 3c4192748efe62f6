// The parallel group editor page: member rows whose combos keep each entry's
// device slot, the three shutdown rules, the summary tree and the save, all
// decided by the core.
#include "mainwindow.h"

#include "group_editor.h"
#include "pending_action.h"
#include "return_button.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "ui_mainwindow.h"

#include <QComboBox>
#include <QIcon>
#include <QTreeWidget>

namespace {

const char kAddIcon[] = ":/images/talquist/add_light grey.png";
const char kRemoveIcon[] = ":/images/talquist/waste_lightgrey2.png";

// Widgets of one member row, borrowed from the form; row r is UPS r + 1 on the page.
struct MemberRow {
  QAbstractButton *button;
  QLabel *label;
  QComboBox *combo;
};

void MemberRows(Ui_MainWindow *ui, MemberRow out[kGroupRows]) {
  const MemberRow rows[kGroupRows] = {
      {ui->buttonAddUps1ParallelGroup, ui->labelAddUps1ParallelGroup, ui->comboBoxUps1ParallelGroup},
      {ui->buttonAddUps2ParallelGroup, ui->labelAddUps2ParallelGroup, ui->comboBoxUps2ParallelGroup},
      {ui->buttonAddUps3ParallelGroup, ui->labelAddUps3ParallelGroup, ui->comboBoxUps3ParallelGroup},
      {ui->buttonAddUps4ParallelGroup, ui->labelAddUps4ParallelGroup, ui->comboBoxUps4ParallelGroup},
      {ui->buttonAddUps5ParallelGroup, ui->labelAddUps5ParallelGroup, ui->comboBoxUps5ParallelGroup},
      {ui->buttonAddUps6ParallelGroup, ui->labelAddUps6ParallelGroup, ui->comboBoxUps6ParallelGroup},
      {ui->buttonAddUps7ParallelGroup, ui->labelAddUps7ParallelGroup, ui->comboBoxUps7ParallelGroup},
      {ui->buttonAddUps8ParallelGroup, ui->labelAddUps8ParallelGroup, ui->comboBoxUps8ParallelGroup},
  };
  for (int r = 0; r < kGroupRows; ++r) out[r] = rows[r];
}

struct RuleWidgets {
  SimpleSlideSwitch *sw;
  QLineEdit *edit;
};

// The rule constants are the array indexes, so the three must stay within 0 to 2, and the loops
// below need on-battery first and UPS-off last.
void GroupRules(Ui_MainWindow *ui, RuleWidgets out[3]) {
  out[kGroupRuleOnBattery] = {ui->switchOnBatteryParallelGroup, ui->lineEditDelayOnBatteryParallelGroup};
  out[kGroupRuleRuntime] = {ui->switchAutonomyParallelGroup, ui->lineEditThresholdAutonomyParallelGroup};
  out[kGroupRuleUpsOff] = {ui->switchUpsShutdownParallelGroup, ui->lineEditDelayUpsShutdownParallelGroup};
}

// The core wants the device slot from the item data, not the combo row: with devices in slots 0
// and 3, the second entry is row 1 but yields 3. Without a selection the result is -1.
int ComboSlot(const QComboBox *combo) {
  const QVariant slot = combo->currentData();
  return combo->currentIndex() >= 0 && slot.isValid() ? slot.toInt() : -1;
}

}  // namespace

// Blanks the page first, then fills it from what OpenGroup decoded. Returns 1 if the core refuses
// the group, with the rows already blanked and editIndex unchanged, and 0 once the page is filled.
int MainWindow::openParallelGroupEditor(int index) {
  TakeUndoSnapshot();
  MemberRow rows[kGroupRows];
  MemberRows(ui, rows);
  for (int r = 0; r < kGroupRows; ++r) {
    fillParallelUpsCombo(rows[r].combo);
    // Qt selects the first entry added to an empty combo, so the selection has to be taken back
    // after filling.
    rows[r].combo->setCurrentIndex(-1);
    rows[r].button->hide();
    rows[r].combo->setVisible(r == 0);
    rows[r].label->setVisible(r == 0);
  }
  ui->comboBoxRedundancyLevel->setCurrentIndex(-1);
  GroupOpening o;
  if (OpenGroup(INI1, index, &o) != 0) return 1;
  editIndex = o.editIndex;
  for (int r = 0; r < kGroupRows; ++r) {
    if (!o.rowShown[r]) continue;
    // deviceRow is a position in the combo's list, not a device slot.
    rows[r].combo->setCurrentIndex(o.deviceRow[r]);
    rows[r].combo->show();
    rows[r].label->show();
  }
  ui->comboBoxRedundancyLevel->setCurrentIndex(o.level);
  RuleWidgets rules[3];
  GroupRules(ui, rules);
  // A hold left from the group edited before would otherwise tick this group's UPS-off in
  // updateParallelGroupFields.
  groupUpsOffHeld = false;
  // Two passes, because updateParallelGroupFields judges UPS-off by the other two switches as
  // well; they must show this group before the first call.
  for (int rule = kGroupRuleOnBattery; rule <= kGroupRuleUpsOff; ++rule) rules[rule].sw->setChecked(o.rule[rule]);
  for (int rule = kGroupRuleOnBattery; rule <= kGroupRuleUpsOff; ++rule) updateParallelGroupFields(rule, editIndex);
  // A stored UPS-off the page cannot show is held as the record has it.
  groupUpsOffHeld =
      o.rule[kGroupRuleUpsOff] && !GroupUpsOffAvailable(o.rule[kGroupRuleOnBattery], o.rule[kGroupRuleRuntime]);
  // Asked for as if the rule were on, since the switch and the edit may just have been cleared by
  // the update above.
  groupUpsOffHeldText = QString::fromStdString(GroupRuleField(INI1, editIndex, kGroupRuleUpsOff, true).text);
  ui->lineEditParallelGroupName->setText(QString::fromStdString(o.name));
  fillParallelGroupTree(editIndex);
  return 0;
}

// The combos are filled with the same list in the same order, which is why memberRowClicked can
// move a member between rows by its combo index alone.
void MainWindow::fillParallelUpsCombo(QComboBox *combo) {
  combo->clear();
  for (const DevicePick &d : GroupMemberDevices(INI1)) combo->addItem(QString::fromStdString(d.name), d.slot);
}

void MainWindow::fillParallelGroupTree(int slot) {
  QTreeWidget *tree = ui->treeParallelGroupConfiguration;
  tree->clear();
  const std::vector<std::string> lines = GroupTree(INI1, slot);
  if (lines.empty()) return;
  // The first line becomes the heading and the rest its children; the tree owns the items.
  auto *top = new QTreeWidgetItem(tree, QStringList(QString::fromStdString(lines[0])));
  for (size_t i = 1; i < lines.size(); ++i) new QTreeWidgetItem(top, QStringList(QString::fromStdString(lines[i])));
  tree->expandAll();
}

// The pick is stored at once; a refused one leaves the row's member as it was.
bool MainWindow::syncParallelUpsCombos(QComboBox *combo, QWidget *label, int row) {
  // The result tells the caller about a refusal: true means the pick was turned down and the row
  // emptied, false that the core has taken it.
  const int refusal = PickGroupMember(INI1, editIndex, row, ComboSlot(combo), memberCheckArmed);
  if (refusal == 0) return false;
  showPanel(ShowNotice(pendingAction, refusal));
  combo->setCurrentIndex(-1);
  // Row 1 stays on show: the editor always offers a first member.
  if (row > 0) {
    combo->hide();
    label->hide();
  }
  return true;
}

// After an accepted pick the row's button turns into a remove button and the next row's button
// appears as add. Picking in row 2, for example, offers row 3; the last row has no successor to
// offer.
void MainWindow::pickParallelMember(int row) {
  MemberRow rows[kGroupRows];
  MemberRows(ui, rows);
  // Clearing a combo is not a pick. This return lets the code here set an index of -1 without
  // sending the core a member.
  if (rows[row].combo->currentIndex() < 0) return;
  if (syncParallelUpsCombos(rows[row].combo, rows[row].label, row)) return;
  rows[row].button->setIcon(QIcon(kRemoveIcon));
  if (row + 1 < kGroupRows) {
    rows[row + 1].button->setIcon(QIcon(kAddIcon));
    rows[row + 1].button->show();
  }
  // Row 0's button is hidden while the row is empty; later rows got theirs when the row above was
  // filled.
  if (row == 0) rows[0].button->show();
}

// What a row button does follows from its combo's selection, not its picture.
void MainWindow::memberRowClicked(int row) {
  MemberRow rows[kGroupRows];
  MemberRows(ui, rows);
  // An empty row means add: the row is revealed and the choice is left to its combo. A filled row
  // means remove, handled below.
  if (rows[row].combo->currentIndex() < 0) {
    if (row > 0) {
      rows[row].combo->show();
      rows[row].label->show();
    }
    memberCheckArmed = true;
    return;
  }
  // Dropped before the combos move, so that a pick set off by the moves does not reach the core
  // with the check armed.
  memberCheckArmed = false;
  int last = row;
  // Closes the gap from below. With rows 0 to 3 shown and row 1 removed, row 1 takes row 2's
  // member, row 2 takes row 3's, and last ends at 3. isHidden asks for the row's own state,
  // whether or not the page is on screen.
  while (last + 1 < kGroupRows && !rows[last + 1].combo->isHidden()) {
    rows[last].combo->setCurrentIndex(rows[last + 1].combo->currentIndex());
    ++last;
  }
  // The core gets both ends of the shifted range, so the record can follow what the combos did.
  RemoveGroupMember(INI1, editIndex, row, last);
  rows[last].combo->setCurrentIndex(-1);
  // Just the first row was in use: it stays visible but empty, with no buttons, as in a newly
  // opened empty group.
  if (last == 0) {
    rows[0].button->hide();
    rows[1].button->hide();
    return;
  }
  rows[last].combo->hide();
  rows[last].label->hide();
  // The emptied row keeps its button as the one add button, so the one after it must go.
  rows[last].button->setIcon(QIcon(kAddIcon));
  if (last + 1 < kGroupRows) rows[last + 1].button->hide();
}

// Refreshes one rule's edit, then decides whether UPS-off may be used beside the other two. If
// not, its tick and text are held and put back once it may: ticked with 60 typed, it is cleared,
// and later returns ticked with 60.
void MainWindow::updateParallelGroupFields(int rule, int slot) {
  RuleWidgets rules[3];
  GroupRules(ui, rules);
  if (rule >= kGroupRuleOnBattery && rule <= kGroupRuleUpsOff) {
    const GroupRuleView f = GroupRuleField(INI1, slot, rule, rules[rule].sw->isChecked());
    rules[rule].edit->setEnabled(f.enabled);
    rules[rule].edit->setText(QString::fromStdString(f.text));
  }
  // The captions follow the rule, so a switched-on rule never looks inactive.
  if (GroupUpsOffAvailable(rules[kGroupRuleOnBattery].sw->isChecked(), rules[kGroupRuleRuntime].sw->isChecked())) {
    if (groupUpsOffHeld) {  // the page unticked it, the user did not: shown again
      // Cleared before the switch is ticked, because the tick can lead back here through the
      // toggle slot.
      groupUpsOffHeld = false;
      ui->switchUpsShutdownParallelGroup->setChecked(true);
      // Set after the tick, whose toggle may fill the edit from the working copy.
      ui->lineEditDelayUpsShutdownParallelGroup->setText(groupUpsOffHeldText);
    }
    ui->switchUpsShutdownParallelGroup->setEnabled(true);
    ui->labelUpsShutdownParallelGroup->setEnabled(true);
    ui->labelDelayUpsShutdownParallelGroup->setEnabled(ui->switchUpsShutdownParallelGroup->isChecked());
    return;
  }
  // Tick and text must be saved before the lines below wipe them. A repeated call finds the switch
  // off and leaves the hold as it is.
  if (ui->switchUpsShutdownParallelGroup->isChecked()) {
    groupUpsOffHeld = true;
    groupUpsOffHeldText = ui->lineEditDelayUpsShutdownParallelGroup->text();
  }
  ui->switchUpsShutdownParallelGroup->setEnabled(false);
  ui->switchUpsShutdownParallelGroup->setChecked(false);
  ui->labelUpsShutdownParallelGroup->setEnabled(false);
  ui->labelDelayUpsShutdownParallelGroup->setEnabled(false);
  ui->lineEditDelayUpsShutdownParallelGroup->setEnabled(false);
  ui->lineEditDelayUpsShutdownParallelGroup->clear();
}

// Collects the page as typed; checking is left to SaveGroup. The level is -1 if none is selected.
GroupEntries MainWindow::parallelGroupEntries() const {
  GroupEntries e;
  e.name = ui->lineEditParallelGroupName->text().toStdString();
  e.level = ui->comboBoxRedundancyLevel->currentIndex();
  RuleWidgets rules[3];
  GroupRules(ui, rules);
  for (int rule = kGroupRuleOnBattery; rule <= kGroupRuleUpsOff; ++rule) {
    e.rule[rule] = rules[rule].sw->isChecked();
    e.ruleText[rule] = rules[rule].edit->text().toStdString();
  }
  // Tells the core that the unticked UPS-off was the page's doing and not the user's choice.
  e.upsOffByPage = groupUpsOffHeld;
  return e;
}

void MainWindow::buttonConfigParallelGroupSaveClicked() {
  // Nonzero is a refusal: the page stays open with its entries so they can be corrected.
  if (const int refusal = SaveGroup(INI1, editIndex, parallelGroupEntries())) {
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  refreshParallelGroupList();
  ui->rotatestackedWidget->setCurrentIndex(kPageConfig);
}

// The events were edited in the working copy directly.
void MainWindow::buttonConfigParallelJobsSaveClicked() { ui->rotatestackedWidget->setCurrentIndex(kPageConfig); }

// The toggle slots ignore the passed state, since updateParallelGroupFields reads the switches
// itself.
void MainWindow::switchOnBatteryParallelGroupToggle(bool) { updateParallelGroupFields(kGroupRuleOnBattery, editIndex); }
void MainWindow::switchAutonomyParallelGroupToggle(bool) { updateParallelGroupFields(kGroupRuleRuntime, editIndex); }
void MainWindow::switchUpsShutdownParallelGroupToggle(bool) { updateParallelGroupFields(kGroupRuleUpsOff, editIndex); }

// Widget numbers start at 1 and rows at 0. The passed index is dropped because pickParallelMember
// reads the combo again.
void MainWindow::comboBoxUps1ParallelGroupChanged(int) { pickParallelMember(0); }
void MainWindow::comboBoxUps2ParallelGroupChanged(int) { pickParallelMember(1); }
void MainWindow::comboBoxUps3ParallelGroupChanged(int) { pickParallelMember(2); }
void MainWindow::comboBoxUps4ParallelGroupChanged(int) { pickParallelMember(3); }
void MainWindow::comboBoxUps5ParallelGroupChanged(int) { pickParallelMember(4); }
void MainWindow::comboBoxUps6ParallelGroupChanged(int) { pickParallelMember(5); }
void MainWindow::comboBoxUps7ParallelGroupChanged(int) { pickParallelMember(6); }
void MainWindow::comboBoxUps8ParallelGroupChanged(int) { pickParallelMember(7); }

void MainWindow::buttonAddUps1ParallelGroupClicked() { memberRowClicked(0); }
void MainWindow::buttonAddUps2ParallelGroupClicked() { memberRowClicked(1); }
void MainWindow::buttonAddUps3ParallelGroupClicked() { memberRowClicked(2); }
void MainWindow::buttonAddUps4ParallelGroupClicked() { memberRowClicked(3); }
void MainWindow::buttonAddUps5ParallelGroupClicked() { memberRowClicked(4); }
void MainWindow::buttonAddUps6ParallelGroupClicked() { memberRowClicked(5); }
void MainWindow::buttonAddUps7ParallelGroupClicked() { memberRowClicked(6); }
void MainWindow::buttonAddUps8ParallelGroupClicked() { memberRowClicked(7); }

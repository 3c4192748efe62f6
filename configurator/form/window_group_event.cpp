// The group event page: the members and events of one group, six condition
// rows, the action area, add, store and delete, and the export and import of
// the group's events (the event list's context menu). The core decodes and
// stores; this file moves rows and shows what the core decided.
#include "mainwindow.h"

#include "group_event_editor.h"
#include "ini/ini_image.h"
#include "lang.h"
#include "pending_action.h"
#include "return_button.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "text_numbers.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QIcon>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

const char kAddIcon[] = ":/images/talquist/add_light grey.png";
const char kRemoveIcon[] = ":/images/talquist/waste_lightgrey2.png";
// Entry numbers for LangText.
constexpr int kTextImportEvents = 165;
constexpr int kTextExportEvents = 166;

// Widgets of one condition row. The indexes of the event and quantifier combos are themselves the
// values exchanged with the core, so the order of their entries must match its constants.
struct ConditionWidgets {
  QLabel *label;
  QComboBox *event;
  QComboBox *quantifier;
  QSpinBox *count;
  QAbstractButton *button;
};

// Lists the rows from top to bottom. The form's Priority combos are the quantifiers.
void ConditionRows(Ui_MainWindow *ui, ConditionWidgets out[kConditionRows]) {
  const ConditionWidgets rows[kConditionRows] = {
      {ui->labelEvent1ParallelGroup, ui->comboBoxEvent1ParallelGroup, ui->comboBoxPriority1ParallelGroup,
       ui->spinBoxEvent1ParallelGroup, ui->buttonEvent1ParallelGroup},
      {ui->labelEvent2ParallelGroup, ui->comboBoxEvent2ParallelGroup, ui->comboBoxPriority2ParallelGroup,
       ui->spinBoxEvent2ParallelGroup, ui->buttonEvent2ParallelGroup},
      {ui->labelEvent3ParallelGroup, ui->comboBoxEvent3ParallelGroup, ui->comboBoxPriority3ParallelGroup,
       ui->spinBoxEvent3ParallelGroup, ui->buttonEvent3ParallelGroup},
      {ui->labelEvent4ParallelGroup, ui->comboBoxEvent4ParallelGroup, ui->comboBoxPriority4ParallelGroup,
       ui->spinBoxEvent4ParallelGroup, ui->buttonEvent4ParallelGroup},
      {ui->labelEvent5ParallelGroup, ui->comboBoxEvent5ParallelGroup, ui->comboBoxPriority5ParallelGroup,
       ui->spinBoxEvent5ParallelGroup, ui->buttonEvent5ParallelGroup},
      {ui->labelEvent6ParallelGroup, ui->comboBoxEvent6ParallelGroup, ui->comboBoxPriority6ParallelGroup,
       ui->spinBoxEvent6ParallelGroup, ui->buttonEvent6ParallelGroup},
  };
  for (int k = 0; k < kConditionRows; ++k) out[k] = rows[k];
}

// An action's switch with its delay and interval edits and their labels
// (null where the action has none).
struct ActionWidgets {
  SimpleSlideSwitch *sw;
  QLabel *delayLabel;
  QLineEdit *delay;
  QLabel *intervalLabel;
  QLineEdit *interval;
};

// Indexed by the kAct constants. Callers loop over the whole array and pass it in uninitialised,
// so an added action needs its entry here or its pointers are garbage.
void ActionRows(Ui_MainWindow *ui, ActionWidgets out[kGroupEventActions]) {
  out[kActLog] = {ui->switchLogEventParallelGroup, ui->labelDelayLogEventParallelGroup,
                  ui->lineEditDelayLogEventParallelGroup, nullptr, nullptr};
  out[kActLocalMessage] = {ui->switchLocalMessageParallelGroup, ui->labelDelayLocalMessageParallelGroup,
                           ui->lineEditDelayLcalMessageParallelGroup, ui->labelIntervalLocalMessageParallelGroup,
                           ui->lineEditIntervalLocalMessageParallelGroup};
  out[kActNetMessage] = {ui->switchBroadcastMessageParallelGroup, ui->labelDelayBroadcastMessageParallelGroup,
                         ui->lineEditDelayBroadcastMessageParallelGroup,
                         ui->labelIntervalBroadcastMessageParallelGroup,
                         ui->lineEditIntervalBroadcastMessageParallelGroup};
  // A shutdown has a switch but neither delay nor interval, so code walking the table has to test
  // the edits for null.
  out[kActShutdown] = {ui->switchSystemShutdownParallelGroup, nullptr, nullptr, nullptr, nullptr};
  out[kActEmail] = {ui->switchEmailParallelGroup, ui->labelDelayEmailParallelGroup,
                    ui->lineEditDelayEmailParallelGroup, nullptr, nullptr};
  out[kActSms] = {ui->switchSMSParallelGroup, ui->labelDelaySMSParallelGroup, ui->lineEditSMSParallelGroup, nullptr,
                  nullptr};
  out[kActExecute] = {ui->switchFileParallelGroup, ui->labelDelayFileParallelGroup,
                      ui->lineEditDelayFileParallelGroup, ui->labelIntervalFileParallelGroup,
                      ui->lineEditIntervalFileParallelGroup};
}

QString Text(int n) { return QString::fromUtf8(LangText(n)); }

// Gives the record in the working copy itself, or a shared blank one if either index is out of
// range, so the page can be filled as empty with no event chosen.
const GroupEventRecord &OpenEvent(int group, int event) {
  static const GroupEventRecord kNone{};
  if (group < 0 || group >= kMaxGroups || event < 0 || event >= kGroupEvents) return kNone;
  return INI1.Groups[group].Events[event];
}

// The condition a row shows, as the core stores it.
ConditionRow ShownCondition(const ConditionWidgets &r) {
  ConditionRow row;
  row.event = r.event->currentIndex();
  row.quantifier = r.quantifier->currentIndex();
  row.count = r.count->value();
  // The spin box holds a number even while hidden, so the core is told whether it counts. isHidden
  // reflects the row's own state; isVisible would also be false whenever the page is not on
  // screen.
  row.countShown = !r.count->isHidden();
  return row;
}

}  // namespace

void MainWindow::openGroupEvents(int group) {
  TakeUndoSnapshot();
  // Must come before the reset below, which reads the event through editIndex, and before the menu
  // actions, which work on the same index.
  editIndex = group;
  fillGroupMemberTree(group);
  fillGroupEventList(group);
  resetGroupEventEditor();
  // Export and import sit in the event list's context menu; the form has no
  // buttons for them.
  QTreeWidget *list = ui->treeJobsParallelGroup;
  // The two actions are made at the first opening only; without this test each opening would add
  // another pair to the menu. The list owns them.
  if (list->actions().isEmpty()) {
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *exportEvents = new QAction(list);
    auto *importEvents = new QAction(list);
    connect(exportEvents, &QAction::triggered, this, [this] {
      exportGroupEvents(QFileDialog::getSaveFileName(this, Text(kTextExportEvents), QStringLiteral("/home")));
    });
    connect(importEvents, &QAction::triggered, this, [this] {
      importGroupEvents(QFileDialog::getOpenFileName(this, Text(kTextImportEvents), QStringLiteral("/home")));
    });
    list->addAction(exportEvents);
    list->addAction(importEvents);
  }
  // Set at each opening so the texts follow what LangText returns at the time. Positions 0 and 1
  // rest on the order of the addAction calls above.
  list->actions().at(0)->setText(Text(kTextExportEvents));
  list->actions().at(1)->setText(Text(kTextImportEvents));
  ui->rotatestackedWidget->setCurrentIndex(kPageConfigParallelJobs);
}

void MainWindow::exportGroupEvents(const QString &path) {
  // The file dialog returns an empty path when it is cancelled.
  if (path.isEmpty()) return;
  std::string why;
  if (const int refusal = ExportGroupEvents(INI1, editIndex, path.toLocal8Bit().constData(), &why)) {
    PanelTexts panel = ShowNotice(pendingAction, refusal);
    panel.message += "\n" + why;  // which file and why: a refused link must not read like a full disk
    showPanel(panel);
  }
}

// Replaces events in the working copy through the core. After a success the list is rebuilt and
// the editor closed, as both still show the state from before; a refusal leaves them alone.
void MainWindow::importGroupEvents(const QString &path) {
  if (path.isEmpty()) return;
  if (const int refusal = ImportGroupEvents(INI1, editIndex, path.toLocal8Bit().constData())) {
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  refreshGroupEvents();
}

// One heading with one child per member. conditionQuantifierChosen takes the number of children as
// the highest count, so other items must not be added under the heading.
void MainWindow::fillGroupMemberTree(int group) {
  QTreeWidget *tree = ui->treeParallelJobsConfiguration;
  tree->clear();
  const std::vector<std::string> members = GroupMemberNames(INI1, group);
  if (members.empty()) return;
  const GroupConfig &g = INI1.Groups[group];
  auto *top = new QTreeWidgetItem(tree, QStringList(QString::fromStdString(StoredName(g.Name, sizeof g.Name))));
  for (const std::string &name : members) new QTreeWidgetItem(top, QStringList(QString::fromStdString(name)));
  tree->expandAll();
}

void MainWindow::fillGroupEventList(int group) {
  QTreeWidget *tree = ui->treeJobsParallelGroup;
  // This also drops the current item, which buttonCancelEventParallelGroupClicked uses to tell
  // deleting from adding.
  tree->clear();
  if (group < 0 || group >= kMaxGroups) return;
  const GroupConfig &g = INI1.Groups[group];
  // A group not saved yet shows the name its editor holds.
  QString name = QString::fromStdString(StoredName(g.Name, sizeof g.Name));
  if (name.isEmpty()) name = ui->lineEditParallelGroupName->text();
  if (name.isEmpty()) return;
  auto *top = new QTreeWidgetItem(tree, QStringList(name));
  // The items carry the event's name but not its slot; treeJobsParallelGroupClicked finds the slot
  // again by the text.
  for (int e : GroupEventSlots(g)) {
    const JobRecord &job = g.Events[e].Job;
    new QTreeWidgetItem(top, QStringList(QString::fromStdString(StoredName(job.Message, sizeof job.Message))));
  }
  tree->expandAll();
}

// Returns the editor to its closed state: condition rows hidden and emptied, action area blank,
// only the add button offered. It changes widgets alone; groupEventIndex and the stored events
// remain as they are.
void MainWindow::resetGroupEventEditor() {
  ConditionWidgets rows[kConditionRows];
  ConditionRows(ui, rows);
  for (const ConditionWidgets &r : rows) {
    // The casts give the braced list a single element type, which these different widget classes
    // would not have by themselves.
    for (QWidget *w : {static_cast<QWidget *>(r.button), static_cast<QWidget *>(r.event),
                       static_cast<QWidget *>(r.quantifier), static_cast<QWidget *>(r.label),
                       static_cast<QWidget *>(r.count)})
      w->hide();
    r.event->setCurrentIndex(-1);
    r.quantifier->setCurrentIndex(-1);
    r.count->setValue(1);
  }
  ui->buttonAddEventParallelGroup->show();
  ui->buttonEditEventParallelGroup->hide();
  ui->buttonCancelEventParallelGroup->hide();
  fillGroupEventActions(false);
}

// After a confirmed delete of an event.
void MainWindow::refreshGroupEvents() {
  fillGroupEventList(editIndex);
  resetGroupEventEditor();
}

// Opens the clicked event for editing. The click is resolved by name, and a text no event carries,
// such as a heading with a name of its own, leaves the editor as it was.
void MainWindow::treeJobsParallelGroupClicked(QTreeWidgetItem *item, int column) {
  if (!item || editIndex < 0 || editIndex >= kMaxGroups) return;
  const int slot = FindGroupEvent(INI1.Groups[editIndex], item->text(column).toStdString());
  if (slot < 0) return;
  // The loaders below read the record through groupEventIndex, so it has to be set first.
  groupEventIndex = slot;
  resetGroupEventEditor();
  // After the reset, which hides both buttons.
  ui->buttonEditEventParallelGroup->show();
  ui->buttonCancelEventParallelGroup->show();
  ConditionWidgets rows[kConditionRows];
  ConditionRows(ui, rows);
  for (int k = 0; k < kConditionRows; ++k)
    loadGroupEventCondition(k, rows[k].event, rows[k].quantifier, rows[k].count, rows[k].label);
  fillGroupEventActions(true);
}

void MainWindow::loadGroupEventCondition(int k, QComboBox *event, QComboBox *quantifier, QSpinBox *count,
                                         QLabel *label) {
  // The order matters: a change of quantifier can run conditionQuantifierChosen, which sets the
  // spin box's maximum, and a spin box clamps its value to that. The count therefore goes in last,
  // and visibility after it, so that the stored state wins over what the handlers showed.
  const ConditionRow row = LoadCondition(OpenEvent(editIndex, groupEventIndex), k);
  event->setCurrentIndex(row.event);
  quantifier->setCurrentIndex(row.quantifier);
  count->setValue(row.count);
  // An event of -1 marks an unused row, which stays hidden.
  const bool used = row.event >= 0;
  event->setVisible(used);
  quantifier->setVisible(used);
  quantifier->setEnabled(row.event < kMemberEventRows);
  label->setVisible(used);
  count->setVisible(row.countShown);
}

// An empty row is revealed, a filled one removed. Only widgets change here; the event itself is
// written when buttonEditEventParallelGroupClicked stores it.
void MainWindow::conditionRowClicked(int k) {
  ConditionWidgets rows[kConditionRows];
  ConditionRows(ui, rows);
  if (rows[k].event->currentIndex() < 0) {
    // The first row is shown by adding or opening an event, not by its button.
    if (k == 0) return;
    rows[k].event->setCurrentIndex(-1);
    rows[k].event->show();
    rows[k].quantifier->setCurrentIndex(-1);
    rows[k].quantifier->show();
    // A quantifier means nothing without an event; conditionEventChosen enables it once one is
    // picked.
    rows[k].quantifier->setEnabled(false);
    rows[k].label->show();
    rows[k].button->show();
    return;
  }
  // The rows below move up; the last shown one is emptied.
  int j = k;
  // With rows 0 to 2 shown and row 0 removed, row 0 takes row 1's condition, row 1 takes row 2's,
  // and j ends at 2, the row to empty.
  for (; j + 1 < kConditionRows && !rows[j + 1].event->isHidden(); ++j) {
    const ConditionRow below = ShownCondition(rows[j + 1]);
    rows[j].event->setCurrentIndex(below.event);
    rows[j].quantifier->setCurrentIndex(below.quantifier);
    // Enabled state and count are copied after the two indexes, since handlers run by the index
    // changes may have set them differently.
    rows[j].quantifier->setEnabled(rows[j + 1].quantifier->isEnabled());
    rows[j].count->setValue(below.count);
    rows[j].count->setVisible(below.countShown);
  }
  rows[j].event->setCurrentIndex(-1);
  rows[j].quantifier->setCurrentIndex(-1);
  rows[j].quantifier->hide();
  rows[j].count->setValue(1);
  rows[j].count->hide();
  // The only shown row was removed: its event combo and label stay for a new choice, while the
  // quantifier waits until an event is picked.
  if (j == 0) {
    rows[0].button->hide();
    rows[1].button->hide();
    return;
  }
  rows[j].event->hide();
  rows[j].label->hide();
  // The emptied row's button becomes the add button, and the one below it is no longer needed.
  rows[j].button->setIcon(QIcon(kAddIcon));
  if (j + 1 < kConditionRows) rows[j + 1].button->hide();
}

void MainWindow::conditionEventChosen(int k) {
  ConditionWidgets rows[kConditionRows];
  ConditionRows(ui, rows);
  const int event = rows[k].event->currentIndex();
  // Reached when a row is being emptied; nothing may be shown again here.
  if (event < 0) {
    rows[k].quantifier->setEnabled(false);
    return;
  }
  // The redundancy events are judged on the group's level, not counted.
  if (event >= kMemberEventRows) {
    // A fixed value is put in, so the row is not left without a quantifier that the user can no
    // longer choose.
    rows[k].quantifier->setCurrentIndex(kAllMembers);
    rows[k].quantifier->setEnabled(false);
    rows[k].count->hide();
    return;
  }
  rows[k].quantifier->show();
  rows[k].quantifier->setEnabled(true);
}

// Choosing a quantifier completes the row: its button now removes it, and the next row's button
// appears as add.
void MainWindow::conditionQuantifierChosen(int k) {
  ConditionWidgets rows[kConditionRows];
  ConditionRows(ui, rows);
  const int quantifier = rows[k].quantifier->currentIndex();
  // A cleared quantifier comes from emptying a row and must not bring its buttons back.
  if (quantifier < 0) return;
  rows[k].button->setIcon(QIcon(kRemoveIcon));
  if (k + 1 < kConditionRows) {
    rows[k + 1].button->setIcon(QIcon(kAddIcon));
    rows[k + 1].button->show();
  }
  if (k == 0) rows[0].button->show();
  if (quantifier == kExactly || quantifier == kAtLeast) {
    QTreeWidgetItem *top = ui->treeParallelJobsConfiguration->topLevelItem(0);
    // No more members can be asked for than the group has: four listed members give a maximum of
    // 4, and an empty tree gives 0.
    rows[k].count->setMaximum(top ? top->childCount() : 0);
    rows[k].count->show();
  } else {
    rows[k].count->hide();
  }
}

// With open false the area is blanked and disabled, whatever the record holds; with true it shows
// the event at groupEventIndex.
void MainWindow::fillGroupEventActions(bool open) {
  ActionWidgets actions[kGroupEventActions];
  ActionRows(ui, actions);
  const GroupEventView v = GroupEventActions(OpenEvent(editIndex, groupEventIndex));
  ui->groupBoxJobsParallelGroupSetup->setEnabled(open);
  ui->lineEditMessageParallelGroup->setEnabled(open);
  ui->lineEditMessageParallelGroup->setText(open ? QString::fromStdString(v.name) : QString());
  for (int a = 0; a < kGroupEventActions; ++a) {
    actions[a].sw->setEnabled(open);
    actions[a].sw->setChecked(open && v.on[a]);
  }
  // Called directly because setChecked sends no signal when the state stays the same, and the
  // edits would then keep the previous event's values. Shutdown is left out, having no edits to
  // fill.
  for (int a : {kActEmail, kActSms, kActLocalMessage, kActNetMessage, kActLog, kActExecute}) toggleGroupEventAction(a);
}

// The edits show what the working copy holds, not what was typed before.
void MainWindow::toggleGroupEventAction(int action) {
  ActionWidgets actions[kGroupEventActions];
  ActionRows(ui, actions);
  const ActionWidgets &a = actions[action];
  const bool on = a.sw->isChecked();
  const GroupEventView v = GroupEventActions(OpenEvent(editIndex, groupEventIndex));
  const struct {
    QLabel *label;
    QLineEdit *edit;
    // Refers into v, which must therefore live as long as this table.
    const std::string &text;
  } fields[] = {{a.delayLabel, a.delay, v.delay[action]}, {a.intervalLabel, a.interval, v.interval[action]}};
  for (const auto &f : fields) {
    // Label and edit are null together, so testing the edit covers both.
    if (!f.edit) continue;
    f.label->setEnabled(on);
    f.edit->setEnabled(on);
    f.edit->setText(on ? QString::fromStdString(f.text) : QString());
  }
  if (action == kActExecute) {
    ui->frameCalloutFileParallelGroup->setVisible(on);
    ui->lineEditCalloutFileParallelGroup->setText(on ? QString::fromStdString(v.file) : QString());
  }
}

void MainWindow::buttonAddEventParallelGroupClicked() {
  if (editIndex < 0 || editIndex >= kMaxGroups) return;
  // The slot is merely remembered here. The event is written when the user stores it, so
  // abandoning the editor leaves the slot free.
  const int slot = FirstFreeGroupEvent(INI1.Groups[editIndex]);
  if (slot < 0) {
    showPanel(ShowNotice(pendingAction, kTextEventsFull));
    return;
  }
  groupEventIndex = slot;
  resetGroupEventEditor();
  ui->buttonEditEventParallelGroup->show();
  ui->buttonCancelEventParallelGroup->show();
  // The reset has hidden every row; the first is shown without its button, and its quantifier
  // stays disabled until an event is chosen.
  ui->comboBoxEvent1ParallelGroup->show();
  ui->comboBoxPriority1ParallelGroup->show();
  ui->comboBoxPriority1ParallelGroup->setEnabled(false);
  ui->labelEvent1ParallelGroup->show();
  fillGroupEventActions(true);
}

// Gathers the editor as shown, with numbers still as typed text; StoreGroupEvent does the
// checking. Hidden rows are included and carry event -1 once emptied.
GroupEventEntries MainWindow::groupEventEntries() const {
  GroupEventEntries e;
  e.name = ui->lineEditMessageParallelGroup->text().toStdString();
  ConditionWidgets rows[kConditionRows];
  ConditionRows(ui, rows);
  for (int k = 0; k < kConditionRows; ++k) e.rows[k] = ShownCondition(rows[k]);
  ActionWidgets actions[kGroupEventActions];
  ActionRows(ui, actions);
  for (int a = 0; a < kGroupEventActions; ++a) {
    e.on[a] = actions[a].sw->isChecked();
    // Actions without this edit keep the entry's default text.
    if (actions[a].delay) e.delay[a] = actions[a].delay->text().toStdString();
    if (actions[a].interval) e.interval[a] = actions[a].interval->text().toStdString();
  }
  e.file = ui->lineEditCalloutFileParallelGroup->text().toStdString();
  return e;
}

void MainWindow::buttonEditEventParallelGroupClicked() {
  // A refusal leaves the editor open with its entries; a success rebuilds the list and closes the
  // editor.
  if (const int refusal = StoreGroupEvent(INI1, editIndex, groupEventIndex, groupEventEntries())) {
    showPanel(ShowNotice(pendingAction, refusal));
    return;
  }
  refreshGroupEvents();
}

// With an event in the list selected the button deletes it (after the
// question); with none it starts a new event.
void MainWindow::buttonCancelEventParallelGroupClicked() {
  if (!ui->treeJobsParallelGroup->currentItem()) {
    buttonAddEventParallelGroupClicked();
    return;
  }
  // Only asks. The request is noted in pendingAction and carried out after the user confirms.
  showPanel(AskAction(pendingAction, kPendingDeleteGroupEvent, kTextDeleteQuestion, kTextCancel, kTextYes,
                      kHiddenButton));
}

void MainWindow::buttonCalloutFileParallelGroupClicked() {
  const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8(LangText(kTextOpenFile)),
                                                    QStringLiteral("/home"), QString::fromUtf8(LangText(kTextAllFiles)));
  ui->lineEditCalloutFileParallelGroup->setText(path);
}

// The switch state is read again in toggleGroupEventAction, so the argument is unused. Shutdown
// needs no slot here, as it has no edits to follow it.
void MainWindow::switchLogEventParallelGroupToggle(bool) { toggleGroupEventAction(kActLog); }
void MainWindow::switchLocalMessageParallelGroupToggle(bool) { toggleGroupEventAction(kActLocalMessage); }
void MainWindow::switchBroadcastMessageParallelGroupToggle(bool) { toggleGroupEventAction(kActNetMessage); }
void MainWindow::switchEmailParallelGroupToggle(bool) { toggleGroupEventAction(kActEmail); }
void MainWindow::switchSMSParallelGroupToggle(bool) { toggleGroupEventAction(kActSms); }
void MainWindow::switchFileParallelGroupToggle(bool) { toggleGroupEventAction(kActExecute); }

// Widget numbers start at 1, condition rows at 0; the same shift holds for the combo slots below.
void MainWindow::buttonEvent1ParallelGroupClicked() { conditionRowClicked(0); }
void MainWindow::buttonEvent2ParallelGroupClicked() { conditionRowClicked(1); }
void MainWindow::buttonEvent3ParallelGroupClicked() { conditionRowClicked(2); }
void MainWindow::buttonEvent4ParallelGroupClicked() { conditionRowClicked(3); }
void MainWindow::buttonEvent5ParallelGroupClicked() { conditionRowClicked(4); }
void MainWindow::buttonEvent6ParallelGroupClicked() { conditionRowClicked(5); }
void MainWindow::comboboxEvent1ParallelGroupChanged(int) { conditionEventChosen(0); }
void MainWindow::comboboxEvent2ParallelGroupChanged(int) { conditionEventChosen(1); }
void MainWindow::comboboxEvent3ParallelGroupChanged(int) { conditionEventChosen(2); }
void MainWindow::comboboxEvent4ParallelGroupChanged(int) { conditionEventChosen(3); }
void MainWindow::comboboxEvent5ParallelGroupChanged(int) { conditionEventChosen(4); }
void MainWindow::comboboxEvent6ParallelGroupChanged(int) { conditionEventChosen(5); }
// The Priority combos hold the quantifiers.
void MainWindow::comboboxPriority1ParallelGroupChanged(int) { conditionQuantifierChosen(0); }
void MainWindow::comboboxPriority2ParallelGroupChanged(int) { conditionQuantifierChosen(1); }
void MainWindow::comboboxPriority3ParallelGroupChanged(int) { conditionQuantifierChosen(2); }
void MainWindow::comboboxPriority4ParallelGroupChanged(int) { conditionQuantifierChosen(3); }
void MainWindow::comboboxPriority5ParallelGroupChanged(int) { conditionQuantifierChosen(4); }
void MainWindow::comboboxPriority6ParallelGroupChanged(int) { conditionQuantifierChosen(5); }

#include "mainwindow.h"

#include "form_state.h"
#include "form_texts.h"
#include "pending_action.h"
#include "return_button.h"
#include "talquist_core.h"
#include "ui_mainwindow.h"

#include <QTimer>

#include <cstring>

MainWindow *mainWindow = nullptr;

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      ui(new Ui_MainWindow),
      pendingAction(kPendingNone),
      deleteIndex(0),
      editIndex(0),
      groupEventIndex(0),
      tabUpsActive(false),
      tabJqwActive(false),
      tabStsActive(false),
      tabJqwSystemActive(false),
      tabParallelGroupActive(false),
      tabSensorActive(false),
      passwordSwitchArmed(0),
      passwordSwitchLive(true),
      devicePasswordSum(0),
      fillingDeviceEditor(false),
      memberCheckArmed(true),
      testMailTimer(new QTimer(this)),
      testMailStartedMs(0) {
  std::memset(viewFlags, 0, sizeof viewFlags);
  testMailTimer->setInterval(250);
  connect(testMailTimer, &QTimer::timeout, this, &MainWindow::pollTestEmail);
  ui->setupUi(this);
  ApplyFormStartState(*ui, NeutralBranding());
  // A failed start offers only its fixed English text and a way out: no
  // language text can be trusted, and no setting may be edited or saved.
  if (const char *error = StartupErrorText(startupState)) {
    showMessage(QString::fromUtf8(error), QString(), QStringLiteral("Close"), QString());
    return;
  }
  applyLanguageTexts();
  initFromConfig();
}

MainWindow::~MainWindow() { delete ui; }

// Which delete a row's delete button asks for follows from the list on show,
// tested in the order of the tabs. The core refuses a device that a group or
// a system still uses with a notice in place of the question.
void MainWindow::confirmDeleteItem(int row) {
  struct ListAction {
    bool shown;
    int action;
  };
  const ListAction lists[] = {
      {tabUpsActive, kPendingDeleteDevice},
      {tabJqwActive, kPendingDeleteDevice},
      {tabStsActive, kPendingDeleteDevice},
      {tabJqwSystemActive, kPendingDeleteJqwSystem},
      {tabParallelGroupActive, kPendingDeleteGroup},
      {tabSensorActive, kPendingDeleteSensor},
      {viewFlags[8] != 0, kPendingDeleteSchedule},
      {viewFlags[6] != 0, kPendingDeleteEmailRecipient},
      {viewFlags[7] != 0, kPendingDeleteSmsRecipient},
  };
  for (const ListAction &list : lists) {
    if (!list.shown) continue;
    showPanel(AskDelete(pendingAction, deleteIndex, list.action, row));
    return;
  }
}

void MainWindow::openGroupEvents(int) {}

// ---- slots whose pages and editors are still to come ----

void MainWindow::buttonConfigParallelGroupSaveClicked() {}
void MainWindow::buttonAddUps1ParallelGroupClicked() {}
void MainWindow::buttonAddUps2ParallelGroupClicked() {}
void MainWindow::buttonAddUps3ParallelGroupClicked() {}
void MainWindow::buttonAddUps4ParallelGroupClicked() {}
void MainWindow::buttonAddUps5ParallelGroupClicked() {}
void MainWindow::buttonAddUps6ParallelGroupClicked() {}
void MainWindow::buttonAddUps7ParallelGroupClicked() {}
void MainWindow::buttonAddUps8ParallelGroupClicked() {}
void MainWindow::buttonEvent1ParallelGroupClicked() {}
void MainWindow::buttonEvent2ParallelGroupClicked() {}
void MainWindow::buttonEvent3ParallelGroupClicked() {}
void MainWindow::buttonEvent4ParallelGroupClicked() {}
void MainWindow::buttonEvent5ParallelGroupClicked() {}
void MainWindow::buttonEvent6ParallelGroupClicked() {}
void MainWindow::buttonCalloutFileParallelGroupClicked() {}
void MainWindow::buttonAddEventParallelGroupClicked() {}
void MainWindow::buttonEditEventParallelGroupClicked() {}
void MainWindow::buttonCancelEventParallelGroupClicked() {}
void MainWindow::buttonConfigParallelJobsSaveClicked() {}
void MainWindow::switchOnBatteryParallelGroupToggle(bool) {}
void MainWindow::switchAutonomyParallelGroupToggle(bool) {}
void MainWindow::switchUpsShutdownParallelGroupToggle(bool) {}
void MainWindow::switchLogEventParallelGroupToggle(bool) {}
void MainWindow::switchLocalMessageParallelGroupToggle(bool) {}
void MainWindow::switchBroadcastMessageParallelGroupToggle(bool) {}
void MainWindow::switchSMSParallelGroupToggle(bool) {}
void MainWindow::switchEmailParallelGroupToggle(bool) {}
void MainWindow::switchFileParallelGroupToggle(bool) {}
void MainWindow::comboBoxUps1ParallelGroupChanged(int) {}
void MainWindow::comboBoxUps2ParallelGroupChanged(int) {}
void MainWindow::comboBoxUps3ParallelGroupChanged(int) {}
void MainWindow::comboBoxUps4ParallelGroupChanged(int) {}
void MainWindow::comboBoxUps5ParallelGroupChanged(int) {}
void MainWindow::comboBoxUps6ParallelGroupChanged(int) {}
void MainWindow::comboBoxUps7ParallelGroupChanged(int) {}
void MainWindow::comboBoxUps8ParallelGroupChanged(int) {}
void MainWindow::comboboxEvent1ParallelGroupChanged(int) {}
void MainWindow::comboboxEvent2ParallelGroupChanged(int) {}
void MainWindow::comboboxEvent3ParallelGroupChanged(int) {}
void MainWindow::comboboxEvent4ParallelGroupChanged(int) {}
void MainWindow::comboboxEvent5ParallelGroupChanged(int) {}
void MainWindow::comboboxEvent6ParallelGroupChanged(int) {}
void MainWindow::comboboxPriority1ParallelGroupChanged(int) {}
void MainWindow::comboboxPriority2ParallelGroupChanged(int) {}
void MainWindow::comboboxPriority3ParallelGroupChanged(int) {}
void MainWindow::comboboxPriority4ParallelGroupChanged(int) {}
void MainWindow::comboboxPriority5ParallelGroupChanged(int) {}
void MainWindow::comboboxPriority6ParallelGroupChanged(int) {}
void MainWindow::treeJobsParallelGroupClicked(QTreeWidgetItem*, int) {}

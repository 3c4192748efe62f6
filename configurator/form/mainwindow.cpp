#include "mainwindow.h"
#include "mail_page.h"
#include "name_fit.h"
#include "text_numbers.h"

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
      testMailStartedMs(0),
      testSmsTimer(new QTimer(this)) {
  std::memset(viewFlags, 0, sizeof viewFlags);
  testMailTimer->setInterval(250);
  connect(testMailTimer, &QTimer::timeout, this, &MainWindow::pollTestEmail);
  testSmsTimer->setInterval(100);
  connect(testSmsTimer, &QTimer::timeout, this, &MainWindow::pollTestSms);
  ui->setupUi(this);
  ApplyFormStartState(*ui, NeutralBranding());
  // A failed start offers only its fixed English text and a way out: no
  // language text can be trusted, and no setting may be edited or saved.
  if (const char *error = StartupErrorText(startupState)) {
    showMessage(QString::fromUtf8(error), QString(), QStringLiteral("Close"), QString());
    return;
  }
  deviceNameFit = std::make_unique<NameFit>(ui->lineEditDeviceName, kTextNameBytes, kTextNameLimit);
  applyLanguageTexts();
  initFromConfig();
}

// A test e-mail or SMS still under way ends with the window that started it:
// its thread stopped, the modem port closed.
MainWindow::~MainWindow() {
  StopTestMessages();
  delete ui;
}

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



#include "mainwindow.h"

#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>

#include "form_state.h"
#include "language_texts.h"
#include "ui_mainwindow.h"

namespace {
// The command drawer of the device page arrives with the device pages: an
// animation without its frame has no target and is never started.
QPropertyAnimation *Drawer(QWidget *target, const QRect &from, const QRect &to) {
  auto *a = new QPropertyAnimation;
  if (target != nullptr) {
    a->setTargetObject(target);
    a->setPropertyName("geometry");
  }
  a->setDuration(500);
  a->setEasingCurve(QEasingCurve::Linear);
  a->setStartValue(from);
  a->setEndValue(to);
  return a;
}
}  // namespace

MainWindow::MainWindow(QWidget *parent, int startupState, const QString &startupMessage, const QString &confirmCaption)
    : QMainWindow(parent), ui(new Ui_MainWindow), startupState(startupState) {
  ui->setupUi(this);
  ApplyFormStartState(*ui, NeutralBranding());
  mainTimer = new QTimer;
  updateListTimer = new QTimer;
  waitTimer = new QTimer;
  mainTimer->setInterval(1000);
  updateListTimer->setInterval(5000);
  waitTimer->setInterval(100);
  commandDrawerSlideIn = Drawer(findChild<QWidget *>("frameCommand"), QRect(773, 0, 470, 89), QRect(330, 0, 470, 89));
  commandDrawerClose = Drawer(findChild<QWidget *>("frameCommand"), QRect(330, 0, 470, 89), QRect(773, 0, 470, 89));
  commandNoSelectDrawerSlideIn = Drawer(ui->frameCommandNoSelect, QRect(773, 0, 325, 89), QRect(475, 0, 325, 89));
  commandNoSelectDrawerClose = Drawer(ui->frameCommandNoSelect, QRect(475, 0, 325, 89), QRect(773, 0, 325, 89));
  for (int i = 0; i < 16; ++i)
    waitFrames[i] = new QPixmap(QString::asprintf("%s%02d%s", ":/images/merilon/wait-frame-", i + 1, ".png"));
  pageFlags[19] = 1;
  pageFlags[20] = 1;
  // States 1 to 3 have their language texts; without them (4 to 6) the
  // title says what the program is in fixed words, never the form's
  // placeholder.
  if (startupState < 4) {
    applyLanguageTexts();
  } else {
    const QString title = ComposeTitle(NeutralBranding(), "UPS monitoring");
    ui->labelTitle->setText(title);
    ui->labelVersion->setText(QString());  // the version line is a language text too
    setWindowTitle(title);
  }
  if (startupState != 0) {
    // A panel without a button would leave no way on.
    showMessage(startupMessage, QString(), confirmCaption.isEmpty() ? QStringLiteral("Close") : confirmCaption,
                QString());
  }
}

MainWindow::~MainWindow() {
  stopViewer();
  delete mainTimer;
  delete updateListTimer;
  delete waitTimer;
  for (QPropertyAnimation *a :
       {commandDrawerSlideIn, commandDrawerClose, commandNoSelectDrawerSlideIn, commandNoSelectDrawerClose})
    delete a;
  for (QPixmap *frame : waitFrames) delete frame;
  delete ui;
}

void MainWindow::applyLanguageTexts() { ApplyLanguageTexts(this, *ui, NeutralBranding()); }

void MainWindow::showMessage(const QString &message, const QString &abortCaption, const QString &confirmCaption,
                             const QString &closeCaption) {
  ui->labelMessageError->setText(message);
  const struct {
    QAbstractButton *button;
    const QString &caption;
  } buttons[] = {{ui->buttonAbort, abortCaption}, {ui->buttonConfirm, confirmCaption}, {ui->buttonClose, closeCaption}};
  for (const auto &b : buttons) {
    b.button->setText(b.caption);
    b.button->setVisible(!b.caption.isEmpty());
  }
  ui->widgetMessageError->raise();
  ui->widgetMessageError->show();
}

// The slots below get their behaviour with the link and device-page code.

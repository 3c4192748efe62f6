/*
 * Drives the wizard's window: four stacked pages that edit INI1, and one message panel that
 * carries every question and notice. loadSettings fills the UPS and shutdown pages from INI1 and
 * keeps a snapshot of each; passing a page reads its widgets, checks them and stores them back
 * into INI1, which also renews the snapshot. Save, close and the setup buttons first take in the
 * page on show and then ask about changes. The panel does not block: confirmStep and
 * configuratorAfterSave remember the question, and the button handlers act on the answer later.
 * finish is the one way out that asks nothing more.
 */
#include "mainwindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "branding.h"
#include "lang.h"
#include "lang_format.h"
#include "language_flags.h"
#include "name_fit.h"
#include "prog_dir.h"
#include "startup_report.h"
#include "ui_mainwindow.h"
#include "ini/disk_stamp.h"
#include "wizard_core.h"
#include "wizard_texts.h"

namespace {

// What the panel's confirm button does next: save INI1, end the wizard, or, with kStepNone, only
// hide the panel.
constexpr int kStepSave = 0;
constexpr int kStepLeave = 1;
constexpr int kStepNone = -1;
constexpr int kHighlightOffset = 5;
const char *const kProduct = "DRAVEL";
// The suite's name in the texts follows the branding: neutral names no maker.
const char *SuiteName() { return NeutralBranding() ? kProduct : "STORMWARDEN"; }

// Reads the language loaded at the moment of the call, so captions already set keep the old
// language until setTexts runs again.
QString Text(int n) { return QString::fromUtf8(LangText(n)); }

// "%s [Error: %u]" of the language with a text and a number.
QString WithError(int text, unsigned error) {
  // The number needs at most ten digits (4294967295) and its terminator, which fits in 12 bytes.
  char number[12], line[2 * kLanguageTextSize + 16];
  snprintf(number, sizeof number, "%u", error);
  LangFormat(line, sizeof line, kTextWithError, LangText(text), number);
  return QString::fromUtf8(line);
}

// The typed port's field and its label show together.
void ShowTypedPort(Ui_MainWindow *ui, bool shown) {
  ui->lineEditSerialPort->setVisible(shown);
  ui->labelSerialPort->setVisible(shown);
}

// The record's texts are fixed-width fields; strnlen stops at the width, so a field filled to its
// last byte without a terminator is not read past its end.
QString Field(const char *field, size_t width) { return QString::fromUtf8(field, static_cast<int>(strnlen(field, width))); }

std::string Utf8(const QString &s) { return s.toUtf8().toStdString(); }

}  // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow), confirmStep(kStepNone) {
  ui->setupUi(this);
  ui->rotatestackedWidget->setCurrentIndex(0);
  ui->rotatestackedWidget->animationEnabled = true;
  ui->widgetMessageError->raise();
  ui->widgetMessageError->hide();
  // After a failed start only the panel is set up: nameFit stays null, and no page gets texts or
  // values. The fixed "Close" caption sits on the confirm button, whose handler ends the wizard in
  // this state.
  if (const char *failure = WizardStartupText(StartupState)) {
    showMessage(QString::fromUtf8(failure), QString(), QStringLiteral("Close"), QString());
    return;
  }
  // Made before setTexts, which updates it together with the other texts.
  nameFit = std::make_unique<NameFit>(ui->lineEditUPSName, kTextNameBytes, kTextNameLimit);
  ui->statusBar->setBackgroundGroup(QPixmap(NeutralBranding() ? QStringLiteral(":/images/talquist/banner_Didavi.png")
                                                                : QStringLiteral(":/images/talquist/banner_Tarvin.png")));
  // Has to run before loadSettings: it fills the port list, and selecting a port in an empty list
  // would leave none chosen.
  setTexts();
  loadSettings();
  setUpLanguageKeys();
}

// Frees only the structure of pointers; the widgets are children of the window and go with it.
MainWindow::~MainWindow() { delete ui; }

// An empty caption hides its button, so the caller picks the possible answers by the captions it
// passes. The caller also sets confirmStep, since the panel itself does not know what a
// confirmation means.
void MainWindow::showMessage(const QString &text, const QString &abortCaption, const QString &confirmCaption,
                             const QString &closeCaption) {
  struct Caption {
    TranspButton *button;
    const QString &text;
  };
  for (const Caption &c : {Caption{ui->buttonAbort, abortCaption}, Caption{ui->buttonConfirm, confirmCaption},
                           Caption{ui->buttonClose, closeCaption}}) {
    c.button->setVisible(!c.text.isEmpty());
    if (!c.text.isEmpty()) c.button->setText(c.text);
  }
  ui->labelMessageError->setText(text);
  ui->widgetMessageError->show();
}

void MainWindow::notice(int text) {
  // With no step pending, OK just hides the panel and the user stays on the page.
  confirmStep = kStepNone;
  showMessage(Text(text), QString(), Text(kTextOk), QString());
}

// ---- texts

void MainWindow::setTexts() {
  // The footer's second part is the wizard's title, in the language shown.
  char versionLine[kLanguageTextSize];
  LangFormat(versionLine, sizeof versionLine, kTextVersion, kSuiteVersionNumber);
  const QString version = QString::fromUtf8(versionLine);
  const QString footer = QStringLiteral("%1 - %2").arg(version, Text(kTextTitle));
  const QString suite = QString::fromUtf8(SuiteName());
  // A language whose sentence ends on the name puts its full stop right after it.
  auto three = [&](int a, int b) {
    const QString tail = Text(b);
    const bool joined = tail.isEmpty() || tail.at(0).isPunct();
    // A tail of "." gives "... STORMWARDEN." without a gap, while a tail that starts with a letter
    // gets a space before it. The three-argument arg replaces all the places in one pass, so a
    // percent sign inside a text is not taken for a place.
    return (joined ? QStringLiteral("%1 %2%3") : QStringLiteral("%1 %2 %3")).arg(Text(a), suite, tail);
  };

  ui->labelTitle->setText(QStringLiteral("%1 %2").arg(QLatin1String(kProduct), Text(kTextTitle)));
  ui->labelVersion->setText(version);

  ui->label1Page1->setText(Text(kTextWelcome1));
  ui->label2Page1->setText(three(kTextWelcome2, kTextSetupName));
  ui->label3Page1->setText(Text(kTextIntro1));
  ui->label4Page1->setText(QStringLiteral("%1 %2!").arg(Text(kTextIntro2), QLatin1String(kProduct)));
  ui->label5Page1->setText(Text(kTextFeatures));
  ui->label6Page1->setText(Text(kTextFeature1));
  ui->label7Page1->setText(Text(kTextFeature2));
  ui->groupBoxLanguage->setTitle(Text(kTextLanguageBox));
  ui->labelFooterPage1->setText(footer);
  ui->buttonPreviuos->setEnabled(false);

  ui->label1Page2->setText(Text(kTextUpsHeading));
  ui->groupBoxUpsName->setTitle(Text(kTextUpsBox));
  ui->labelUPSName->setText(Text(kTextUpsName));
  if (nameFit) nameFit->Update();
  ui->labelPRTKCode->setText(Text(kTextUpsModel));
  if (ui->comboBoxSerialPort->count() == 0) {
    ui->comboBoxSerialPort->clear();
    // Entries are added in WizardPortName's order, so a list index is also the port number used in
    // UpsPage and kPortUsb and kPortOther can be selected directly.
    for (int i = 0; i < kWizardPortCount; ++i) ui->comboBoxSerialPort->addItem(QString::fromUtf8(WizardPortName(i)));
  }
  // The one entry in words follows the language; the list and its choice stay.
  ui->comboBoxSerialPort->setItemText(kPortOther, Text(kTextPortOther));
  ui->labelSerialPort->setText(Text(kTextTypedPort));
  ui->groupBoxConnection->setTitle(Text(kTextConnectionBox));
  ui->radioButtonLocal->setText(Text(kTextLocal));
  ui->radioButtonRemote->setText(Text(kTextRemote));
  ui->labelFooterPage2->setText(footer);
  ui->buttonSetup_2->setEnabled(false);

  ui->label1Page3->setText(Text(kTextShutdownHeading));
  ui->groupBoxSystemShutdown->setTitle(Text(kTextSystemShutdownBox));
  ui->labelShutdownAfterAcFail->setText(Text(kTextAfterAcFail));
  ui->labelShutdownAutonomy->setText(Text(kTextAutonomy));
  ui->groupBoxShutdownUPS->setTitle(Text(kTextUpsShutdownBox));
  ui->labelShutdownUPSEnabled->setText(Text(kTextUpsShutdownEnabled));
  ui->labelShutdowUPSDelay->setText(Text(kTextUpsShutdownDelay));
  ui->labelFooterPage3->setText(footer);
  ui->buttonSetup_3->setEnabled(false);

  ui->label1Page4->setText(Text(kTextDoneHeading));
  ui->label2Page4->setText(Text(kTextCongratulations));
  ui->label3Page4->setText(three(kTextClosing1, kTextSetupName));
  ui->label4Page4->setText(Text(kTextClosing2));
  ui->labelFooterPage4->setText(footer);
  showScriptNote();

  // Only the tooltips may follow this line, because with tooltips switched off the function ends
  // here.
  if (INI1.System.Tooltip == 0) return;
  struct Tip {
    int text;
    std::initializer_list<QWidget *> buttons;
  };
  const Tip tips[] = {
      {kTipCancel, {ui->buttonCancel, ui->buttonCancel_2, ui->buttonCancel_3, ui->buttonCancel_4}},
      {kTipSetup, {ui->buttonSetup, ui->buttonSetup_2, ui->buttonSetup_3, ui->buttonSetup_4}},
      {kTipNext, {ui->buttonNext, ui->buttonNext_2, ui->buttonNext_3}},
      {kTipPrevious, {ui->buttonPreviuos, ui->buttonPreviuos_2, ui->buttonPreviuos_3, ui->buttonPreviuos_4}},
      {kTipSave, {ui->buttonSave}},
  };
  for (const Tip &t : tips)
    for (QWidget *b : t.buttons) b->setToolTip(Text(t.text));
}

// Finds the flag's button by the object name in the flag table. The result is null for a number
// without a flag or when the group holds no such button, so callers check it.
QAbstractButton *MainWindow::languageFlag(int language) const {
  const LanguageFlag *flag = LanguageFlagOf(language);
  return flag == nullptr ? nullptr : ui->groupBoxLanguage->findChild<QAbstractButton *>(QLatin1String(flag->button));
}

void MainWindow::placeHighlight(int language) {
  QAbstractButton *button = languageFlag(language);
  if (button == nullptr) return;
  // The highlight's corner goes 5 pixels left of and above the flag's: a flag at (20, 40) puts it
  // at (15, 35). For a language without a button it stays where it was.
  ui->transpButtonHighlightLanguage->move(button->pos() - QPoint(kHighlightOffset, kHighlightOffset));
}

// The flags work from the keyboard too: Tab reaches each one, a dotted frame
// shows which has the focus, Space, Enter and Return choose it. The current
// language's flag has the focus first.
void MainWindow::setUpLanguageKeys() {
  // A child of the same group as the flags, so eventFilter can use a flag's geometry for it
  // without converting coordinates.
  focusMarker = new QFrame(ui->groupBoxLanguage);
  focusMarker->setObjectName(QStringLiteral("frameLanguageFocus"));
  focusMarker->setStyleSheet(QStringLiteral("QFrame { border: 2px dotted #1f6fc5; background: transparent; }"));
  // The frame lies over the focused flag; without this attribute it would take the mouse clicks
  // meant for the button below.
  focusMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
  focusMarker->hide();
  std::vector<QAbstractButton *> flags;
  for (int language = 0; language < kLanguageFlagCount; ++language) {
    if (QAbstractButton *flag = languageFlag(language)) {
      flag->setFocusPolicy(Qt::StrongFocus);
      flag->installEventFilter(this);
      flags.push_back(flag);
    }
  }
  // Tab goes row by row, as the flags are seen.
  std::sort(flags.begin(), flags.end(), [](const QWidget *a, const QWidget *b) {
    // Two flags share a row only when their y is exactly equal: (60, 50), (10, 90) and (10, 50)
    // are visited as (10, 50), (60, 50), (10, 90).
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  });
  // Links each flag to the one before it; starting at 1 also covers a list with no flag or a
  // single one.
  for (size_t i = 1; i < flags.size(); ++i) QWidget::setTabOrder(flags[i - 1], flags[i]);
  if (QAbstractButton *current = languageFlag(INI1.System.Language)) current->setFocus();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  auto *flag = qobject_cast<QAbstractButton *>(watched);
  // Only buttons placed directly in the language group are handled here; everything else, and any
  // event before the focus frame exists, goes to the base class.
  if (flag == nullptr || focusMarker == nullptr || flag->parentWidget() != ui->groupBoxLanguage)
    return QMainWindow::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // Three pixels wider on each side, so the 2-pixel border is drawn around the flag and not over
    // it: a flag 40 wide gets a frame 46 wide.
    focusMarker->setGeometry(flag->geometry().adjusted(-3, -3, 3, 3));
    focusMarker->raise();
    focusMarker->show();
  } else if (event->type() == QEvent::FocusOut) {
    focusMarker->hide();
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      flag->click();
      // The key is used up here, so it does not travel on and trigger something else. Space is not
      // handled because a Qt button already reacts to it.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::languageClicked(int language) {
  // The name offered for a new UPS follows the language until it is typed over.
  const bool offeredName = INI1.Ups[0].Name[0] == '\0' && ui->lineEditUPSName->text() == Text(kTextNewUpsName);
  // On failure the function leaves before any text or the highlight changes, so the window keeps
  // showing the language still in use.
  if (SwitchWizardLanguage(INI1, language) != 0) {
    notice(kTextLanguageFailed);
    return;
  }
  if (offeredName) ui->lineEditUPSName->setText(Text(kTextNewUpsName));
  setTexts();
  placeHighlight(language);
}

// The number passed here is both the language stored in INI1 and the key for the flag lookup, so
// each handler has to agree with the flag table; otherwise the highlight would land on another
// flag.
void MainWindow::buttonGreatBritainClicked() { languageClicked(0); }
void MainWindow::buttonItalyClicked() { languageClicked(1); }
void MainWindow::buttonGermanyClicked() { languageClicked(2); }
void MainWindow::buttonFranceClicked() { languageClicked(3); }
void MainWindow::buttonSpainClicked() { languageClicked(4); }
void MainWindow::buttonCatalunyaClicked() { languageClicked(5); }
void MainWindow::buttonChinaClicked() { languageClicked(6); }
void MainWindow::buttonCoreaClicked() { languageClicked(7); }
void MainWindow::buttonRussiaClicked() { languageClicked(8); }
void MainWindow::buttonPortugalClicked() { languageClicked(9); }
void MainWindow::buttonBrazilClicked() { languageClicked(10); }
void MainWindow::buttonPolandClicked() { languageClicked(11); }

// ---- message panel, leaving, saving

void MainWindow::buttonAbortClicked() { ui->widgetMessageError->hide(); }

// "Don't save": the wizard ends, or the configurator opens on the stored files.
void MainWindow::buttonCloseClicked() {
  if (confirmStep == kStepSave && configuratorAfterSave) {
    ui->widgetMessageError->hide();
    startConfigurator();
    return;
  }
  // Nothing is written on this path: the changes in INI1 are dropped with the process.
  finish();
}

void MainWindow::finish() {
  // Set before close, which calls closeEvent at once; without it the save question would come up
  // again and the window could not be left with unsaved changes.
  leaving = true;
  close();
}

// What is typed on the UPS or shutdown page on show counts as entered: the
// page is stored as passing it would store it, so the question that follows
// sees it and a save keeps it. True when the page refused its entries (they
// differ from what is stored, so they are a change too).
bool MainWindow::takePageOnShow() {
  // Pages 1 and 2 are the ones with entries to store. Each store call gets go as false, so a
  // refusal shows no notice and a success turns no page. A successful store has already changed
  // INI1 and the snapshot when this returns false, so callers must ask WizardConfigChanged
  // afterwards.
  const int page = ui->rotatestackedWidget->currentIndex();
  // A page its checks refuse as it was filled (a new machine's) holds no entry.
  if (page == 1) return !storeUpsPage(page, false) && !upsPageAsFilled();
  if (page == 2) return !storeShutdownPage(page, false) && !shutdownPageAsFilled();
  return false;
}

// Compares with the snapshot of the last fill or successful store. storedModel is left out because
// the page cannot edit it.
bool MainWindow::upsPageAsFilled() const {
  const UpsPage p = upsEntries();
  return p.name == upsShown.name && p.model == upsShown.model && p.connection == upsShown.connection &&
         p.port == upsShown.port && p.typedPort == upsShown.typedPort && p.address == upsShown.address;
}

bool MainWindow::shutdownPageAsFilled() const {
  // The delays are compared as typed text, not as numbers, so " 5" in place of "5" counts as a
  // change.
  const ShutdownPage p = shutdownEntries();
  return p.afterAcFail == shutdownShown.afterAcFail && p.autonomy == shutdownShown.autonomy &&
         p.ups == shutdownShown.ups && p.afterAcFailText == shutdownShown.afterAcFailText &&
         p.autonomyText == shutdownShown.autonomyText && p.upsText == shutdownShown.upsText;
}

// Runs the checks without storing and gives the first failing text's number, or 0. A page left as
// it was filled is not checked, so a new machine's incomplete UPS page does not block saving a
// changed language.
int MainWindow::pageOnShowRefusal() {
  const int page = ui->rotatestackedWidget->currentIndex();
  if (page == 1 && !upsPageAsFilled()) return CheckUpsPage(upsEntries());
  if (page == 2 && !shutdownPageAsFilled()) return CheckShutdownPage(shutdownEntries(), &shutdownShown);
  return 0;
}

void MainWindow::closeEvent(QCloseEvent *event) {
  // takePageOnShow runs before WizardConfigChanged is asked, because it may put the typed entries
  // into INI1. It is skipped once leaving is set or when the start failed and the pages were never
  // filled.
  const bool refused = !leaving && StartupState == kWizardOk && takePageOnShow();
  if (leaving || StartupState != kWizardOk || (!WizardConfigChanged() && !refused)) {
    event->accept();
    return;
  }
  // The window stays open while the panel waits; the answer arrives through the button handlers,
  // which call finish if it is to close.
  event->ignore();
  askSave(kTextSaveQuestion, false);
}

void MainWindow::buttonConfirmClicked() {
  if (StartupState != kWizardOk) {
    finish();
    return;
  }
  ui->widgetMessageError->hide();
  if (confirmStep == kStepSave) {
    // Entries the page on show refuses are not in the working copy: saving
    // now would drop them and call that a save. The page's own check speaks
    // instead, and the user stays on the page with what was typed.
    if (const int refusal = pageOnShowRefusal()) {
      // notice also clears the save step, so the next OK only hides the message. Saving then has
      // to be requested again.
      notice(refusal);
      return;
    }
    int result = WizardSave();
    // The OK on the result message then ends the wizard. If the configurator cannot be started,
    // its notice resets the step and the window stays open.
    confirmStep = kStepLeave;
    // The configurator is opened only after a successful save, since it reads the files; a failed
    // save shows its error instead.
    if (result == 0 && configuratorAfterSave) {
      startConfigurator();
      return;
    }
    QString text;
    if (result == 0) text = Text(kTextSaved);
    else if (result == 13) text = Text(kTextAccessDenied);
    else text = WithError(kTextSaveFailed, static_cast<unsigned>(result));
    showMessage(text, QString(), Text(kTextOk), QString());
  } else if (confirmStep == kStepLeave) {
    finish();
  }
}

void MainWindow::buttonSaveClicked() {
  // Comes before the comparison so that entries on the open page count. Refused entries are not in
  // INI1 and have to be carried separately in refused.
  const bool refused = takePageOnShow();
  if (!WizardConfigChanged() && !refused) {
    SaveRequested = 0;
    finish();
    return;
  }
  askSave(kTextSaveQuestion, false);
}

void MainWindow::askSave(int question, bool thenConfigurator) {
  // All three values are set together on each question, so a choice left over from an earlier one,
  // such as opening the configurator after the save, cannot carry over.
  SaveRequested = 1;
  confirmStep = kStepSave;
  configuratorAfterSave = thenConfigurator;
  // A file another program changed since it was loaded is named before the
  // save writes over it.
  QString message = Text(question);
  char warning[512];
  if (IniFileChangedWarning(kTextFileChangedOnDisk, warning, sizeof warning))
    message += "\n\n" + QString::fromUtf8(warning);
  // Each button says what it does: back to the page, save, leave unsaved.
  showMessage(message, Text(kTextBackToPage), Text(kTipSave), Text(kTextDontSave));
}

// Confirming leaves without saving, whatever has changed, and the empty last caption hides the
// "Don't save" button.
void MainWindow::askLeave() {
  confirmStep = kStepLeave;
  showMessage(Text(kTextLeaveQuestion), Text(kTextBackToPage), Text(kTextConfirm), QString());
}

void MainWindow::buttonCancel_1Clicked() { askLeave(); }
void MainWindow::buttonCancel_2Clicked() { askLeave(); }
void MainWindow::buttonCancel_3Clicked() { askLeave(); }
void MainWindow::buttonCancel_4Clicked() { askLeave(); }

// The first page needs no store step: a language is put into INI1 as soon as its flag is clicked.
void MainWindow::buttonNext_1Clicked() { ui->rotatestackedWidget->setCurrentIndex(1); }
void MainWindow::buttonPrevious_4Clicked() { ui->rotatestackedWidget->setCurrentIndex(2); }

void MainWindow::startConfigurator() {
  if (StartConfigurator(ProgramDirectory) != 0) {
    // The wizard stays open when the configurator does not start; only a successful start goes on
    // to finish.
    notice(kTextNoConfigurator);
    return;
  }
  finish();
}

// The configurator works on the files: entries not yet saved are saved first
// or dropped on the user's answer, never lost unasked.
void MainWindow::buttonSetup_1Clicked() { setupClicked(); }
void MainWindow::buttonSetup_4Clicked() { setupClicked(); }

void MainWindow::setupClicked() {
  // Entries on the open page are taken in first, so typing alone is enough to bring up the save
  // question.
  const bool refused = takePageOnShow();
  if (WizardConfigChanged() || refused)
    askSave(kTextSaveBeforeConfigurator, true);
  else
    startConfigurator();
}

// ---- UPS page

void MainWindow::loadSettings() {
  placeHighlight(INI1.System.Language);
  ui->comboBoxPRTKCode->clear();
  // upsEntries hands the list index on as the model, so the order must stay that of kWizardModels.
  // The stored model, if offered, follows as entry 5, which is kModelStored.
  for (const char *model : kWizardModels) ui->comboBoxPRTKCode->addItem(QString::fromUtf8(model));
  const UpsConfig &u = INI1.Ups[0];
  storedModel = StoredModelEntry(u);
  if (!storedModel.empty()) ui->comboBoxPRTKCode->addItem(QString::fromStdString(storedModel));
  // Qt selects the first entry added to an empty list; this takes that back, so a model is never
  // chosen without the user.
  ui->comboBoxPRTKCode->setCurrentIndex(-1);
  // An empty name marks slot 0 as unused, and the page then gets the values offered for a new UPS.
  if (u.Name[0] != '\0') {
    ui->lineEditUPSName->setText(Field(u.Name, sizeof u.Name));
    // A type found nowhere in the list gives -1, which leaves the model unchosen.
    ui->comboBoxPRTKCode->setCurrentIndex(ui->comboBoxPRTKCode->findText(Field(u.Type, sizeof u.Type), Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (u.Connection == 0) {
      ui->radioButtonLocal->setChecked(true);
      // Called directly because setChecked does not emit clicked.
      updateConnectionWidgets();
      const QString port = Field(u.Port, sizeof u.Port);
      // This match ignores case, so a stored "com3" selects COM3. A port not in the list, such as
      // "/dev/ttyS0", selects the last entry and goes into the typed field.
      const int found = ui->comboBoxSerialPort->findText(port, Qt::MatchFixedString);
      if (found >= 0) {
        ShowTypedPort(ui, false);
        ui->comboBoxSerialPort->setCurrentIndex(found);
      } else {
        ui->comboBoxSerialPort->setCurrentIndex(kPortOther);
        ui->lineEditSerialPort->setText(port);
        ShowTypedPort(ui, true);
      }
      // The stored text equals the caption of the last entry itself; the typed field stays empty
      // so that the caption is not taken for a port name.
      if (found == kPortOther) ui->lineEditSerialPort->clear();
    } else {
      ui->radioButtonRemote->setChecked(true);
      updateConnectionWidgets();
      ui->lineEditIPAddress->setText(Field(u.IPAddress, sizeof u.IPAddress));
    }
    ui->switchShutdownAfterAcFail->setChecked(u.SystemShutDelayAllow != 0);
    ui->switchShutdownAutonomy->setChecked(u.SystemShutLeadAllow != 0);
    ui->switchShutdownUPS->setChecked(u.UPSShutdown != 0);
  } else {
    ui->lineEditUPSName->setText(Text(kTextNewUpsName));
    ui->radioButtonLocal->setChecked(true);
    updateConnectionWidgets();
    ui->comboBoxSerialPort->setCurrentIndex(kPortUsb);
    ui->switchShutdownAfterAcFail->setChecked(true);
    ui->switchShutdownAutonomy->setChecked(false);
    ui->switchShutdownUPS->setChecked(false);
  }
  // Fills the three delays and sets what is enabled, which depends on the switches set above.
  for (int which = 0; which < 3; ++which) updateShutdownWidgets(which);
  // Both snapshots are taken last, when every widget has its final value; taken earlier, an
  // untouched page would look edited.
  shutdownShown = shutdownEntries();
  upsShown = upsEntries();
}

void MainWindow::updateConnectionWidgets() {
  // Selects no port for a local connection: switching to remote empties the choice, so the caller
  // has to select one afterwards.
  if (ui->radioButtonLocal->isChecked()) {
    ui->comboBoxSerialPort->setEnabled(true);
    ui->lineEditIPAddress->setEnabled(false);
    ui->lineEditIPAddress->clear();
  } else if (ui->radioButtonRemote->isChecked()) {
    ShowTypedPort(ui, false);
    ui->comboBoxSerialPort->setEnabled(false);
    ui->comboBoxSerialPort->setCurrentIndex(-1);
    ui->lineEditIPAddress->setEnabled(true);
  }
}

void MainWindow::comboboxSerialPortChanged(int) {
  ShowTypedPort(ui, ui->comboBoxSerialPort->currentIndex() == kPortOther);
}

void MainWindow::radioButtonLocalClicked() {
  updateConnectionWidgets();
  // The list may have no choice after a remote connection, so USB is offered.
  ui->comboBoxSerialPort->setCurrentIndex(kPortUsb);
}

void MainWindow::radioButtonRemoteClicked() { updateConnectionWidgets(); }

UpsPage MainWindow::upsEntries() const {
  UpsPage p;
  p.name = Utf8(ui->lineEditUPSName->text());
  p.model = ui->comboBoxPRTKCode->currentIndex();
  p.storedModel = storedModel;
  p.connection = ui->radioButtonLocal->isChecked()    ? kConnectionLocal
                 : ui->radioButtonRemote->isChecked() ? kConnectionRemote
                                                      : kConnectionNone;
  p.port = ui->comboBoxSerialPort->currentIndex();
  p.typedPort = Utf8(ui->lineEditSerialPort->text());
  p.address = Utf8(ui->lineEditIPAddress->text());
  return p;
}

// page is where to go after a successful store, not the page being stored. When a check fails,
// INI1, the snapshot and the page on show all stay as they are.
bool MainWindow::storeUpsPage(int page, bool go) {
  const UpsPage p = upsEntries();
  if (int failed = CheckUpsPage(p)) {
    if (go) notice(failed);
    return false;
  }
  StoreUpsPage(INI1, p);
  upsShown = p;
  if (go) ui->rotatestackedWidget->setCurrentIndex(page);
  return true;
}

void MainWindow::buttonNext_2Clicked() { storeUpsPage(2); }
// Going back stores as well, so refused entries hold the user on this page in both directions.
void MainWindow::buttonPrevious_2Clicked() { storeUpsPage(0); }

// ---- shutdown page

void MainWindow::updateShutdownWidgets(int which) {
  struct Row {
    SimpleSlideSwitch *sw;
    QLineEdit *field;
    uint16_t stored;
  };
  const UpsConfig &u = INI1.Ups[0];
  // The order is fixed by the callers: which is the index into this table, and row 2 is treated as
  // the UPS-off rule.
  const Row rows[] = {
      {ui->switchShutdownAfterAcFail, ui->lineEditShutdownAfterAcFail, u.SystemShutdownDelay},
      {ui->switchShutdownAutonomy, ui->lineEditShutdownAutonomy, u.SystemShutdownLead},
      {ui->switchShutdownUPS, ui->lineEditShutdownUPS, u.UPSShutdownDelay},
  };
  auto align = [&](const Row &r) {
    r.field->setEnabled(r.sw->isChecked());
    // A UPS-off delay of 0 sends nothing: offered as one that covers a shutdown.
    const bool upsOff = &r == &rows[2];
    const uint16_t offered = upsOff ? kNewUpsOffDelay : 5;
    // With a named UPS and a stored delay of 12 the field shows 12; for an unused slot a computer
    // rule shows 5. A stored UPS-off delay of 0 is replaced by kNewUpsOffDelay.
    const bool stored = u.Name[0] != '\0' && !(upsOff && r.stored == 0);
    // Switching a rule off clears its field, and switching it on again refills it from INI1, so a
    // number typed but not yet stored is lost.
    if (!r.sw->isChecked()) r.field->clear();
    else r.field->setText(QString::number(stored ? r.stored : offered));
  };
  if (which >= 0 && which < 3) align(rows[which]);
  // The UPS-off rule can be used only while at least one of the two computer shutdown rules is on.
  const bool computer = ui->switchShutdownAfterAcFail->isChecked() || ui->switchShutdownAutonomy->isChecked();
  // Read before the group is enabled below, since afterwards the change could no longer be seen.
  const bool wasDisabled = !ui->groupBoxShutdownUPS->isEnabled();
  ui->groupBoxShutdownUPS->setEnabled(computer);
  ui->switchShutdownUPS->setEnabled(computer);
  // Only the change from disabled to enabled refills the field; doing it on each toggle of a
  // computer rule would overwrite a UPS delay being typed.
  if (computer && wasDisabled) {
    // Usable again: caption and a delay for a UPS switch still on come back with the group.
    ui->labelShutdownUPSEnabled->setEnabled(true);
    align(rows[2]);
  }
  // Comes after align, which may just have enabled the field. The switch keeps its position, so
  // the rule returns as it was when a computer rule is turned on again.
  if (!computer) {
    ui->labelShutdownUPSEnabled->setEnabled(false);
    ui->lineEditShutdownUPS->setEnabled(false);
    ui->lineEditShutdownUPS->clear();
  }
}

void MainWindow::switchShutdownAfterAcFailToggle(bool) { updateShutdownWidgets(0); }
void MainWindow::switchShutdownAutonomyToggle(bool) { updateShutdownWidgets(1); }
void MainWindow::switchShutdownUPSToggle(bool) { updateShutdownWidgets(2); }

ShutdownPage MainWindow::shutdownEntries() const {
  ShutdownPage p;
  p.afterAcFail = ui->switchShutdownAfterAcFail->isChecked();
  p.autonomy = ui->switchShutdownAutonomy->isChecked();
  p.ups = ui->switchShutdownUPS->isChecked();
  p.afterAcFailText = Utf8(ui->lineEditShutdownAfterAcFail->text());
  p.autonomyText = Utf8(ui->lineEditShutdownAutonomy->text());
  p.upsText = Utf8(ui->lineEditShutdownUPS->text());
  return p;
}

bool MainWindow::storeShutdownPage(int page, bool go) {
  const ShutdownPage p = shutdownEntries();
  // The check needs the old snapshot to tell which rules were changed, so the snapshot is replaced
  // only after the store.
  if (int failed = CheckShutdownPage(p, &shutdownShown)) {
    if (go) notice(failed);
    return false;
  }
  StoreShutdownPage(INI1, p);
  shutdownShown = p;
  if (go) ui->rotatestackedWidget->setCurrentIndex(page);
  return true;
}

void MainWindow::buttonNext_3Clicked() {
  // Looked up again on each pass, because the script may have been added or changed since the
  // texts were last set.
  showScriptNote();
  storeShutdownPage(3);
}

// The last page says where the shutdown script is and whether the daemon can
// start it: without one, the policy just set would shut nothing down.
void MainWindow::showScriptNote() {
  char note[2 * kLanguageTextSize + kProgramDirSize];
  WizardScriptNote(note, sizeof note);
  ui->labelScriptPage4->setText(QString::fromUtf8(note));
}
void MainWindow::buttonPrevious_3Clicked() { storeShutdownPage(1); }

// The form in the language of INI1: captions, fixed combos, title line and
// tool tips from the core's tables, the flags of the language page, and the
// settings the main, language, network and information pages show at start.
#include "mainwindow.h"

#include "caption_check.h"
#include "form_texts.h"
#include "initial_view.h"
#include "lang.h"
#include "language_page.h"
#include "name_fit.h"
#include "pending_action.h"
#include "simpleslideswitch.h"
#include "talquist_core.h"
#include "ui_mainwindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolBox>

namespace {

QString Text(int n) { return QString::fromUtf8(LangText(n)); }

void FillCombo(QComboBox *combo, const std::vector<std::string> &entries) {
  combo->clear();
  for (const std::string &entry : entries) combo->addItem(QString::fromStdString(entry));
}

}  // namespace

void MainWindow::applyLanguageTexts() {
  // A tool that builds the window without loading texts keeps the form's own.
  if (LanguageStrings[0] == nullptr) return;
  ui->labelTitle->setText(QString::fromStdString(TitleLine(NeutralBranding())));
  ui->labelVersion->setText(QString::fromStdString(VersionLine()));
  ui->lineEditSoftwareVersion->setText(QString::fromStdString(VersionLine()));

  // A group box takes its text as its title, a label or radio button as its text.
  for (int i = 0; i < kCaptionTextCount; ++i) {
    const CaptionText &row = kCaptionTexts[i];
    QWidget *widget = findChild<QWidget *>(QString::fromLatin1(row.widget));
    const QString caption = QString::fromStdString(CaptionString(row));
    if (auto *box = qobject_cast<QGroupBox *>(widget)) {
      box->setTitle(caption);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
      label->setText(caption);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
      button->setText(caption);
    }
  }
  for (int i = 0; i < kElidedCaptionCount; ++i) {
    if (auto *label = findChild<QLabel *>(QString::fromLatin1(kElidedCaptions[i]))) formkit::ElideWhenDrawn(label);
  }
  for (const std::string &name : FixedComboNames()) {
    if (auto *combo = findChild<QComboBox *>(QString::fromStdString(name))) {
      FillCombo(combo, FixedComboEntries(name.c_str()));
    }
  }
  for (int i = 0; i < kCalloutFrameCount; ++i) {
    if (QWidget *frame = findChild<QWidget *>(QString::fromLatin1(kCalloutFrames[i]))) frame->hide();
  }
  if (deviceNameFit) deviceNameFit->Update();
  ui->toolBoxLicence->setCurrentIndex(0);
  ui->toolBoxLicence->setItemText(0, Text(kLicencePageTitle));
  showShutdownScriptNote();

  // Switching tool tips off takes effect at the next start: those set stay.
  if (INI1.System.Tooltip == 0) return;
  for (int i = 0; i < kToolTipTextCount; ++i) {
    if (QWidget *widget = findChild<QWidget *>(QString::fromLatin1(kToolTipTexts[i].widget))) {
      widget->setToolTip(Text(kToolTipTexts[i].text));
    }
  }
}

void MainWindow::fillComboTextList(QComboBox *combo) { FillCombo(combo, EventComboEntries()); }
void MainWindow::fillComboTextRange(QComboBox *combo) { FillCombo(combo, PriorityComboEntries()); }

int MainWindow::findDeviceByComboText(QComboBox *combo) {
  const QByteArray text = combo->currentText().toUtf8();
  return FindDeviceByName(INI1, text.constData());
}

// The selection frame keeps its size and sits just above and left of the flag.
void MainWindow::placeLanguageFrame(int language) {
  const LanguageFlag *flag = LanguageFlagOf(language);
  if (flag == nullptr) return;
  const QWidget *button = ui->pageLanguage->findChild<QWidget *>(QString::fromLatin1(flag->button));
  if (button == nullptr) return;
  ui->transpButtonHighlightLanguage->move(button->pos() - QPoint(kHighlightOffset, kHighlightOffset));
}

void MainWindow::initFromConfig() {
  placeLanguageFrame(INI1.System.Language);
  fillPageCallouts();
  for (const SwitchSetting &setting : InitialSwitchSettings(INI1)) {
    if (auto *sw = findChild<SimpleSlideSwitch *>(QString::fromLatin1(setting.widget))) sw->setChecked(setting.on);
  }
  passwordSwitchArmed = 0;
  ui->switchPasswordProtection->setChecked(PasswordSwitchOn(INI1));
  passwordSwitchArmed = 1;
  ui->lineEditSoftwareVersion->setText(QString::fromStdString(VersionLine()));
  ui->lineEditLanguageVersion->setText(QString::fromUtf8(LanguageVersion));
}

// Every flag reloads and applies its texts, also the flag of the language in
// use; a language whose texts do not load changes nothing.
void MainWindow::switchLanguage(int language) {
  if (SwitchLanguage(INI1, language) != 0) {
    showPanel(LanguageSwitchFailedPanel(pendingAction));
    return;
  }
  applyLanguageTexts();
  placeLanguageFrame(language);
}

void MainWindow::buttonGreatBritainClicked() { switchLanguage(0); }
void MainWindow::buttonItalyClicked() { switchLanguage(1); }
void MainWindow::buttonGermanyClicked() { switchLanguage(2); }
void MainWindow::buttonFranceClicked() { switchLanguage(3); }
void MainWindow::buttonSpainClicked() { switchLanguage(4); }
void MainWindow::buttonCatalunyaClicked() { switchLanguage(5); }
void MainWindow::buttonChinaClicked() { switchLanguage(6); }
void MainWindow::buttonCoreaClicked() { switchLanguage(7); }
void MainWindow::buttonRussiaClicked() { switchLanguage(8); }
void MainWindow::buttonPortugalClicked() { switchLanguage(9); }
void MainWindow::buttonBrazilClicked() { switchLanguage(10); }
void MainWindow::buttonPolandClicked() { switchLanguage(11); }

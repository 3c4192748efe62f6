// Every caption of the wizard's four pages whole in every shipped language,
// switched through the language flags (the caption check).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include "caption_check.h"
#include "ini/ini_image.h"
#include "language_flags.h"
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "transpbutton.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"
#include "wizard_core.h"
#include "wizard_texts.h"
#include "lang.h"

namespace {

QString Lang(int n) { return QString::fromUtf8(LangText(n)); }

TEST(WizardCaptions, EveryCaptionWholeInEveryLanguage) {
  TempProgramDir dir;
  dir.CopySample();
  for (int n = 0; n < kLanguageFlagCount; ++n) dir.CopyLanguage(n);
  char arg0[] = "Quorvell";
  char *argv[] = {arg0, nullptr};
  ASSERT_EQ(WizardStartupIn(1, argv, true), kWizardOk);
  {
    MainWindow w;
    Ui_MainWindow &ui = *w.form();
    ui.rotatestackedWidget->animationEnabled = false;
    w.show();
    const formkit::LanguageRun run = formkit::CheckEveryLanguage("Quorvell", "Quorvell", [&](int n) -> QWidget * {
      const LanguageFlag *flag = LanguageFlagOf(n);
      auto *button = flag ? w.findChild<QAbstractButton *>(QString::fromLatin1(flag->button)) : nullptr;
      if (button == nullptr) return nullptr;
      ui.widgetMessageError->hide();
      button->click();
      if (INI1.System.Language != n || ui.widgetMessageError->isVisible()) return nullptr;
      // The save question over the page, with its three buttons: their
      // captions are measured with the page's.
      w.showMessage(Lang(kTextSaveQuestion), Lang(kTextBackToPage), Lang(kTipSave), Lang(kTextDontSave));
      return &w;
    }, {"page1", "page3"});
    EXPECT_TRUE(run.notLoaded.isEmpty()) << run.notLoaded.join(' ').toStdString();
    EXPECT_TRUE(run.faults.isEmpty()) << run.faults.size() << " captions cut:\n" << run.faults.join('\n').toStdString();
  }
  WizardFinish();
}

}  // namespace

namespace {

// The wizard names the suite as the branding setting does, in every sentence
// and every language: the setup sentences name no maker, and no language
// leaves the English word of the name's sentence in its own.
TEST(WizardCaptions, ProductNameFromBrandingInEveryLanguage) {
  TempProgramDir dir;
  dir.CopySample();
  for (int n = 0; n < kLanguageFlagCount; ++n) dir.CopyLanguage(n);
  char arg0[] = "Quorvell";
  char *argv[] = {arg0, nullptr};
  ASSERT_EQ(WizardStartupIn(1, argv, true), kWizardOk);
  {
    MainWindow w;
    Ui_MainWindow &ui = *w.form();
    for (int n = 0; n < kLanguageFlagCount; ++n) {
      SCOPED_TRACE(n);
      const LanguageFlag *flag = LanguageFlagOf(n);
      auto *button = w.findChild<QAbstractButton *>(QString::fromLatin1(flag->button));
      ASSERT_NE(button, nullptr);
      button->click();
      ASSERT_EQ(INI1.System.Language, n);
      for (QLabel *label : {ui.labelTitle, ui.label2Page1, ui.label4Page1, ui.label3Page4}) {
        EXPECT_TRUE(label->text().contains(QStringLiteral("DRAVEL"))) << label->objectName().toStdString();
        EXPECT_FALSE(label->text().contains(QStringLiteral("STORMWARDEN"))) << label->objectName().toStdString();
      }
      if (n != 0) {
        for (QLabel *label : {ui.label2Page1, ui.label3Page4})
          EXPECT_FALSE(label->text().contains(QStringLiteral("Setup"))) << label->text().toStdString();
      }
    }
    // French, the language of the widest question button: each page with the
    // close question, then the save question, every caption whole.
    const QString shots = qEnvironmentVariable("WIZARD_SHOTS");
    w.findChild<QAbstractButton *>(QString::fromLatin1(LanguageFlagOf(3)->button))->click();
    ASSERT_EQ(INI1.System.Language, 3);
    ui.rotatestackedWidget->animationEnabled = false;
    w.show();
    TranspButton *const cancels[] = {ui.buttonCancel, ui.buttonCancel_2, ui.buttonCancel_3, ui.buttonCancel_4};
    for (int page = 0; page < 4; ++page) {
      ui.widgetMessageError->hide();
      ui.rotatestackedWidget->setCurrentIndex(page);
      cancels[page]->click();
      ASSERT_TRUE(ui.widgetMessageError->isVisible()) << page;
      EXPECT_EQ(ui.labelMessageError->text(), Lang(kTextLeaveQuestion));
      QApplication::processEvents();
      EXPECT_EQ(formkit::CheckCaptions(&w, "Quorvell", "langnew_03", formkit::LoadedTextNumbers()), QStringList()) << page;
      if (!shots.isEmpty()) w.grab().save(QStringLiteral("%1/wizard_close_question_page%2_fr.png").arg(shots).arg(page + 1));
    }
    ui.widgetMessageError->hide();
    w.showMessage(Lang(kTextSaveQuestion), Lang(kTextBackToPage), Lang(kTipSave), Lang(kTextDontSave));
    QApplication::processEvents();
    EXPECT_EQ(formkit::CheckCaptions(&w, "Quorvell", "langnew_03", formkit::LoadedTextNumbers()), QStringList());
    if (!shots.isEmpty()) w.grab().save(QStringLiteral("%1/wizard_save_question_fr.png").arg(shots));
  }
  WizardFinish();
}

}  // namespace

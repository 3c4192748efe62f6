// Every caption of the wizard's four pages whole in every shipped language,
// switched through the language flags (the caption check).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include "caption_check.h"
#include "ini/ini_image.h"
#include "language_flags.h"
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"
#include "wizard_core.h"

namespace {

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
      button->click();
      return INI1.System.Language == n && !ui.widgetMessageError->isVisible() ? &w : nullptr;
    }, {"page1", "page3"});
    EXPECT_TRUE(run.notLoaded.isEmpty()) << run.notLoaded.join(' ').toStdString();
    EXPECT_TRUE(run.faults.isEmpty()) << run.faults.size() << " captions cut:\n" << run.faults.join('\n').toStdString();
  }
  WizardFinish();
}

}  // namespace

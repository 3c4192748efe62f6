// Every caption of the viewer's main window whole in every shipped language
// (the caption check). The viewer loads its texts once, before it builds its
// window: a window per language.
#include "caption_check.h"
#include "lang.h"
#include "language_flags.h"
#include "mainwindow.h"
#include "testing/test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ViewerCaptions, EveryCaptionWholeInEveryLanguage) {
  TempProgramDir dir;
  for (int n = 0; n < kLanguageFlagCount; ++n) dir.CopyLanguage(n);
  ASSERT_EQ(AllocLanguageStrings(), 0);
  std::unique_ptr<MainWindow> window;
  const formkit::LanguageRun run = formkit::CheckEveryLanguage("Merilon", "MERIlon", [&](int n) -> QWidget * {
    window.reset();
    if (LoadLanguageStrings(kLangViewer, n) != 0) return nullptr;
    window = std::make_unique<MainWindow>();
    window->show();
    return window.get();
  }, {"pageInfoProperty", "pageDetailBattery", "pageCommandToDevice", "pageDatalog"});
  window.reset();
  FreeLanguageStrings();
  EXPECT_TRUE(run.notLoaded.isEmpty()) << run.notLoaded.join(' ').toStdString();
  EXPECT_TRUE(run.faults.isEmpty()) << run.faults.size() << " captions cut:\n" << run.faults.join('\n').toStdString();
}

}  // namespace

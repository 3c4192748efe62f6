// Every caption of the viewer's main window whole in every shipped language
// (the caption check). The viewer loads its texts once, before it builds its
// window: a window per language.
#include "caption_check.h"
#include "lang.h"
#include "language_flags.h"
#include "mainwindow.h"
#include "testing/test_support.h"
#include "conditions.h"
#include "ui_mainwindow.h"
#include "value_labels.h"
#include "value_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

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

// The texts a status line or the lost page names: every condition, the
// states of the lines, the reasons a device is lost.
QString WidestText(const QFont &font) {
  std::vector<int> texts = {582, 584, 586, 588, 679, 680, 681, 682, 378, 379, 380};
  size_t count = 0;
  const Condition *rows = Conditions(&count);
  for (size_t i = 0; i < count; ++i) texts.push_back(rows[i].text);
  QString widest;
  const QFontMetrics fm(font);
  for (int n : texts) {
    const QString text = QString::fromUtf8(LangText(n));
    if (fm.horizontalAdvance(text) > fm.horizontalAdvance(widest)) widest = text;
  }
  return widest;
}

QVector<formkit::ValueSample> WidestValues(QWidget *window) {
  QVector<formkit::ValueSample> samples;
  size_t count = 0;
  const ValueLabel *labels = ValueLabels(&count);
  for (size_t i = 0; i < count; ++i) {
    const QString name = QString::fromLatin1(labels[i].name);
    switch (labels[i].kind) {
      case ValueKind::kBatteryTime:
        samples.push_back({name, AutonomyText(kWidestBatteryMinutes), true});
        samples.push_back({name, AutonomyText(12 * 60 + 59), true});
        break;
      case ValueKind::kWhole: samples.push_back({name, WholeText(65535), true}); break;
      case ValueKind::kTenths: samples.push_back({name, TenthsText(65535), true}); break;
      case ValueKind::kSignedTenths: samples.push_back({name, "-" + TenthsText(65535), true}); break;
      case ValueKind::kText: {
        auto *label = window->findChild<QLabel *>(name);
        samples.push_back({name, WidestText(label != nullptr ? label->font() : QFont()), false});
        break;
      }
    }
  }
  return samples;
}

// Every value a page shows, at its widest, in every language with the form's
// fonts: a number whole, a text whole or drawn elided with its whole text as
// tool tip.
TEST(ViewerCaptions, EveryValueWholeOrElidedInEveryLanguage) {
  TempProgramDir dir;
  for (int n = 0; n < kLanguageFlagCount; ++n) dir.CopyLanguage(n);
  ASSERT_EQ(AllocLanguageStrings(), 0);
  QStringList faults, elided;
  for (int n = 0; n < kLanguageFlagCount; ++n) {
    ASSERT_EQ(LoadLanguageStrings(kLangViewer, n), 0) << n;
    MainWindow window;
    window.show();
    formkit::LayOutEveryPage(&window);
    const QString language = QStringLiteral("langnew_%1").arg(n, 2, 10, QLatin1Char('0'));
    faults << formkit::CheckValues(&window, "Merilon", language, WidestValues(&window), &elided);
  }
  FreeLanguageStrings();
  for (const QString &line : elided) std::printf("value check: elided: %s\n", qPrintable(line));
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " values cut:\n" << faults.join('\n').toStdString();
}

// A status text wider than its line is drawn elided with "…" and reads whole
// as the label's tool tip (the French "on battery" line).
TEST(ViewerCaptions, StatusLineElidedWithWholeTextAsToolTip) {
  TempProgramDir dir;
  dir.CopyLanguage(3);
  ASSERT_EQ(AllocLanguageStrings(), 0);
  ASSERT_EQ(LoadLanguageStrings(kLangViewer, 3), 0);
  {
    MainWindow window;
    window.show();
    QLabel *line = window.findChild<QLabel *>("labelStandardState");
    ASSERT_NE(line, nullptr);
    const QString text = QString::fromUtf8(LangText(586));
    ASSERT_GT(QFontMetrics(line->font()).horizontalAdvance(text), line->width()) << text.toStdString();
    line->setText(text);
    const QImage drawn = line->grab().toImage();
    EXPECT_EQ(line->toolTip(), text);
    EXPECT_EQ(line->text(), text);
    EXPECT_FALSE(drawn.isNull());
    // A text that fits draws whole and adds no tool tip.
    line->setToolTip(QString());
    line->setText(QString::fromUtf8(LangText(582)));
    line->grab();
    EXPECT_TRUE(line->toolTip().isEmpty());
  }
  FreeLanguageStrings();
}

}  // namespace

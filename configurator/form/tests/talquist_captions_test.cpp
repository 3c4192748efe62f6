// Every caption of the configurator's window whole in every shipped language,
// switched through the language flags; and a text made too long in a test
// language file named by the check. One scenario per process.
#include "caption_check.h"
#include "form_preview.h"
#include "language_flags.h"
#include "window_program.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <fstream>
#include <sstream>

namespace {

const char *const kProgram = "Talquist";

// The window's flag for language n, as a user would click it.
QWidget *SwitchTo(WindowProgram &program, int n) {
  const LanguageFlag *flag = LanguageFlagOf(n);
  if (flag == nullptr) return nullptr;
  auto *button = program.window->findChild<QAbstractButton *>(QString::fromLatin1(flag->button));
  if (button == nullptr) return nullptr;
  button->click();
  const bool shown = INI1.System.Language == n && !program.ui->widgetMessageError->isVisible();
  return shown ? program.window.get() : nullptr;
}

TEST(TalquistCaptions, EveryCaptionWholeInEveryLanguage) {
  WindowProgram program;
  for (int n = 1; n < kLanguageFlagCount; ++n) program.dir.CopyLanguage(n);
  program.Start();
  const formkit::LanguageRun run = formkit::CheckEveryLanguage(
      kProgram, "Brennet", [&](int n) { return SwitchTo(program, n); },
      {"pageJobs", "pageConfigParallelJobs", "pageConfigDevice", "pageNetwork"});
  EXPECT_TRUE(run.notLoaded.isEmpty()) << run.notLoaded.join(' ').toStdString();
  EXPECT_TRUE(run.faults.isEmpty()) << run.faults.size() << " captions cut:\n" << run.faults.join('\n').toStdString();
}

// The German jobs page: every delay caption shows whole and says its unit
// (the unit was what got cut: "Verzögerung (Se…", "Ve…").
TEST(TalquistCaptions, GermanJobsPageShowsTheUnitOfEveryDelay) {
  WindowProgram program;
  program.dir.CopyLanguage(2);
  program.Start();
  ASSERT_NE(SwitchTo(program, 2), nullptr);
  auto *page = program.window->findChild<QWidget *>(QStringLiteral("pageJobs"));
  ASSERT_NE(page, nullptr);
  formkit::ShowPage(page);
  QCoreApplication::processEvents();
  const QRegularExpression seconds(QStringLiteral("(^|[\\s(])(s|Sekunden)($|[\\s)])"));
  int delays = 0;
  for (const formkit::Caption &c : formkit::Captions(page)) {
    if (!c.name.startsWith(QLatin1String("labelDelay")) && c.name != QLatin1String("labelGenerationDelay")) continue;
    ++delays;
    const std::string what = c.name.toStdString() + " \"" + c.text.toStdString() + "\"";
    EXPECT_TRUE(c.Fits()) << what << " needs " << c.needed.width() << " px, has " << c.given.width();
    EXPECT_TRUE(seconds.match(c.text).hasMatch()) << what << " names no unit";
  }
  EXPECT_EQ(delays, 8);  // seven actions and the alarm delay
}

// German texts made too wide: the device editor's name caption, far wider
// than its label, and an interval caption that fits its label's 31 px but
// runs under the field placed over the label's last 4. The check names the
// program, the language, the text, the widget and the room it has.
TEST(TalquistCaptions, TooLongTextIsNamed) {
  WindowProgram program;
  program.dir.CopyLanguage(2);
  std::string german = program.dir.Read("langnew_02.ini");
  const size_t section = german.find("[Brennet]");
  ASSERT_NE(section, std::string::npos);
  const std::pair<std::string, std::string> texts[] = {
      {"068", "Name des Geräts, wie er in allen Listen und Meldungen erscheint"}, {"540", "Int. s"}};
  for (const auto &text : texts) {
    const std::string key = "\nString" + text.first + "=\"";
    const size_t line = german.find(key, section);
    ASSERT_NE(line, std::string::npos) << key;
    german.replace(line, german.find('\n', line + 1) - line, key + text.second + "\"");
  }
  program.dir.Write("langnew_02.ini", german);
  program.Start();
  ASSERT_NE(SwitchTo(program, 2), nullptr);
  QStringList elided;
  const QStringList faults =
      formkit::CheckCaptions(program.window.get(), kProgram, "langnew_02", formkit::LoadedTextNumbers(), &elided);
  const QStringList named = faults.filter("\ttext 68\tlabelDeviceName\t");
  ASSERT_EQ(named.size(), 1) << faults.join('\n').toStdString();
  EXPECT_TRUE(named[0].startsWith("Talquist\tlangnew_02\t")) << named[0].toStdString();
  EXPECT_TRUE(named[0].contains("has 211x16 px")) << named[0].toStdString();
  // The interval labels are drawn elided where their text does not fit.
  const QStringList covered = elided.filter("\ttext 540\tlabelIntervalLocalMessageParallelGroup\t");
  ASSERT_EQ(covered.size(), 1) << elided.join('\n').toStdString();
  EXPECT_TRUE(covered[0].contains("has 27x20 px")) << covered[0].toStdString();
}

}  // namespace

// The main window's language texts: every caption, tool tip and header comes
// from its numbered text (a language file whose texts are their own numbers
// shows which number landed where), a second file replaces every one of them,
// a missing text shows the loader's placeholder, the title in both brandings,
// and the English file carries every text the window uses.

#include "form_fonts.h"
#include "lang.h"
#include "language_texts.h"
#include "mainwindow.h"
#include "metrocirclerate.h"
#include "testing/test_support.h"
#include "ui_mainwindow.h"
#include "value_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBox>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

// A viewer section whose text n reads prefix + n in three digits, for the
// numbers below `end`.
std::string NumberedSection(const char *prefix, int end = kLanguageTexts) {
  std::string s = "Numbered\nVersion: 1\n[KORVanix]\nString000=\"daemon\"\n[MERIlon]\n";
  char line[64];
  for (int n = 0; n < end; ++n) {
    snprintf(line, sizeof line, "String%03d=\"%s%03d\"\n", n, prefix, n);
    s += line;
  }
  return s;
}

QString Numbered(const char *prefix, int n) { return QString::asprintf("%s%03d", prefix, n); }

// What one row of the window's text table shows now.
QString Shown(QWidget *w, LanguageTextTarget target) {
  switch (target) {
    case kCaption:
      if (auto *label = qobject_cast<QLabel *>(w)) return label->text();
      return qobject_cast<QAbstractButton *>(w)->text();
    case kToolTip:
      return w->toolTip();
    case kTitle:
      return qobject_cast<QGroupBox *>(w)->title();
    case kItemText:
      return qobject_cast<QToolBox *>(w)->itemText(0);
  }
  return QString();
}

using TextSet = std::set<std::pair<std::string, int>>;

// Every text on the window that looks like "<prefix>NNN", by widget and kind
// (Qt's own inner widgets, "qt_...", repeat their owner's texts).
TextSet NumberedTextsShown(QWidget *root, const char *prefix) {
  const QRegularExpression numbered(QStringLiteral("^%1\\d{3}$").arg(prefix));
  TextSet shown;
  for (QWidget *w : root->findChildren<QWidget *>()) {
    const std::string n = w->objectName().toStdString();
    if (n.rfind("qt_", 0) == 0) continue;
    if (numbered.match(w->toolTip()).hasMatch()) shown.insert({n, kToolTip});
    if (auto *label = qobject_cast<QLabel *>(w); label && numbered.match(label->text()).hasMatch())
      shown.insert({n, kCaption});
    if (auto *button = qobject_cast<QAbstractButton *>(w); button && numbered.match(button->text()).hasMatch())
      shown.insert({n, kCaption});
    if (auto *box = qobject_cast<QGroupBox *>(w); box && numbered.match(box->title()).hasMatch())
      shown.insert({n, kTitle});
    if (auto *box = qobject_cast<QToolBox *>(w); box && numbered.match(box->itemText(0)).hasMatch())
      shown.insert({n, kItemText});
  }
  return shown;
}

class ViewerLanguage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(AllocLanguageStrings(), 0); }
  void TearDown() override { FreeLanguageStrings(); }

  // Checks that each row of the table shows its own number, that nothing
  // else on the window shows a numbered text, and the log headers.
  void ExpectNumbered(MainWindow &window, const char *prefix) {
    int count = 0;
    const LanguageTextRow *rows = LanguageTextRows(&count);
    TextSet expected;
    for (int i = 0; i < count; ++i) {
      QWidget *w = window.findChild<QWidget *>(rows[i].widget);
      if (!w) {
        ADD_FAILURE() << rows[i].widget << " is not on the form";
        continue;
      }
      expected.insert({rows[i].widget, rows[i].target});
      EXPECT_EQ(Shown(w, rows[i].target), Numbered(prefix, rows[i].text)) << rows[i].widget;
    }
    EXPECT_EQ(NumberedTextsShown(window.centralWidget(), prefix), expected);

    auto *events = window.findChild<QTableView *>("tableWidgetEventlog");
    auto *data = window.findChild<QTableView *>("tableWidgetDatalog");
    ASSERT_TRUE(events && data);
    ASSERT_EQ(events->model()->columnCount(), 5);
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(events->model()->headerData(c, Qt::Horizontal).toString(), Numbered(prefix, 705 + c));
    // Every data-log heading is a language text (the CSV header's too).
    const struct {
      int text;
      int width;
    } columns[] = {{705, 70}, {706, 55}, {718, 38}, {719, 38}, {720, 38}, {721, 38}, {722, 38}, {723, 38}, {724, 43},
                   {725, 43}, {726, 43}, {865, 43}, {866, 43}, {867, 43}, {868, 34}, {869, 34}, {870, 30}};
    ASSERT_EQ(data->model()->columnCount(), 17);
    for (int c = 0; c < 17; ++c) {
      EXPECT_EQ(data->model()->headerData(c, Qt::Horizontal).toString(), Numbered(prefix, columns[c].text))
          << "column " << c;
      if (c < 16) {
        EXPECT_EQ(data->columnWidth(c), columns[c].width) << "column " << c;
      }
    }
  }

  TempProgramDir dir;
};

TEST_F(ViewerLanguage, EveryCaptionToolTipAndHeaderComesFromItsNumber) {
  dir.Write("langnew_00.ini", NumberedSection("T"));
  ASSERT_EQ(LoadLanguageStrings(kLangViewer, 0), 0);
  MainWindow window;
  ExpectNumbered(window, "T");
  EXPECT_EQ(ApplyLanguageTexts(&window, *window.ui, true), QStringList());  // every widget reached
  EXPECT_EQ(window.ui->labelTitle->text(), "DRAVEL T000");
  EXPECT_EQ(window.windowTitle(), "DRAVEL T000");
  EXPECT_EQ(window.ui->labelVersion->text(), "T1184");

  // One text may serve a caption and a tool tip; the info page's home button
  // shares the return buttons' tool tip, the other home buttons have their own.
  const struct {
    const char *widget;
    LanguageTextTarget target;
    int text;
  } shared[] = {
      {"buttonConfirm", kCaption, 1},         {"buttonAbort", kCaption, 2},
      {"buttonClose", kCaption, 711},         {"toolBoxRemote", kItemText, 131},
      {"labelJQWStatein", kCaption, 307},     {"tabJQWInput", kToolTip, 307},
      {"labelInfoProperty", kCaption, 770},   {"buttonSystemInfo", kToolTip, 770},
      {"buttonInfoHome", kToolTip, 848},      {"buttonReturnCommLost", kToolTip, 848},
      {"buttonDetailHome", kToolTip, 851},    {"buttonJQWHome", kToolTip, 851},
      {"groupBoxKZDCurrentOut", kTitle, 815},
  };
  for (const auto &s : shared) {
    QWidget *w = window.findChild<QWidget *>(s.widget);
    if (w) {
      EXPECT_EQ(Shown(w, s.target), Numbered("T", s.text)) << s.widget;
    }
  }
}

TEST_F(ViewerLanguage, ASecondLanguageReplacesEveryText) {
  dir.Write("langnew_00.ini", NumberedSection("T"));
  dir.Write("langnew_01.ini", NumberedSection("U"));
  ASSERT_EQ(LoadLanguageStrings(kLangViewer, 0), 0);
  MainWindow window;
  ASSERT_EQ(LoadLanguageStrings(kLangViewer, 1), 0);
  window.applyLanguageTexts();
  ExpectNumbered(window, "U");
  EXPECT_TRUE(NumberedTextsShown(window.centralWidget(), "T").empty());
  EXPECT_EQ(window.ui->labelTitle->text(), "DRAVEL U000");
}

// A file that stops early, or has no viewer section: from the first missing
// number on, the loader's placeholder shows, never an empty or stale text.
TEST_F(ViewerLanguage, AMissingTextShowsItsPlaceholder) {
  dir.Write("langnew_00.ini", NumberedSection("T", 700));
  ASSERT_EQ(LoadLanguageStrings(kLangViewer, 0), 0);
  {
    MainWindow window;
    EXPECT_EQ(window.ui->labelInsertIpAddress->text(), "T169");
    EXPECT_EQ(window.ui->labelInsertUDPPassword->text(), "Text 700");
    EXPECT_EQ(window.ui->buttonClose->text(), "Text 711");
    EXPECT_EQ(window.ui->buttonInsertUDPPassword->toolTip(), "Text 844");
  }
  FreeLanguageStrings();
  ASSERT_EQ(AllocLanguageStrings(), 0);
  dir.Write("langnew_02.ini", "Other\n[KORVanix]\nString000=\"x\"\n");
  EXPECT_EQ(LoadLanguageStrings(kLangViewer, 2), 2);
  MainWindow window;
  EXPECT_EQ(window.ui->labelTitle->text(), "DRAVEL Text 000");
  EXPECT_EQ(window.ui->toolBoxLocal->itemText(0), "Text 130");
  EXPECT_EQ(window.ui->buttonConfirm->text(), "Text 001");
}

TEST(ViewerTitle, BrandWordBlankAndTextCutTo199Characters) {
  const std::string longAscii(300, 'a');
  // U+1F50B (four UTF-8 bytes, two UTF-16 units) as the 199th character: kept whole.
  const std::string longWide = std::string(185, 'b') + "\xF0\x9F\x94\x8B" + "tail";
  const struct {
    bool neutral;
    std::string text0;
    QString title;
  } cases[] = {
      {true, "UPS Monitor", "DRAVEL UPS Monitor"},
      {false, "UPS Monitor", QString::fromUtf8("STORMWARDEN\xC2\xB3 UPS Monitor")},
      {true, "\xC3\x9C" "berwachung \xE7\x9B\xA3\xE8\xA6\x96", QString::fromUtf8("DRAVEL \xC3\x9C" "berwachung \xE7\x9B\xA3\xE8\xA6\x96")},
      {false, "", QString::fromUtf8("STORMWARDEN\xC2\xB3 ")},
      {true, "bad \xFF\xFE bytes", QString::fromUtf8("DRAVEL bad \xEF\xBF\xBD\xEF\xBF\xBD bytes")},
      {true, longAscii, "DRAVEL " + QString(192, 'a')},
      {false, longWide, QString::fromUtf8("STORMWARDEN\xC2\xB3 ") + QString(185, 'b') + QString::fromUtf8("\xF0\x9F\x94\x8B")},
  };
  for (const auto &c : cases) {
    const QString title = ComposeTitle(c.neutral, c.text0.c_str());
    EXPECT_EQ(title, c.title) << c.text0;
    EXPECT_LE(title.toUcs4().size(), 199);
  }
  // The superscript three is the one character U+00B3, whatever the locale.
  EXPECT_EQ(ComposeTitle(false, "x").at(11), QChar(0x00B3));
}

// Every text number the viewer's sources read by number (LangText(n)).
std::vector<int> TextNumbersInSources() {
  std::vector<int> numbers;
  const QRegularExpression call(QStringLiteral("\\bLangText\\((\\d+)\\)"));
  QDirIterator it(QString::fromUtf8(KV_VIEWER_SOURCE_DIR), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (it.filePath().contains("/tests/") || !f.open(QIODevice::ReadOnly)) continue;
    for (auto m = call.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) numbers.push_back(m.next().captured(1).toInt());
  }
  return numbers;
}

// Russian and Chinese device pages: the version line, the battery gauges'
// word, the runtime and the input-voltage captions come from the language
// file, and no text the language sets shows English the file does not give.
TEST_F(ViewerLanguage, RussianAndChineseShowNoEnglish) {
  for (int language : {8, 6}) {
    SCOPED_TRACE(language);
    dir.CopyLanguage(language);
    ASSERT_EQ(LoadLanguageStrings(kLangViewer, language), 0);
    MainWindow window;
    EXPECT_EQ(ApplyLanguageTexts(&window, *window.ui, true), QStringList());
    QStringList shown = {window.ui->labelVersion->text(), AutonomyText(40), InputVoltsCaption(0),
                         InputVoltsCaption(1)};
    for (MetroCirclerate *gauge : window.findChildren<MetroCirclerate *>()) shown << gauge->getLabel();
    // What the language texts set (values and the pages' own lines come with a device).
    int count = 0;
    const LanguageTextRow *rows = LanguageTextRows(&count);
    for (int i = 0; i < count; ++i) {
      if (QWidget *w = window.findChild<QWidget *>(rows[i].widget)) shown << Shown(w, rows[i].target);
    }
    for (int phase = 1; phase <= 3; ++phase)
      shown << window.findChild<QLabel *>(QStringLiteral("labelStandardVin%1GraphOnLine").arg(phase))->text();
    for (const QString &text : shown)
      EXPECT_EQ(LatinWordsOutsideLanguage(text.toStdString(), language, {"DRAVEL"}), std::vector<std::string>{})
          << text.toStdString();
    EXPECT_TRUE(window.ui->labelVersion->text().endsWith(QStringLiteral(" 6.1.2")));
  }
}

// The English file carries every text the viewer uses, with no gap in its
// numbering (a gap would stop the loader and leave placeholders after it).
TEST_F(ViewerLanguage, EnglishSectionHoldsEveryTextTheViewerUses) {
  TempProgramDir::CopyFileTo(DataDir() + "/langnew_00.ini", dir.file("langnew_00.ini"));
  ASSERT_EQ(LoadLanguageStrings(kLangViewer, 0), 0);
  EXPECT_STRNE(LangText(1099), "Text 1099") << "the section stops before its last text";
  std::vector<int> used = LanguageTextNumbers();
  const std::vector<int> inSources = TextNumbersInSources();
  EXPECT_FALSE(inSources.empty());
  used.insert(used.end(), inSources.begin(), inSources.end());
  for (int n : used) {
    const char *text = LangText(n);
    EXPECT_TRUE(text[0] != '\0' && strncmp(text, "Text ", 5) != 0) << "text " << n << " \"" << text << '"';
  }
}

}  // namespace

// The texts the device pages can show, held against the rules that show
// them: every alarm source of every family, every status line and every
// state text, in all twelve shipped languages. A text says its condition in
// words (the daemon's, as its event log writes them), or, where nothing names
// the condition, the part and the class of its colour with its own number
// ("Cabinet warning 576"); sources of one pass that read alike are one
// condition of one class (the list shows them as one entry); and the status
// lines use the daemon's words for the same bits.
#include "alarm_sources.h"
#include "conditions.h"
#include "jqw_status.h"
#include "kzd_status.h"
#include "standard_status.h"
#include "status_colours.h"
#include "sts_status.h"

#include "page_test_support.h"

#include "shm/shm_layout.h"
#include "testing/test_support.h"

#include <QString>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace status_colour;

namespace {

constexpr int kLanguages = 12;
const char kViewer[] = "[MERIlon]";

// What one text number is shown as: the classes of the colours it is shown
// in (empty: a colour that says no class, such as a modular system's list
// colour or a status line's).
struct Shown {
  std::set<std::string> classes;
  std::string where;
};
using ShownTexts = std::map<int, Shown>;

std::string ClassOf(const QColor &c) {
  if (!c.isValid()) return "";
  if (SameColour(c, kRed)) return "alarm";
  if (SameColour(c, kOrange)) return "warning";
  if (SameColour(c, kLightBlue) || SameColour(c, kDarkBlue)) return "information";
  return "";
}

void Note(ShownTexts &out, int text, const std::string &where, const QColor &colour = QColor()) {
  if (text == 0) return;
  Shown &s = out[text];
  if (s.where.empty()) s.where = where;
  const std::string cls = ClassOf(colour);
  if (!cls.empty()) s.classes.insert(cls);
}

uint8_t *Bytes(DeviceData &d) { return reinterpret_cast<uint8_t *>(&d); }

// Every pass configuration of the alarm list: each family, each PLOXA power
// code digit with and without the variant flag, the modular system with its
// cabinet live and silent.
std::vector<AlarmPass> AllPasses() {
  std::vector<AlarmPass> passes;
  auto device = std::make_unique<SMDevice>();
  for (int digit = 0; digit <= 9; ++digit) {
    for (int variant = 0; variant <= 1; ++variant) {
      *device = SMDevice{};
      device->DeviceType = 14;
      device->Data.NominalCode = static_cast<uint16_t>(3000 + digit);
      if (variant) Bytes(device->Data)[338] = 0x10;
      passes.push_back(AlarmPassOf(*device, 2, true, 0));
    }
  }
  for (int type : {21, 30, 31}) {
    *device = SMDevice{};
    device->DeviceType = static_cast<uint8_t>(type);
    passes.push_back(AlarmPassOf(*device, 0, true, 0));
  }
  for (bool live : {true, false}) {
    *device = SMDevice{};
    device->DeviceType = 24;
    passes.push_back(AlarmPassOf(*device, 2, live, 0));
  }
  return passes;
}

void AlarmTexts(ShownTexts &out) {
  for (const AlarmPass &pass : AllPasses()) {
    for (const AlarmSource &s : pass.sources)
      Note(out, s.text, s.list == AlarmList::kCabinet ? "cabinet alarm list" : "alarm list", s.colour);
    if (pass.cabinetLost) Note(out, kCabinetLostText, "cabinet alarm list", kGrey);
  }
}

void StandardLineTexts(ShownTexts &out) {
  for (int topology = 0; topology <= 1; ++topology)
    for (uint32_t word = 0; word <= 0xFFFF; ++word)
      Note(out, StandardStatusLine(static_cast<uint16_t>(word), topology).text, "UPS status line");
}

// Each rule of the switch's line tests one bit: set one at a time.
void StsLineTexts(ShownTexts &out) {
  for (char type : {'1', '6'}) {
    for (int byte = 416; byte <= 427; ++byte) {
      for (int bit = 0; bit < 4; ++bit) {
        DeviceData d{};
        d.GiChars[1] = type;
        Bytes(d)[byte] = static_cast<uint8_t>(1u << bit);
        const StsLine line = StsStatusLine(d);
        Note(out, line.stateText, "switch status line");
        Note(out, line.alarmText, "switch status line");
      }
    }
  }
}

void KzdLineTexts(ShownTexts &out) {
  for (uint8_t rest : {'0', '1'}) {
    for (int state = '0'; state <= '9'; ++state) {
      for (int bit = -1; bit < 8; ++bit) {
        DeviceData d{};
        for (int m = 0; m < kKzdModules; ++m) Bytes(d)[420 + m] = rest;
        Bytes(d)[420] = static_cast<uint8_t>(state);
        if (bit >= 0) Bytes(d)[416 + bit / 4] |= static_cast<uint8_t>(1u << (bit % 4));
        Note(out, KzdStatusLine(d).text, "multi-module status line");
      }
    }
  }
}

// The modular system's lines: every state, and from a quiet record every
// bit and pair of bits of the system bytes and the first cabinet record
// flipped (a row is the last one matching, and one row needs two bits).
void JqwLineTexts(ShownTexts &out) {
  for (int state = 0; state <= 255; ++state) {
    // The data log's column headings share texts 865-870 with states 25-30.
    if (state >= 25 && state <= 30) continue;
    DeviceData d = QuietJqwData(static_cast<uint8_t>(state));
    Bytes(d)[226] = static_cast<uint8_t>(state);
    JqwLine line = JqwSystemLine(d);
    Note(out, line.stateText, "modular system status line");
    Note(out, line.alarmText, "modular system status line");
    if (JqwCabinetLine(d, 0, &line)) Note(out, line.stateText, "cabinet status line");
  }
  std::vector<int> flips;  // byte * 8 + bit
  for (int b = 218 * 8; b < 224 * 8; ++b) flips.push_back(b);
  for (int b = 96 * 8; b < 101 * 8; ++b) flips.push_back(b);
  for (size_t i = 0; i < flips.size(); ++i) {
    for (size_t j = i; j < flips.size(); ++j) {
      for (uint8_t state : {2, 5}) {
        DeviceData d = QuietJqwData(state);
        Bytes(d)[226] = state;
        Bytes(d)[flips[i] / 8] ^= static_cast<uint8_t>(1u << (flips[i] % 8));
        if (j != i) Bytes(d)[flips[j] / 8] ^= static_cast<uint8_t>(1u << (flips[j] % 8));
        JqwLine line = JqwSystemLine(d);
        Note(out, line.alarmText, "modular system status line");
        if (JqwCabinetLine(d, 0, &line)) Note(out, line.alarmText, "cabinet status line");
      }
    }
  }
}

const ShownTexts &AllShownTexts() {
  static const ShownTexts texts = [] {
    ShownTexts t;
    AlarmTexts(t);
    StandardLineTexts(t);
    StsLineTexts(t);
    KzdLineTexts(t);
    JqwLineTexts(t);
    return t;
  }();
  return texts;
}

// The words that stand before the number of a text that only names its part
// and class, per language: {language, words} -> class; the class words alone
// are the rows of part "-".
using Terms = std::map<std::pair<int, std::string>, std::string>;
Terms ReadTerms(bool classWordsAlone) {
  Terms t;
  {
    std::ifstream in(VIEWER_TEXT_TERMS);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream row(line);
      std::string language, part, cls, words;
      std::getline(row, language, '\t');
      std::getline(row, part, '\t');
      std::getline(row, cls, '\t');
      std::getline(row, words);
      if ((part == "-") == classWordsAlone) t[{std::stoi(language), words}] = cls;
    }
  }
  return t;
}
const Terms &GenericTerms() {
  static const Terms terms = ReadTerms(false);
  return terms;
}

// The class words of a language ("alarm", "Warnung", "报警").
std::vector<QString> ClassWords(int language, const std::string &cls) {
  static const Terms words = ReadTerms(true);
  std::vector<QString> out;
  for (const auto &t : words)
    if (t.first.first == language && t.second == cls) out.push_back(QString::fromStdString(t.first.second));
  return out;
}

std::string Text(int language, int n) { return ShippedLanguageText(language, kViewer, n); }

// The daemon's event and status texts of a language.
const std::set<std::string> &DaemonTexts(int language) {
  static std::map<int, std::set<std::string>> texts;
  std::set<std::string> &t = texts[language];
  if (t.empty())
    for (int n = 0; n < 300; ++n) t.insert(ShippedLanguageText(language, "[KORVanix]", n));
  return t;
}

// A trailing decimal number of text and the text before it (without the
// separating blank); false when the text does not end in a digit.
bool TrailingNumber(const std::string &text, std::string *before, int *number) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9') --end;
  if (end == text.size()) return false;
  *number = std::stoi(text.substr(end));
  *before = text.substr(0, end);
  if (!before->empty() && before->back() == ' ') before->pop_back();
  return true;
}

// The switch names its two sources by number.
const std::set<int> kNumberedByTheirSubject = {631, 632, 679, 680};

TEST(ViewerTexts, SayTheirConditionOrTheirPartClassAndNumber) {
  const ShownTexts &shown = AllShownTexts();
  ASSERT_GT(shown.size(), 700u);
  ASSERT_FALSE(GenericTerms().empty()) << VIEWER_TEXT_TERMS;
  for (int language = 0; language < kLanguages; ++language) {
    for (const auto &entry : shown) {
      const int n = entry.first;
      const std::string text = Text(language, n);
      SCOPED_TRACE("language " + std::to_string(language) + ", text " + std::to_string(n) + " (" +
                   entry.second.where + "): \"" + text + "\"");
      ASSERT_FALSE(text.empty());
      // the daemon's words for the condition (which may name a module by number)
      if (DaemonTexts(language).count(text) != 0) continue;
      std::string before;
      int number = 0;
      if (!TrailingNumber(text, &before, &number) || kNumberedByTheirSubject.count(n)) continue;
      EXPECT_EQ(number, n) << "a number that is not the text's own";
      const auto term = GenericTerms().find({language, before});
      ASSERT_NE(term, GenericTerms().end()) << "a number after words that are no part and class";
      const std::set<std::string> &classes = entry.second.classes;
      if (classes.size() == 1) {
        EXPECT_EQ(term->second, *classes.begin()) << "the class of its colour";
      }
    }
  }
}

// An entry in light blue is a notice: its words never call it an alarm or a
// warning (a UPS in normal operation lists "output on" in light blue).
TEST(ViewerTexts, NoticesDoNotReadAsAlarms) {
  for (int language = 0; language < kLanguages; ++language) {
    std::vector<QString> alarming;
    for (const char *cls : {"alarm", "warning"})
      for (const QString &words : ClassWords(language, cls)) alarming.push_back(words);
    ASSERT_EQ(alarming.size(), 2u) << language;
    for (const auto &entry : AllShownTexts()) {
      if (entry.second.classes != std::set<std::string>{"information"}) continue;
      const QString text = QString::fromStdString(Text(language, entry.first));
      for (const QString &words : alarming)
        EXPECT_FALSE(text.contains(words, Qt::CaseInsensitive))
            << language << " " << entry.first << " " << text.toStdString();
    }
  }
}

// Sources of one pass that read alike (ignoring case, as the list finds its
// entries) are one condition: one entry, so one class.
TEST(ViewerTexts, SourcesThatReadAlikeHaveOneClass) {
  const std::vector<AlarmPass> passes = AllPasses();
  for (int language = 0; language < kLanguages; ++language) {
    for (size_t p = 0; p < passes.size(); ++p) {
      std::map<QString, const AlarmSource *> seen[2];
      for (const AlarmSource &s : passes[p].sources) {
        const QString key = QString::fromStdString(Text(language, s.text)).toCaseFolded() +
                            QString::asprintf(" %u", s.module);
        auto &list = seen[s.list == AlarmList::kCabinet ? 1 : 0];
        const auto [it, fresh] = list.emplace(key, &s);
        if (fresh) continue;
        EXPECT_EQ(ClassOf(it->second->colour), ClassOf(s.colour))
            << "language " << language << " pass " << p << ": texts " << it->second->text << " and " << s.text
            << " read \"" << key.toStdString() << "\"";
      }
    }
  }
}

// The status lines say what the daemon's event log says for the same bits.
TEST(ViewerTexts, StatusLinesUseTheDaemonsWords) {
  struct Pair {
    int viewer, daemon;
  } pairs[] = {
      {559, 203},  // multi-module 417.2/417.3: system fault
      {560, 201},  // multi-module 417.1: system warning
      {817, 207},  // multi-module 416.1: input failure
      {582, 86},   // status word bit 5: output off
      {588, 92},   // status word bit 12: eco mode
      {686, 169},  // switch 416.3: load not supplied
      {685, 175},  // switch 420.1: overload
      {358, 88},   // VARKO s1 bit 3: load on bypass
  };
  std::vector<Pair> all(std::begin(pairs), std::end(pairs));
  size_t count = 0;
  const Condition *conditions = Conditions(&count);
  for (size_t i = 0; i < count; ++i)
    if (conditions[i].eventText != 0) all.push_back({conditions[i].text, conditions[i].eventText});
  for (int language = 0; language < kLanguages; ++language) {
    for (const Pair &p : all) {
      const std::string daemon = ShippedLanguageText(language, "[KORVanix]", p.daemon);
      ASSERT_FALSE(daemon.empty());
      EXPECT_EQ(Text(language, p.viewer), daemon) << language << " " << p.viewer;
    }
  }
}

}  // namespace

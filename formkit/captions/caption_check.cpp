#include "caption_check.h"

#include "form_preview.h"
#include "lang.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QFontInfo>
#include <QHash>
#include <QMap>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QToolBox>

#include <cstdio>

namespace formkit {

namespace {

constexpr int kUnbounded = 1 << 20;

// The size text takes in font, broken into lines only where wrapWidth is
// given. The height counts the ink of the last line, not the room the font
// keeps above and below it: a line box one pixel taller than its label
// loses nothing a reader sees.
QSize TextSize(const QFont &font, const QString &text, int wrapWidth) {
  const QFontMetrics fm(font);
  const int flags = Qt::AlignLeft | Qt::AlignTop | (wrapWidth > 0 ? Qt::TextWordWrap : 0);
  QSize size = fm.boundingRect(QRect(0, 0, wrapWidth > 0 ? wrapWidth : kUnbounded, kUnbounded), flags, text).size();
  // The line box of a single line (with a fallback font's own height), and
  // the ink of the text in it.
  const int line = fm.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), Qt::AlignLeft | Qt::AlignTop, text).height();
  const int ink = fm.tightBoundingRect(text).height();
  if (ink > 0 && ink < line) size.rheight() -= line - ink;
  return size;
}

QRect LabelTextRect(const QLabel *label) {
  const int m = label->margin();
  return label->contentsRect().adjusted(m, m, -m, -m);
}

Caption Measure(QWidget *w, const QString &name, const QString &text, const QFont &font, QSize given, bool wrap) {
  Caption c;
  c.widget = w;
  c.name = name;
  c.text = text;
  c.font = font;
  c.given = given;
  c.wrap = wrap;
  c.needed = TextSize(font, text, wrap ? given.width() : 0);
  return c;
}

// A shown sibling that begins inside the text's width (a field placed over
// the label's end) hides the rest of the line: the room ends where it begins.
QSize RoomBeforeSiblings(const QWidget *w, const QRect &textRect) {
  const QWidget *parent = w->parentWidget();
  if (parent == nullptr) return textRect.size();
  const QRect text = textRect.translated(w->pos());
  int width = text.width();
  for (const QObject *o : parent->children()) {
    const auto *sibling = qobject_cast<const QWidget *>(o);
    if (sibling == nullptr || sibling == w || sibling->isHidden() || sibling->isWindow()) continue;
    const QRect g = sibling->geometry();
    if (g.left() <= text.left() || g.left() > text.right() || g.bottom() < text.top() || g.top() > text.bottom()) continue;
    width = qMin(width, g.left() - text.left());
  }
  return QSize(width, text.height());
}

void AddLabel(QLabel *label, QVector<Caption> *out) {
  if (label->text().isEmpty()) return;  // a label showing a picture has no text
  const QSize room = RoomBeforeSiblings(label, LabelTextRect(label));
  Caption c = Measure(label, label->objectName(), label->text(), label->font(), room, label->wordWrap());
  c.elided = ElidedWhenDrawn(label);
  out->push_back(c);
}

void AddButton(QAbstractButton *button, QVector<Caption> *out) {
  if (button->text().isEmpty()) return;
  QStyleOptionButton opt;
  opt.initFrom(button);
  opt.text = button->text();
  QRect r = button->rect();
  if (qobject_cast<QRadioButton *>(button))
    r = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
  else if (qobject_cast<QCheckBox *>(button))
    r = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, button);
  out->push_back(Measure(button, button->objectName(), button->text(), button->font(), r.size(), false));
}

// The title needs its own width from where the style puts it, and as much
// again on the right, so that it keeps clear of the box's far corner.
void AddGroupBox(QGroupBox *box, QVector<Caption> *out) {
  if (box->title().isEmpty()) return;
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.text = box->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = box->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
  const int inset = qMax(0, label.left());
  Caption c = Measure(box, box->objectName(), box->title(), box->font(), QSize(box->width() - 2 * inset, label.height()), false);
  c.needed.setHeight(qMin(c.needed.height(), label.height()));  // the title sits on the frame, its height is the style's
  out->push_back(c);
}

// The width a header leaves a heading's text before it elides it: the
// style's label rectangle, less the header's own margin on both sides.
int HeadingRoom(const QHeaderView *header, int section, const QString &text) {
  QStyleOptionHeader opt;
  opt.initFrom(header);
  opt.rect = QRect(0, 0, header->sectionSize(section), header->height());
  opt.section = section;
  opt.text = text;
  opt.orientation = header->orientation();
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  return header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header).width() - margin;
}

QString HeadingText(const QAbstractItemModel *model, int col, int role = Qt::DisplayRole) {
  return model->headerData(col, Qt::Horizontal, role).toString();
}

QFont HeadingFont(const QAbstractItemModel *model, int col, const QHeaderView *header) {
  const QVariant font = model->headerData(col, Qt::Horizontal, Qt::FontRole);
  return font.isValid() ? font.value<QFont>() : header->font();
}

void AddHeadings(QTableView *table, QVector<Caption> *out) {
  QHeaderView *header = table->horizontalHeader();
  const QAbstractItemModel *model = table->model();
  if (model == nullptr) return;
  for (int col = 0; col < model->columnCount(); ++col) {
    const QString text = HeadingText(model, col);
    if (text.isEmpty()) continue;
    const QString name = table->objectName() + QStringLiteral(":column %1").arg(col);
    Caption c = Measure(table, name, text, HeadingFont(model, col, header), QSize(HeadingRoom(header, col, text), header->height()), false);
    c.elided = header->textElideMode() != Qt::ElideNone && HeadingText(model, col, Qt::ToolTipRole) == text;
    out->push_back(c);
  }
}

void AddTabs(QTabBar *bar, QVector<Caption> *out) {
  const int margin = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
  for (int i = 0; i < bar->count(); ++i) {
    if (bar->tabText(i).isEmpty()) continue;
    const QRect r = bar->tabRect(i);
    out->push_back(Measure(bar, bar->objectName() + QStringLiteral(":tab %1").arg(i), bar->tabText(i), bar->font(),
                           QSize(r.width() - margin, r.height()), false));
  }
}

void AddToolBoxItems(QToolBox *box, QVector<Caption> *out) {
  for (int i = 0; i < box->count(); ++i) {
    if (box->itemText(i).isEmpty()) continue;
    // The item's button: its icon and a margin on either side take from the width.
    const int icon = box->itemIcon(i).isNull() ? 0 : box->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, box) + 8;
    out->push_back(Measure(box, box->objectName() + QStringLiteral(":item %1").arg(i), box->itemText(i), box->font(),
                           QSize(box->width() - icon - 8, kUnbounded), false));
  }
}

QString SizeText(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

QString Line(const QString &program, const QString &language, int number, const Caption &c) {
  return QStringLiteral("%1\t%2\ttext %3\t%4\tneeds %5 px, has %6 px\t%7")
      .arg(program, language)
      .arg(number)
      .arg(c.name, SizeText(c.needed), SizeText(c.given), c.text);
}

// Labels that draw their text elided; the filter paints them.
class ElideFilter : public QObject {
 public:
  QSet<const QWidget *> labels;
  bool eventFilter(QObject *object, QEvent *event) override {
    if (event->type() != QEvent::Paint) return false;
    auto *label = qobject_cast<QLabel *>(object);
    if (label == nullptr || !labels.contains(label)) return false;
    const QRect r = LabelTextRect(label);
    const QString text = label->text();
    const QFontMetrics fm(label->font());
    if (label->wordWrap() || fm.horizontalAdvance(text) <= r.width()) return false;
    if (label->toolTip() != text) label->setToolTip(text);
    QPainter painter(label);
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    label->style()->drawItemText(&painter, r, static_cast<int>(align), label->palette(), label->isEnabled(),
                                 fm.elidedText(text, Qt::ElideRight, r.width()), label->foregroundRole());
    return true;
  }
};

ElideFilter *Filter() {
  static QPointer<ElideFilter> filter;
  if (filter.isNull()) filter = new ElideFilter;  // lives as long as the program
  return filter;
}

}  // namespace

QVector<Caption> Captions(QWidget *root) {
  QVector<Caption> out;
  QList<QWidget *> widgets = root->findChildren<QWidget *>();
  widgets.prepend(root);
  for (QWidget *w : widgets) {
    // A widget that a layout of a never-shown panel would place has no
    // geometry yet; the panel's texts are set when it is shown.
    if (!w->testAttribute(Qt::WA_Resized)) continue;
    if (auto *label = qobject_cast<QLabel *>(w)) AddLabel(label, &out);
    else if (auto *button = qobject_cast<QAbstractButton *>(w)) AddButton(button, &out);
    else if (auto *box = qobject_cast<QGroupBox *>(w)) AddGroupBox(box, &out);
    else if (auto *table = qobject_cast<QTableView *>(w)) AddHeadings(table, &out);
    else if (auto *bar = qobject_cast<QTabBar *>(w)) AddTabs(bar, &out);
    else if (auto *tools = qobject_cast<QToolBox *>(w)) AddToolBoxItems(tools, &out);
  }
  return out;
}

TextNumberOf LoadedTextNumbers() {
  QHash<QString, int> exact;
  QVector<QPair<QString, int>> parts;
  for (int n = kLanguageTexts - 1; n >= 0; --n) {
    const QString text = QString::fromUtf8(LangText(n));
    if (text.isEmpty() || text == QStringLiteral("Text %1").arg(n, 3, 10, QLatin1Char('0'))) continue;
    exact.insert(text, n);  // the lowest number wins
    if (text.size() >= 4) parts.push_back({text, n});
  }
  return [exact, parts](const QString &shown) {
    const auto it = exact.find(shown);
    if (it != exact.end()) return it.value();
    int best = -1;
    int bestSize = 0;
    for (const auto &part : parts)
      if (part.first.size() > bestSize && shown.contains(part.first)) {
        best = part.second;
        bestSize = part.first.size();
      }
    return best;
  };
}

QStringList CheckCaptions(QWidget *root, const QString &program, const QString &language, const TextNumberOf &numberOf,
                          QStringList *elided) {
  QStringList faults;
  for (const Caption &c : Captions(root)) {
    if (c.Fits()) continue;
    const int number = numberOf(c.text);
    if (number < 0) continue;
    // An elided caption fits in its height and carries its whole text as tool tip.
    if (c.elided && c.needed.height() <= c.given.height()) {
      if (elided) *elided << Line(program, language, number, c);
      continue;
    }
    faults << Line(program, language, number, c);
  }
  return faults;
}

QStringList CheckValues(QWidget *root, const QString &program, const QString &language,
                        const QVector<ValueSample> &samples, QStringList *elided) {
  QStringList faults;
  for (const ValueSample &sample : samples) {
    auto *label = root->findChild<QLabel *>(sample.widget);
    if (label == nullptr) {
      faults << QStringLiteral("%1\t%2\tno label %3").arg(program, language, sample.widget);
      continue;
    }
    const QString shown = label->text();
    label->setText(sample.text);
    QVector<Caption> measured;
    AddLabel(label, &measured);
    label->setText(shown);
    if (measured.isEmpty()) continue;
    const Caption &c = measured.front();
    if (c.Fits()) continue;
    if (!sample.number && c.elided && c.needed.height() <= c.given.height()) {
      if (elided) *elided << Line(program, language, -1, c);
      continue;
    }
    faults << Line(program, language, -1, c);
  }
  return faults;
}

namespace {

QString FontKey(const QFont &font) {
  return QStringLiteral("%1,%2,%3")
      .arg(font.family())
      .arg(QFontInfo(font).pixelSize())
      .arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"));
}

// East Asian wide characters all take the fallback font's one advance.
bool Wide(uint c) { return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60); }

// The advance of every character the loaded texts use, per font of a room:
// "advance<TAB>font<TAB>code point<TAB>px", one "wide" row per font for the
// East Asian characters.
void AddAdvances(const QMap<QString, QFont> &fonts, QMap<QString, int> *advances) {
  QSet<uint> chars;
  for (int n = 0; n < kLanguageTexts; ++n)
    for (uint c : QString::fromUtf8(LangText(n)).toUcs4()) chars.insert(c);
  for (auto f = fonts.begin(); f != fonts.end(); ++f) {
    const QFontMetrics fm(f.value());
    for (uint c : chars) {
      const QString one = QString::fromUcs4(&c, 1);
      const QString key = Wide(c) ? f.key() + QStringLiteral("\twide") : f.key() + QStringLiteral("\t%1").arg(c, 0, 16);
      advances->insert(key, fm.horizontalAdvance(one));
    }
  }
}

// What the test output (and so CI) shows of the check: how many captions
// each language draws elided, then each of them.
void PrintElided(const QString &program, const QStringList &languages, const QStringList &elided) {
  for (const QString &language : languages) {
    const QString tag = QLatin1Char('\t') + language + QLatin1Char('\t');
    std::printf("caption check: %s %s: %d elided\n", qPrintable(program), qPrintable(language),
                static_cast<int>(elided.filter(tag).size()));
  }
  for (const QString &line : elided) std::printf("caption check: elided: %s\n", qPrintable(line));
  std::fflush(stdout);
}

}  // namespace

// A layout places its widgets only once its page was shown: show each page
// that holds one, then go back to the page shown before.
void LayOutEveryPage(QWidget *root) {
  QVector<QPair<QStackedWidget *, QWidget *>> current;
  for (QStackedWidget *stack : root->findChildren<QStackedWidget *>()) current.push_back({stack, stack->currentWidget()});
  for (QLayout *layout : root->findChildren<QLayout *>()) {
    if (layout->parentWidget() == nullptr) continue;
    ShowPage(layout->parentWidget());
    QCoreApplication::processEvents();
  }
  for (const auto &c : current) c.first->setCurrentWidget(c.second);
  QCoreApplication::processEvents();
}

QStringList CaptionRooms(QWidget *root, const QString &section, const TextNumberOf &numberOf) {
  QStringList rooms;
  for (const Caption &c : Captions(root)) {
    const int number = numberOf(c.text);
    if (number < 0) continue;
    rooms << QStringLiteral("room\t%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8")
                 .arg(section)
                 .arg(number)
                 .arg(c.name)
                 .arg(c.given.width())
                 .arg(c.given.height())
                 .arg(c.wrap ? 1 : 0)
                 .arg(c.elided || ElidedWhenDrawn(c.widget) ? 1 : 0)
                 .arg(FontKey(c.font));
  }
  return rooms;
}

LanguageRun CheckEveryLanguage(const QString &program, const QString &section,
                               const std::function<QWidget *(int)> &show, const QStringList &shotPages) {
  constexpr int kLanguages = 12;
  const QString shots = qEnvironmentVariable("KV_CAPTION_PNG_DIR");
  LanguageRun run;
  QStringList checked;
  const QString roomsFile = qEnvironmentVariable("KV_CAPTION_ROOMS");
  QStringList rooms;
  QMap<QString, QFont> fonts;
  QMap<QString, int> advances;
  for (int n = 0; n < kLanguages; ++n) {
    const QString language = QStringLiteral("langnew_%1").arg(n, 2, 10, QLatin1Char('0'));
    QWidget *root = show(n);
    if (root == nullptr) {
      run.notLoaded << language;
      continue;
    }
    LayOutEveryPage(root);
    checked << language;
    const TextNumberOf numberOf = LoadedTextNumbers();
    run.faults << CheckCaptions(root, program, language, numberOf, &run.elided);
    if (!shots.isEmpty() && (n == 0 || n == 2 || n == 7 || n == 8)) {
      QDir().mkpath(shots);
      for (const QString &name : shotPages) {
        if (QWidget *page = root->findChild<QWidget *>(name)) {
          ShowPage(page);
          QCoreApplication::processEvents();
          root->grab().save(QStringLiteral("%1/%2_%3_%4.png").arg(shots, program, name, language));
        }
      }
    }
    if (roomsFile.isEmpty()) continue;
    if (n == 0) {
      rooms = CaptionRooms(root, section, numberOf);
      for (const Caption &c : Captions(root)) fonts.insert(FontKey(c.font), c.font);
    }
    AddAdvances(fonts, &advances);
  }
  if (!roomsFile.isEmpty()) {
    QFile out(roomsFile);
    if (out.open(QIODevice::Append | QIODevice::Text)) {
      for (auto a = advances.begin(); a != advances.end(); ++a)
        rooms << QStringLiteral("advance\t%1\t%2").arg(a.key()).arg(a.value());
      out.write((rooms.join('\n') + '\n').toUtf8());
    }
  }
  PrintElided(program, checked, run.elided);
  return run;
}

void ElideWhenDrawn(QLabel *label) {
  ElideFilter *filter = Filter();
  if (filter->labels.contains(label)) return;
  filter->labels.insert(label);
  label->installEventFilter(filter);
  // A later widget at the same address must not count as elided.
  QObject::connect(label, &QObject::destroyed, filter, [filter, label] { filter->labels.remove(label); });
}

void ElideHeadingsWhenDrawn(QTableView *table) {
  QHeaderView *header = table->horizontalHeader();
  QAbstractItemModel *model = table->model();
  if (model == nullptr) return;
  header->setTextElideMode(Qt::ElideRight);
  header->ensurePolished();
  for (int col = 0; col < model->columnCount(); ++col) {
    const QString text = HeadingText(model, col);
    const int width = QFontMetrics(HeadingFont(model, col, header)).horizontalAdvance(text);
    model->setHeaderData(col, Qt::Horizontal, width > HeadingRoom(header, col, text) ? text : QString(), Qt::ToolTipRole);
  }
}

bool ElidedWhenDrawn(const QWidget *widget) { return Filter()->labels.contains(widget); }

}  // namespace formkit

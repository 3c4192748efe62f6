// Whether every caption of a form shows whole: each text a widget shows
// (label, button, check box, radio button, group box title, tab, table
// heading, tool box item) measured with the widget's own font against the
// room the widget gives it at the form's geometry, word wrap counted where
// the widget sets it. Also the one way a caption that no wording fits is
// shown: elided when drawn, the whole text as its tool tip.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QLabel;
class QTableView;
class QWidget;

namespace formkit {

struct Caption {
  QWidget *widget = nullptr;
  QString name;        // object name, ":column N" for a table heading, ":tab N" / ":item N"
  QString text;
  QFont font;
  QSize needed;        // what the text takes, wrapped where the widget wraps
  QSize given;         // the room the widget gives it
  bool wrap = false;
  bool elided = false; // drawn elided with the whole text as tool tip
  bool Fits() const { return needed.width() <= given.width() && needed.height() <= given.height(); }
};

// Every caption in the tree under root, measured; empty texts and pictures
// are left out.
QVector<Caption> Captions(QWidget *root);

// The language text a shown caption comes from: its number, or -1 when the
// caption is no language text (a value, a design-time text).
using TextNumberOf = std::function<int(const QString &)>;

// Resolver over the texts of the language loaded: a caption equal to a text,
// else the longest text of at least four characters it contains (a caption
// composed of texts).
TextNumberOf LoadedTextNumbers();

// One line per language caption of root that does not show whole:
// "program<TAB>language<TAB>text N<TAB>widget<TAB>needs WxH px, has WxH px<TAB>text".
// A caption elided when drawn shows whole through its tool tip and is listed
// in *elided (same form) instead, when given.
QStringList CheckCaptions(QWidget *root, const QString &program, const QString &language,
                          const TextNumberOf &numberOf, QStringList *elided = nullptr);

// The room of each language caption, for the language-file check:
// "room<TAB>section<TAB>number<TAB>widget<TAB>width<TAB>height<TAB>wrap<TAB>elided<TAB>font",
// font as "family,pixels,bold|normal".
QStringList CaptionRooms(QWidget *root, const QString &section, const TextNumberOf &numberOf);

// Shows each page that holds a layout once, so that every widget has its
// place, then goes back to the pages shown before.
void LayOutEveryPage(QWidget *root);

// The check over every language: show(n) loads and applies language n and
// returns the window showing it (nullptr when it cannot). Faults and elided captions of all languages, the
// language named "langnew_NN". With KV_CAPTION_ROOMS=<file> set, the rooms
// of the English captions and the advances of every character of the
// languages in their fonts are appended there for the language-file check.
struct LanguageRun {
  QStringList faults;
  QStringList elided;
  QStringList notLoaded;
};
// The count of elided captions per language checked, and each elided
// caption, go to standard output as "caption check: ..." lines.
// With KV_CAPTION_PNG_DIR=<dir> set, each of shotPages is saved there as
// <program>_<page>_langnew_NN.png in English, German, Korean and Russian.
LanguageRun CheckEveryLanguage(const QString &program, const QString &section,
                               const std::function<QWidget *(int)> &show, const QStringList &shotPages = {});

// A value a label shows at run time (a measurement, a battery time, a status
// text), at the widest the label can be given. A number never shows cut; a
// text may be drawn elided when the label carries its whole text as tool tip.
struct ValueSample {
  QString widget;  // the label's object name
  QString text;    // its widest value
  bool number;     // a number: whole or a fault, never elided
};

// One line per sample that does not show whole, in the form of
// CheckCaptions ("text -1", the sample in place of a language text's
// number); an elided text is listed in *elided instead, when given. The
// labels keep their texts; a sample whose label is missing is a fault.
QStringList CheckValues(QWidget *root, const QString &program, const QString &language,
                        const QVector<ValueSample> &samples, QStringList *elided = nullptr);

// A label whose text no wording fits: from now on it draws its text elided at
// the right end when the text is wider than the label, and then carries the
// whole text as its tool tip. The text itself stays whole.
void ElideWhenDrawn(QLabel *label);
bool ElidedWhenDrawn(const QWidget *widget);

// The same for the column headings of a table, once their texts and widths
// are set: a heading wider than its column is drawn elided and carries its
// whole text as tool tip.
void ElideHeadingsWhenDrawn(QTableView *table);

}  // namespace formkit

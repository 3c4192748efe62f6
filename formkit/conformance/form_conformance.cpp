/*
 * Compares a built Qt form with the tables that describe it and returns a line of text for each
 * mismatch, so an empty list means agreement. BuildRecorded runs the form's setup with Qt's
 * warnings captured, and CheckNoWarnings later reads what it caught. The other checks walk table
 * rows, look widgets up by object name through Find, and turn table text into Qt values with the
 * small parsers at the top. CheckWidgets sends each setting of a row to the icon, header, special
 * or plain property check. CheckConnections clicks buttons and shows or hides widgets, so it can
 * leave the form in another state than the one it was built in.
 */
#include "form_conformance.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QDirIterator>
#include <QFontInfo>
#include <QFrame>
#include <QHeaderView>
#include <QTableView>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPixmap>
#include <QRect>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolBox>
#include <QVariant>

#include <map>

namespace formkit {

namespace {

// ---- building with the warnings recorded

QStringList *g_warnings = nullptr;
// The handler that was active before BuildRecorded installed its own. RecordMessage passes
// messages on to it, and BuildRecorded puts it back afterwards.
QtMessageHandler g_previous = nullptr;

// Keeps warnings, critical and fatal messages and leaves out debug and info ones. Forwarding comes
// after recording, so a fatal message is already in the list when the earlier handler deals with
// it.
void RecordMessage(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
  if (g_warnings && type != QtDebugMsg && type != QtInfoMsg) *g_warnings << msg;
  if (g_previous) g_previous(type, ctx, msg);
}

// ---- values as the tables write them

QString Untyped(const QString &value) {
  // Type markers that may stand before a table value. They are only cut off: CheckProperty picks
  // its comparison from the property's own type, so a marker does not choose how a value is
  // checked.
  static const QStringList prefixes = {"int:",   "double:", "bool:", "str:",  "tr:",    "enum:",  "set:",
                                       "color:", "point:",  "size:", "rect:", "pixmap:", "font:", "cursor:"};
  // One marker at most is removed, so "int:12" gives "12" while "str:int:5" gives "int:5". That
  // lets a text which itself begins with a marker be written in the tables.
  for (const QString &p : prefixes)
    if (value.startsWith(p)) return value.mid(p.size());
  return value;
}

// Splits a list of whole numbers, allowing spaces around them: "10, 20" gives 10 and 20. Callers
// judge the form by the count, but an empty text still yields one element, 0, because split keeps
// empty parts. A part that is no number also becomes 0.
QList<int> Numbers(const QString &text, QChar sep) {
  QList<int> out;
  for (const QString &p : text.split(sep)) out << p.trimmed().toInt();
  return out;
}

// Reads "r,g,b" or "r,g,b,a". Without a fourth number the colour is opaque: "255,128,0" becomes
// 255,128,0,255. Fewer than three numbers give an invalid QColor, which differs from any colour
// that has been set.
QColor ParseColour(const QString &text) {
  const QList<int> n = Numbers(text, ',');
  if (n.size() < 3) return QColor();
  return QColor(n[0], n[1], n[2], n.size() > 3 ? n[3] : 255);
}

// Reads "120x40" as width 120 and height 40. Any other count of numbers gives -1 x -1, Qt's
// invalid size, which no laid out widget has.
QSize ParseSize(const QString &text) {
  const QList<int> n = Numbers(text, 'x');
  return n.size() == 2 ? QSize(n[0], n[1]) : QSize(-1, -1);
}

// Reads x, y, width and height in that order. Any other count gives the null rectangle, 0,0 with
// no width or height.
QRect ParseRect(const QString &text) {
  const QList<int> n = Numbers(text, ',');
  return n.size() == 4 ? QRect(n[0], n[1], n[2], n[3]) : QRect();
}

// Pixel comparison of two pictures. A null image equals nothing, not even another null one, so a
// picture file that fails to load shows up as a mismatch and does not pass by accident.
bool SameImage(QImage a, QImage b) {
  if (a.isNull() || b.isNull() || a.size() != b.size()) return false;
  // QImage compares as unequal when the formats differ, so both are brought to one format first.
  // Premultiplying also sets fully transparent pixels to zero, so a colour hidden under alpha 0
  // does not count as a difference.
  a = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  b = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return a == b;
}

// The Str overloads write values the way the tables do, so a reported value can be compared with,
// or copied into, a table row directly.
QString Str(const QRect &r) { return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }
QString Str(const QSize &s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
QString Str(const QColor &c) {
  return QStringLiteral("%1,%2,%3,%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// findChild searches only below the object it is called on, so the root has to be tested by
// itself. The result is null when no widget has the name, and callers must test for that.
QWidget *Find(QWidget *root, const QString &name) {
  if (root->objectName() == name) return root;
  return root->findChild<QWidget *>(name);
}

// Checks one property against its table value by the property's own type.
QString CheckProperty(QWidget *w, const QString &name, const QString &written) {
  const QMetaObject *mo = w->metaObject();
  const int index = mo->indexOfProperty(name.toLatin1().constData());
  // An empty string means the property agrees; any other string is the fault. A name the class
  // does not declare is a fault even if a dynamic property of that name has been set, because the
  // meta-object lists only declared ones.
  if (index < 0) return QStringLiteral("has no property '%1'").arg(name);
  const QMetaProperty prop = mo->property(index);
  const QVariant actual = prop.read(w);
  const QString value = Untyped(written);
  auto mismatch = [&](const QString &shown) {
    return QStringLiteral("%1 is %2, the table says %3").arg(name, shown, value);
  };
  // Enums and flags are settled by number before the type switch, which has no case for enum
  // types. The table may give either the number itself or the key names.
  if (prop.isEnumType() || prop.isFlagType()) {
    bool numeric = false;
    int want = value.toInt(&numeric);
    if (!numeric) {
      QString keys;
      // Cuts the scope from each key and joins the keys again, since the lookup is done within one
      // enumerator: "Qt::AlignLeft|Qt::AlignTop" becomes "AlignLeft|AlignTop", which keysToValue
      // turns into 1 | 32 = 33.
      for (const QString &k : value.split('|')) keys += (keys.isEmpty() ? "" : "|") + k.section("::", -1);
      bool ok = false;
      // Only a flag type may combine keys with '|'. For a plain enum the whole text must be a
      // single key, so a combination is reported as not being a value of it.
      want = prop.isFlagType() ? prop.enumerator().keysToValue(keys.toLatin1().constData(), &ok)
                               : prop.enumerator().keyToValue(keys.toLatin1().constData(), &ok);
      if (!ok) return QStringLiteral("%1: '%2' is not a value of %3").arg(name, value, prop.enumerator().name());
    }
    const int have = actual.toInt();
    return have == want ? QString() : mismatch(QString::number(have));
  }
  // The type of the value actually read decides the comparison. A table value is therefore always
  // parsed into what the property holds, whatever marker it carried.
  switch (static_cast<int>(actual.userType())) {
    case QMetaType::Bool:
      return (actual.toBool() ? "true" : "false") == value ? QString() : mismatch(actual.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::Short:
      return actual.toInt() == value.toInt() ? QString() : mismatch(actual.toString());
    case QMetaType::Double:
      // qFuzzyCompare uses a relative tolerance, which shrinks to nothing when one side is 0.
      // Adding 1.0 to both sides keeps tiny rounding differences around zero acceptable.
      return qFuzzyCompare(actual.toDouble() + 1.0, value.toDouble() + 1.0) ? QString() : mismatch(actual.toString());
    case QMetaType::QString:
      return actual.toString() == value ? QString() : mismatch("\"" + actual.toString() + "\"");
    case QMetaType::QColor: {
      const QColor c = actual.value<QColor>();
      return c == ParseColour(value) ? QString() : mismatch(Str(c));
    }
    case QMetaType::QPoint: {
      const QList<int> n = Numbers(value, ',');
      const QPoint p = actual.toPoint();
      return n.size() == 2 && p == QPoint(n[0], n[1]) ? QString()
                                                      : mismatch(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()));
    }
    case QMetaType::QSize:
      return actual.toSize() == ParseSize(value) ? QString() : mismatch(Str(actual.toSize()));
    case QMetaType::QRect:
      return actual.toRect() == ParseRect(value) ? QString() : mismatch(Str(actual.toRect()));
    case QMetaType::QPixmap:
      // The table value is the path of a picture, loaded here and compared by pixels, since a
      // pixmap does not remember the file it came from.
      return SameImage(actual.value<QPixmap>().toImage(), QImage(value)) ? QString()
                                                                         : name + " is not the picture " + value;
    default:
      // A type without a case is reported and not passed over. A table setting of a new property
      // type needs its own case above.
      return QStringLiteral("%1: no check for its type %2").arg(name, actual.typeName());
  }
}

// The first halves of the icon slot names. CheckIcon adds "off" or "on", which gives eight slots
// from "normaloff" to "selectedon".
const std::map<QString, QIcon::Mode> kModes = {
    {"normal", QIcon::Normal}, {"disabled", QIcon::Disabled}, {"active", QIcon::Active}, {"selected", QIcon::Selected}};

// The icon holds exactly the table's files, each in its mode and state.
QStringList CheckIcon(const QIcon &icon, const QMap<QString, QString> &files) {
  // Goes through all eight mode and state pairs, not just the files given, because a picture in a
  // slot the table leaves out is a fault too.
  QStringList out;
  for (const auto &m : kModes) {
    for (const QString st : {"off", "on"}) {
      const QString slot = m.first + st;
      const QIcon::State state = st == "on" ? QIcon::On : QIcon::Off;
      // availableSizes tells whether this exact slot was filled. Asking for a pixmap would not,
      // because QIcon makes up a missing mode or state from another picture.
      const bool have = !icon.availableSizes(m.second, state).isEmpty();
      if (!files.contains(slot)) {
        if (have) out << "icon has a picture for " + slot + " that the table does not give";
        continue;
      }
      const QImage want(files[slot]);
      // The pixmap is requested at the file's own size, so that scaling does not spoil the pixel
      // comparison.
      if (!have || !SameImage(icon.pixmap(want.size(), m.second, state).toImage(), want))
        out << "icon " + slot + " is not " + files[slot];
    }
  }
  return out;
}

// Reads a comma separated font text whose parts may come in any order, such as "Sans, 10, bold".
// Only the parts given are checked: a text without "bold" or "normal" says nothing about the
// weight.
QStringList CheckFont(QWidget *w, const QString &spec) {
  QStringList out;
  const QFont f = w->font();
  for (QString part : spec.split(',')) {
    part = part.trimmed();
    if (part.isEmpty()) continue;
    bool numeric = false;
    const int size = part.toInt(&numeric);
    if (numeric) {
      if (f.pointSize() != size) out << QStringLiteral("font size %1, the table says %2").arg(f.pointSize()).arg(size);
    } else if (part == "bold" || part == "normal") {
      // The two words stand for fixed weights, so "bold" asks for exactly 75, and a heavier or
      // lighter font is a mismatch.
      const int weight = part == "bold" ? 75 : 50;
      if (f.weight() != weight) out << QStringLiteral("font weight %1, the table says %2").arg(f.weight()).arg(part);
    } else if (part == "kerning") {
      if (!f.kerning()) out << "font without kerning, the table says kerning";
    } else if (f.family() != part) {
      // What is neither a number nor a known word is taken as the family. This compares the family
      // the font asks for; CheckFontFamilies compares the one it resolves to.
      out << "font family " + f.family() + ", the table says " + part;
    }
  }
  return out;
}

// Compares single colours by group and role. The widget's palette includes what it inherits, so a
// colour set on a parent satisfies the entry as well.
QStringList CheckPalette(QWidget *w, const QVector<PaletteEntry> &entries) {
  static const std::map<QString, QPalette::ColorGroup> groups = {
      {"active", QPalette::Active}, {"inactive", QPalette::Inactive}, {"disabled", QPalette::Disabled}};
  QStringList out;
  const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  for (const PaletteEntry &e : entries) {
    bool ok = false;
    // The role is written as the key of QPalette::ColorRole, "WindowText" for instance. An unknown
    // role is reported and the remaining entries are still checked.
    const int role = roles.keyToValue(e.role.toLatin1().constData(), &ok);
    if (!ok) {
      out << "palette role " + e.role + " unknown";
      continue;
    }
    // The group must be one of the three names in the map, since at() throws std::out_of_range for
    // any other.
    const QColor have = w->palette().color(groups.at(e.group), QPalette::ColorRole(role));
    if (have != ParseColour(e.colour))
      out << QStringLiteral("palette %1 %2 is %3, the table says %4").arg(e.group, e.role, Str(have), e.colour);
  }
  return out;
}

// A uic attribute of an item view's header ("horizontalHeaderStretchLastSection"):
// the header's property of that name. Visibility is the header's own hidden
// flag, since the form is checked unshown.
QString CheckViewAttribute(QWidget *w, const QString &attribute, const QString &written) {
  auto *view = qobject_cast<QTableView *>(w);
  const bool horizontal = attribute.startsWith("horizontalHeader");
  if (!view || (!horizontal && !attribute.startsWith("verticalHeader")))
    return "attribute " + attribute + " is no header setting of a table";
  QHeaderView *header = horizontal ? view->horizontalHeader() : view->verticalHeader();
  // 16 and 14 are the lengths of "horizontalHeader" and "verticalHeader". With the next line,
  // "horizontalHeaderStretchLastSection" becomes "stretchLastSection", the name of the QHeaderView
  // property.
  QString name = attribute.mid(horizontal ? 16 : 14);
  name[0] = name[0].toLower();
  if (name == "visible") {
    const QString have = header->isHidden() ? "false" : "true";
    return have == Untyped(written) ? QString() : attribute + " is " + have + ", the table says " + Untyped(written);
  }
  const QString fault = CheckProperty(header, name, written);
  return fault.isEmpty() ? QString() : attribute + ": " + fault;
}

using SettingCheck = std::function<QStringList(QWidget *, const WidgetRow &, const QString &, const FormTables &)>;

// Turns a single fault text into a list. An empty text gives an empty list and not a list with one
// blank line, so a passing check adds nothing to the report.
QStringList One(const QString &fault) { return fault.isEmpty() ? QStringList() : QStringList{fault}; }

// Settings that are not simply one property of the widget, by their key in the tables.
// CheckWidgets looks here first and tries a property of that name only when there is no entry, so
// an entry hides a property with the same key.
const std::map<QString, SettingCheck> &SettingChecks() {
  static const std::map<QString, SettingCheck> checks = {
      {"geo",
       [](QWidget *w, const WidgetRow &r, const QString &v, const FormTables &) {
         QRect want = ParseRect(v);
         // Only the size of the window is compared; its position on the screen is not part of the
         // check.
         if (r.root) return One(w->size() == want.size() ? QString() : "size is " + Str(w->size()) + ", not " + Str(want.size()));
         // A page's container places it; the table's geometry is only the design's.
         if (r.page) return QStringList();
         // A widget that sizes itself (a gauge from its radius, an icon tile
         // from its icon) does so in its first resize and paint events, which
         // Qt holds back until the widget shows: draw it once, as showing
         // would (a grab paints only the widget itself while the form is
         // hidden), and hold the size it then has.
         w->grab();
         // A row may give the size the widget takes for itself apart from the
         // size the form gives it (a gauge built at 0 x 0).
         bool sized = false;
         // Replaces only the size and keeps the position: "10,20,0,0" with a shown.size of "64x64"
         // expects 64 x 64 at 10,20. The entry for "shown.size" below checks nothing, but without
         // it CheckWidgets would look for a property of that name.
         const QString own = SettingValue(r.settings, "shown.size", &sized);
         if (sized) want.setSize(ParseSize(own));
         return One(w->geometry() == want ? QString() : "geometry is " + Str(w->geometry()) + ", not " + Str(want));
       }},
      {"shown.size", [](QWidget *, const WidgetRow &, const QString &, const FormTables &) { return QStringList(); }},
      {"min", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &) {
         return One(w->minimumSize() == ParseSize(v) ? QString() : "minimum size is " + Str(w->minimumSize()));
       }},
      {"max", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &) {
         return One(w->maximumSize() == ParseSize(v) ? QString() : "maximum size is " + Str(w->maximumSize()));
       }},
      {"fixed", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &) {
         const QSize s = ParseSize(v);
         // A fixed size in Qt is a minimum and a maximum that are equal, so both have to match.
         return One(w->minimumSize() == s && w->maximumSize() == s ? QString()
                    : "minimum/maximum " + Str(w->minimumSize()) + "/" + Str(w->maximumSize()) + ", not " + v);
       }},
      {"font", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &) { return CheckFont(w, Untyped(v)); }},
      {"palette", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &t) {
         // The setting holds the name of a palette defined elsewhere in the tables, so a misspelt
         // name is reported before the lookup.
         if (!t.palettes.contains(v)) return One("palette " + v + " is not defined");
         return CheckPalette(w, t.palettes[v]);
       }},
      {"cursor", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &) {
         const bool hand = Untyped(v) == "hand" || Untyped(v) == "PointingHandCursor";
         // cursor() returns the parent's cursor when the widget has none of its own. WA_SetCursor
         // makes sure the hand was set on this widget and not inherited.
         return One(hand && w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor
                        ? QString() : "cursor is not the pointing hand");
       }},
      {"frame", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &) {
         auto *f = qobject_cast<QFrame *>(w);
         if (!f) return One("is no QFrame");
         QStringList out;
         // The value is shape and shadow with a slash between them, "StyledPanel/Raised" for
         // instance, and each half goes through CheckProperty as an enum key.
         out << CheckProperty(w, "frameShape", v.section('/', 0, 0)) << CheckProperty(w, "frameShadow", v.section('/', 1, 1));
         // CheckProperty answers an empty string for a match, which would otherwise end up as a
         // blank fault.
         out.removeAll(QString());
         return out;
       }},
      {"buttonGroup", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &) {
         auto *b = qobject_cast<QAbstractButton *>(w);
         // A widget that is no button, or a button without a group, leaves this null and fails
         // like one in the wrong group.
         const QButtonGroup *g = b ? b->group() : nullptr;
         return One(g && g->objectName() == v ? QString() : "is not in the button group " + v);
       }},
      {"policy", [](QWidget *w, const WidgetRow &, const QString &v, const FormTables &) {
         const QSizePolicy p = w->sizePolicy();
         const QMetaEnum e = QMetaEnum::fromType<QSizePolicy::Policy>();
         const QString have = QStringLiteral("%1/%2,%3,%4").arg(e.valueToKey(p.horizontalPolicy()), e.valueToKey(p.verticalPolicy()))
                                  .arg(p.horizontalStretch()).arg(p.verticalStretch());
         QString want = v;
         // The stretch factors may be left out and then count as 0: "Expanding/Fixed" is compared
         // as "Expanding/Fixed,0,0".
         if (!want.contains(',')) want += ",0,0";
         return One(have == want ? QString() : "size policy is " + have + ", not " + want);
       }},
  };
  return checks;
}

// Short keys of the tables and the Qt properties they mean. CheckWidgets translates them just
// before calling CheckProperty.
const std::map<QString, QString> kShortNames = {
    {"sheet", "styleSheet"}, {"fill", "autoFillBackground"}};

}  // namespace

BuiltForm BuildRecorded(QMainWindow *host, const std::function<void(QMainWindow *)> &setupUi) {
  BuiltForm built;
  built.host = host;
  // The recorder writes through global pointers into this local object, so builds must not be
  // nested or run side by side.
  g_warnings = &built.warnings;
  g_previous = qInstallMessageHandler(RecordMessage);
  setupUi(host);
  // The earlier handler is restored before the pointer is cleared. Both happen before the return,
  // so no later message is written into this function's local object.
  qInstallMessageHandler(g_previous);
  g_warnings = nullptr;
  return built;
}

// Starts from the errors already held by the tables, so they are reported together with the widget
// faults. A missing widget gives one fault and its settings are skipped.
QStringList CheckWidgets(const FormTables &t, QWidget *root) {
  QStringList out = t.errors;
  for (const WidgetRow &r : t.widgets) {
    auto fail = [&](const QString &what) { out << QStringLiteral("%1 (%2): %3").arg(r.name, r.where, what); };
    QWidget *w = Find(root, r.name);
    if (!w) {
      fail("missing");
      continue;
    }
    // The window row names the class setupUi takes; the host may derive from it.
    const bool classOk = r.root ? w->inherits(r.cls.toLatin1().constData()) : QString(w->metaObject()->className()) == r.cls;
    if (!classOk) fail(QStringLiteral("class %1, not %2").arg(w->metaObject()->className(), r.cls));
    // A page's parent is not compared here, because a tool box puts its pages inside scroll areas
    // of its own. CheckPages tests where pages belong.
    if (!r.root && !r.page) {
      const QString parent = w->parentWidget() ? w->parentWidget()->objectName() : QString();
      if (parent != r.owner) fail("parent " + parent + ", not " + r.owner);
    }
    bool hasCursor = false;
    QMap<QString, QString> iconFiles;
    for (const auto &s : r.settings) {
      const QString &key = s.first;
      if (key.startsWith("item.")) continue;  // CheckPages
      if (key == "cursor") hasCursor = true;
      if (key == "icon" || key.startsWith("icon.")) {
        // "icon" fills the slot "normaloff" and "icon.hover" fills "activeoff"; another key such
        // as "icon.disabledoff" names its slot directly. The files are collected first because
        // CheckIcon needs the full set to recognise a picture that should not be there.
        QString slot = key == "icon" ? QStringLiteral("normaloff") : key.mid(5);
        if (slot == "hover") slot = "activeoff";
        iconFiles.insert(slot, s.second);
        continue;
      }
      if (key.startsWith("attr.")) {
        // The key without "attr." and '@' is the header attribute: "attr.horizontalHeaderVisible"
        // is checked as "horizontalHeaderVisible".
        const QString fault = CheckViewAttribute(w, key.mid(5).remove('@'), s.second);
        if (!fault.isEmpty()) fail(fault);
        continue;
      }
      const auto special = SettingChecks().find(key);
      if (special != SettingChecks().end()) {
        for (const QString &f : special->second(w, r, s.second, t)) fail(f);
        continue;
      }
      // The leading '@' is dropped before the short name is looked up, so "@sheet" and "sheet"
      // both check styleSheet.
      QString name = key.startsWith('@') ? key.mid(1) : key;
      name = kShortNames.count(name) ? kShortNames.at(name) : name;
      const QString fault = CheckProperty(w, name, s.second);
      if (!fault.isEmpty()) fail(fault);
    }
    if (!iconFiles.isEmpty()) {
      auto *b = qobject_cast<QAbstractButton *>(w);
      if (!b) fail("carries an icon but is no button");
      else for (const QString &f : CheckIcon(b->icon(), iconFiles)) fail(f);
    }
    // The pointing hand is the one cursor the forms set; some classes set their
    // own (a line edit's I-beam), which is not the form's doing.
    if (!hasCursor && w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor)
      fail("has the pointing hand, which the table does not give");
  }
  // Named widgets the tables do not list (Qt's own inner widgets are "qt_...").
  for (QWidget *w : root->findChildren<QWidget *>()) {
    const QString n = w->objectName();
    if (!n.isEmpty() && !n.startsWith("qt_") && !t.widgetIndex.contains(n)) out << n + ": not in the tables";
  }
  return out;
}

// A layout is reached through its owner widget, so it must be the one installed on that widget. If
// it is not, the rest of the row is skipped, as its items would be compared with the wrong layout.
QStringList CheckLayouts(const FormTables &t, QWidget *root) {
  QStringList out;
  for (const LayoutRow &l : t.layouts) {
    auto fail = [&](const QString &what) { out << QStringLiteral("%1 (%2): %3").arg(l.name, l.where, what); };
    QWidget *owner = Find(root, l.owner);
    QLayout *layout = owner ? owner->layout() : nullptr;
    if (!layout || layout->objectName() != l.name) {
      fail("not the layout of " + l.owner);
      continue;
    }
    if (QString(layout->metaObject()->className()) != l.cls) fail(QString("class ") + layout->metaObject()->className());
    const QString spacing = SettingValue(l.settings, "spacing");
    // An empty text means the table gives no spacing, and then none is checked. The same holds for
    // margins below.
    if (!spacing.isEmpty() && layout->spacing() != spacing.toInt()) fail(QStringLiteral("spacing %1").arg(layout->spacing()));
    const QString margins = SettingValue(l.settings, "margins");
    const QMargins m = layout->contentsMargins();
    const QString have = QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
    // -1 leaves a margin to the style, whatever it gives.
    bool marginsOk = true;
    // The order is left, top, right, bottom. "9,-1,9,0" accepts 9,11,9,0 because the negative top
    // is skipped, but not 9,11,8,0.
    const QList<int> wantMargins = Numbers(margins, ',');
    const int haveMargins[] = {m.left(), m.top(), m.right(), m.bottom()};
    for (int i = 0; i < wantMargins.size() && i < 4; ++i)
      if (wantMargins[i] >= 0 && wantMargins[i] != haveMargins[i]) marginsOk = false;
    // Absent margins parse to a single 0, which may have cleared marginsOk, so the test for an
    // empty text has to come first. A list that is not four long is a fault in itself.
    if (!margins.isEmpty() && (wantMargins.size() != 4 || !marginsOk)) fail("margins " + have);
    if (layout->count() != l.items.size()) fail(QStringLiteral("%1 items, the table has %2").arg(layout->count()).arg(l.items.size()));
    const QStringList stretch = SettingValue(l.settings, "stretch").split(',', Qt::SkipEmptyParts);
    auto *box = qobject_cast<QBoxLayout *>(layout);
    // Stops at the shorter of the two lists. A difference in length was reported just above, and
    // itemAt returns null past the end.
    for (int i = 0; i < l.items.size() && i < layout->count(); ++i) {
      const LayoutItem &item = l.items[i];
      QLayoutItem *have = layout->itemAt(i);
      if (box) {
        // Stretch factors are given by item position, and items past the end of the list expect 0:
        // with "1,2" the third item must have stretch 0.
        const int want = i < stretch.size() ? stretch[i].toInt() : 0;
        if (box->stretch(i) != want) fail(QStringLiteral("item %1 stretch %2, not %3").arg(i).arg(box->stretch(i)).arg(want));
      }
      if (!item.spacer) {
        if (!have->widget() || have->widget()->objectName() != item.name) fail(QStringLiteral("item %1 is not %2").arg(i).arg(item.name));
        continue;
      }
      QSpacerItem *sp = have->spacerItem();
      const SpacerRow &s = t.spacers[item.name];
      const QMetaEnum e = QMetaEnum::fromType<QSizePolicy::Policy>();
      if (!sp) {
        fail(QStringLiteral("item %1 is not the spacer %2").arg(i).arg(item.name));
      } else if (sp->sizeHint() != s.size || e.valueToKey(sp->sizePolicy().horizontalPolicy()) != s.hPolicy ||
                 e.valueToKey(sp->sizePolicy().verticalPolicy()) != s.vPolicy) {
        fail(QStringLiteral("spacer %1 is %2 %3/%4").arg(item.name, Str(sp->sizeHint()),
                                                         e.valueToKey(sp->sizePolicy().horizontalPolicy()),
                                                         e.valueToKey(sp->sizePolicy().verticalPolicy())));
      }
    }
  }
  return out;
}

// The order of page rows in the tables defines the indexes: the first page row of a container must
// be at 0, the second at 1, counted separately for each container.
QStringList CheckPages(const FormTables &t, QWidget *root) {
  QStringList out;
  QMap<QString, int> next;  // container -> index of its next page
  for (const WidgetRow &r : t.widgets) {
    if (!r.page) continue;
    auto fail = [&](const QString &what) { out << QStringLiteral("%1 (%2): %3").arg(r.name, r.where, what); };
    // A new key starts at 0. The counter moves on even when the page turns out to be missing, so
    // the pages after it keep their own expected index.
    const int index = next[r.owner]++;
    QWidget *page = Find(root, r.name);
    QWidget *container = Find(root, r.owner);
    if (!page || !container) {
      fail("page or container missing");
      continue;
    }
    if (auto *stack = qobject_cast<QStackedWidget *>(container)) {
      // indexOf gives -1 for a widget that is not a page of this container, so a page placed
      // elsewhere fails here too.
      if (stack->indexOf(page) != index) fail(QStringLiteral("at index %1 of %2, not %3").arg(stack->indexOf(page)).arg(r.owner).arg(index));
    } else if (auto *box = qobject_cast<QToolBox *>(container)) {
      if (box->indexOf(page) != index) fail(QStringLiteral("at index %1 of %2, not %3").arg(box->indexOf(page)).arg(r.owner).arg(index));
      bool present = false;
      const QString label = Untyped(SettingValue(r.settings, "item.label", &present));
      if (present && box->itemText(index) != label) fail("item text \"" + box->itemText(index) + "\"");
      const QString icon = SettingValue(r.settings, "item.icon", &present);
      // With only "normaloff" given, CheckIcon also reports a picture in any of the other seven
      // slots.
      if (present) for (const QString &f : CheckIcon(box->itemIcon(index), {{"normaloff", icon}})) fail(f);
    } else {
      fail(r.owner + " is no stack or tool box");
    }
  }
  for (auto it = next.constBegin(); it != next.constEnd(); ++it) {
    QWidget *c = Find(root, it.key());
    // Each counter now holds the number of page rows, so this finds extra pages that have no row.
    // A missing container or one of another kind counts as -1 and can never match.
    const int count = qobject_cast<QStackedWidget *>(c) ? qobject_cast<QStackedWidget *>(c)->count()
                      : qobject_cast<QToolBox *>(c)  ? qobject_cast<QToolBox *>(c)->count() : -1;
    if (count != it.value()) out << QStringLiteral("%1: %2 pages, the tables have %3").arg(it.key()).arg(count).arg(it.value());
  }
  return out;
}

// Qt keeps a widget's children in stacking order, the last one on top. That lets the order be read
// from children() without showing the form.
QStringList CheckChildrenOrder(const FormTables &t, QWidget *root) {
  QMap<QString, QStringList> expected;
  for (const WidgetRow &r : t.widgets)
    if (!r.root && !r.page) expected[r.owner] << r.name;
  for (auto it = t.raises.constBegin(); it != t.raises.constEnd(); ++it) {
    for (const QString &n : it.value()) {
      // Raising moves a child to the end of the list: a b c with raises of a and then b gives c a
      // b. A name raised twice ends up where its last raise put it.
      expected[it.key()].removeAll(n);
      expected[it.key()] << n;
    }
  }
  QStringList out;
  for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
    QWidget *parent = Find(root, it.key());
    if (!parent) continue;  // reported by CheckWidgets
    QStringList have;
    for (QObject *c : parent->children())
      if (c->isWidgetType() && it.value().contains(c->objectName())) have << c->objectName();
    if (have != it.value())
      out << QStringLiteral("%1: children from bottom to top are %2; the tables say %3")
                 .arg(it.key(), have.join(' '), it.value().join(' '));
  }
  return out;
}

QStringList CheckConnections(const FormTables &t, QWidget *root, QStringList *calls) {
  QStringList out;
  for (const Connection &c : t.connections) {
    auto fail = [&](const QString &what) { out << QStringLiteral("%1 %2 (%3): %4").arg(c.sender, c.signal, c.where, what); };
    QWidget *sender = Find(root, c.sender);
    if (!sender) {
      fail("sender missing");
      continue;
    }
    // Qt looks signals up by normalized signature, without extra spaces or const references. The
    // slot is treated the same way below, since it is compared as text with what the host
    // recorded.
    const QByteArray sig = QMetaObject::normalizedSignature(c.signal.toLatin1().constData());
    const int index = sender->metaObject()->indexOfSignal(sig.constData());
    if (index < 0) {
      fail("no such signal");
      continue;
    }
    // The call list is shared by all connections, so it is emptied before each signal is sent.
    calls->clear();
    const QString slot = QString::fromLatin1(QMetaObject::normalizedSignature(c.slot.toLatin1().constData()));
    // A widget of the form as receiver of show() or hide(): the signal must
    // change its visibility (it records no call).
    QWidget *shown = c.receiver == t.rootName ? nullptr : Find(root, c.receiver);
    const bool visibilitySlot = shown && (slot == "show()" || slot == "hide()");
    // Puts the widget into the opposite state first. For hide() it is made visible, because
    // otherwise a widget that was hidden already would seem to have obeyed the signal.
    if (visibilitySlot) shown->setVisible(slot == "hide()");
    auto *button = qobject_cast<QAbstractButton *>(sender);
    // click() does nothing on a disabled button, so such a button takes the other branch and has
    // its signal emitted directly.
    if (button && sig == "clicked()" && button->isEnabled()) {
      const bool wasChecked = button->isChecked();
      button->click();
      // A click toggles a checkable button, so its former state is set again before the next
      // connection is tried.
      if (button->isCheckable()) button->setChecked(wasChecked);
    } else {
      // Emit with null or zero arguments (the slots under test only record).
      const QMetaMethod m = sender->metaObject()->method(index);
      QVector<QVariant> values;
      values.reserve(10);  // the arguments point into it
      // Sized in full at the start, because a pointer argument is passed as the address of its
      // element here and that address must stay valid until the call.
      QVector<void *> nulls(m.parameterCount(), nullptr);
      QGenericArgument args[10];
      for (int i = 0; i < m.parameterCount() && i < 10; ++i) {
        const QByteArray type = m.parameterTypes()[i];
        if (type.endsWith('*')) {
          args[i] = QGenericArgument(type.constData(), &nulls[i]);
        } else {
          // A QVariant made from a type and no data holds that type's default value: for a signal
          // with one int, the argument is 0.
          values.push_back(QVariant(m.parameterType(i), nullptr));
          args[i] = QGenericArgument(type.constData(), values.back().constData());
        }
      }
      // invoke takes ten arguments at most, and the entries left at their default mark the end of
      // the list. The direct connection makes the signal go out before invoke returns, so its
      // effects can be tested straight away.
      m.invoke(sender, Qt::DirectConnection, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7],
               args[8], args[9]);
    }
    if (visibilitySlot) {
      // isHidden is the widget's own flag. isVisible would stay false for as long as the window
      // itself is not shown.
      if (shown->isHidden() != (slot == "hide()")) fail(c.receiver + " did not " + slot.left(4));
      if (!calls->isEmpty()) fail("also called " + calls->join(", "));
      continue;
    }
    // The list must hold exactly this one call, so a signal that reaches no slot, a second slot or
    // the same slot twice is a fault.
    if (*calls != QStringList{slot}) fail("called " + (calls->isEmpty() ? QString("nothing") : calls->join(", ")) + ", not " + slot);
  }
  return out;
}

QStringList CheckSlotsDeclared(const FormTables &t, const QMetaObject &receiver) {
  QStringList out;
  for (const Connection &c : t.connections) {
    // Only connections to the window concern the receiving class; those to other widgets of the
    // form use the slots of their own classes.
    if (c.receiver != t.rootName) continue;
    const QByteArray slot = QMetaObject::normalizedSignature(c.slot.toLatin1().constData());
    // Works on the meta-object alone, so no instance is needed. indexOfSlot also finds slots
    // inherited from base classes.
    if (receiver.indexOfSlot(slot.constData()) < 0) out << QString(receiver.className()) + " lacks the slot " + c.slot;
  }
  return out;
}

QStringList CheckNoDynamicProperties(QWidget *root) {
  QStringList out;
  // findChildren leaves out the root, so it is added by hand. Searching for QObject takes in
  // layouts and button groups besides widgets.
  QList<QObject *> all = root->findChildren<QObject *>();
  all.prepend(root);
  for (QObject *o : all) {
    for (const QByteArray &name : o->dynamicPropertyNames()) {
      if (name.startsWith("_q_")) continue;  // Qt's own bookkeeping
      out << QStringLiteral("%1 (%2) carries the dynamic property %3").arg(o->objectName(), o->metaObject()->className(), QString(name));
    }
  }
  return out;
}

QStringList CheckPictures(const FormTables &t, const QStringList &resourceFolders) {
  QStringList out;
  for (auto it = t.pictures.constBegin(); it != t.pictures.constEnd(); ++it) {
    // The key is the path and the value the expected size. A file that cannot be read or decoded
    // gives a null image, reported apart from a wrong size.
    const QImage image(it.key());
    if (image.isNull()) out << it.key() + ": does not load";
    else if (image.size() != it.value()) out << it.key() + ": " + Str(image.size()) + ", the table says " + Str(it.value());
  }
  for (const QString &folder : resourceFolders) {
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      // The iterator returns the folder as given followed by the path below it, so ":/img" yields
      // ":/img/a.png". A picture row has to spell its path in the same way to be found.
      if (!t.pictures.contains(path)) out << path + ": in the resources but in no picture row";
    }
  }
  return out;
}

// Works out the family each widget should inherit and compares it with the font really in use.
// Widgets that are not found are skipped, as CheckWidgets reports them.
QStringList CheckFontFamilies(const FormTables &t, QWidget *root, const QString &family) {
  QStringList out;
  for (const WidgetRow &r : t.widgets) {
    QWidget *w = Find(root, r.name);
    if (!w) continue;
    // The nearest row up the parents that names a family decides.
    QString want;
    // A label with "10,bold" inside a frame with "Sans,9" names no family itself, so the search
    // goes up one row and expects "Sans". It ends at the first family found, at the root row or
    // where no owner row exists.
    for (const WidgetRow *up = &r; up && want.isEmpty(); up = t.widget(up->owner)) {
      for (QString part : Untyped(SettingValue(up->settings, "font")).split(',')) {
        part = part.trimmed();
        bool numeric = false;
        part.toInt(&numeric);
        // These words have to stay the same as those CheckFont knows. A new style word added only
        // there would be taken for a family here.
        if (!part.isEmpty() && !numeric && part != "bold" && part != "normal" && part != "kerning") want = part;
      }
      if (up->root) break;
    }
    if (want.isEmpty()) want = family;
    // QFontInfo describes the font the system actually chose, so a family that is not installed
    // shows up as its substitute.
    const QString have = QFontInfo(w->font()).family();
    if (have != want) out << QStringLiteral("%1: font resolves to %2, not %3").arg(r.name, have, want);
  }
  return out;
}

// The list is passed on unfiltered, so any message RecordMessage kept counts as a fault.
QStringList CheckNoWarnings(const BuiltForm &built) { return built.warnings; }

}  // namespace formkit

/*
 * Reads table files into a FormTables in two passes. ReadRows first flattens includes and repeat
 * blocks into one list of token rows; ReadFormTables then hands each row to the handler for its
 * first token. Handlers look up names entered by earlier rows, so the order of rows matters.
 * Problems found on the way go into one error list and reading continues, so a single run can
 * report several of them.
 */
#include "form_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>
#include <map>
#include <optional>

namespace formkit {

// The pointer leads into the widgets vector, so it holds only until a widget is added or the
// tables are destroyed; an unknown name gives null.
const WidgetRow *FormTables::widget(const QString &name) const {
  const auto it = widgetIndex.constFind(name);
  return it == widgetIndex.constEnd() ? nullptr : &widgets[*it];
}

// Quotes may open in the middle of a token: key="a b" becomes the one token key=a b. The flag
// inToken tells an empty quoted token from no token at all, so a "" b gives three tokens, while a
// run of blanks gives none.
QStringList TokenizeRow(const QString &line, QString *error) {
  QStringList tokens;
  QString cur;
  bool inToken = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == '"') {
      inToken = true;
      bool closed = false;
      // The inner loop moves the same index on and stops on the closing quote; the outer loop's
      // increment then steps past it.
      for (++i; i < line.size(); ++i) {
        const QChar q = line[i];
        if (q == '\\' && i + 1 < line.size()) {
          const QChar n = line[++i];
          // An unknown escape keeps its backslash, so \d stays \d.
          if (n == 'n') cur += '\n';
          else if (n == '"' || n == '\\') cur += n;
          else cur += QStringLiteral("\\") + n;
          continue;
        }
        if (q == '"') {
          closed = true;
          break;
        }
        cur += q;
      }
      // The error is set but never cleared here, so pass in an empty string. The text read up to
      // the end of the line still becomes a token.
      if (!closed && error) *error = QStringLiteral("unterminated quote");
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (inToken) tokens << cur;
      cur.clear();
      inToken = false;
      continue;
    }
    cur += c;
    inToken = true;
  }
  // The last token has no blank after it to close it.
  if (inToken) tokens << cur;
  return tokens;
}

// The loop runs on to the end so that the last match wins: with w=1 and a later w=2 the result is
// 2. That is how a "set" row, appended after the widget's own settings, overrides them. Use
// present to tell a key set to nothing from an absent one.
QString SettingValue(const Settings &settings, const QString &key, bool *present) {
  QString value;
  bool found = false;
  for (const auto &s : settings) {
    if (s.first == key) {
      value = s.second;
      found = true;
    }
  }
  if (present) *present = found;
  return value;
}

namespace {

struct Row {
  QString where;
  QStringList t;
};

// A block of rows repeated once per value: `repeat N=1,2 Y=10,20` sets the
// variables side by side; {N}, {Y+41} or {Y-2} in a token take the round's
// value, plus or minus a whole number.
struct Repeat {
  QString where;
  QStringList settings;
  QVector<Row> body;
};

// Checks the whole block before adding a row, so a malformed list leaves rows untouched. For N=1,2
// Y=10,20 the body row "widget b{N} y={Y+41}" comes out as "widget b1 y=51", then "widget b2
// y=61".
void ExpandRepeat(const Repeat &block, QVector<Row> &rows, QStringList &errors) {
  QStringList names;
  QVector<QStringList> lists;
  for (const QString &s : block.settings) {
    const int eq = s.indexOf('=');
    // Rejects both a missing '=' (-1) and an empty name (0).
    if (eq <= 0) {
      errors << block.where + ": '" + s + "' is not NAME=v1,v2,...";
      return;
    }
    names << s.left(eq);
    lists << s.mid(eq + 1).split(',');
  }
  // The rounds below index each list by a position counted on the first one, so the lengths must
  // agree.
  for (const QStringList &l : lists) {
    if (l.size() != lists.first().size()) {
      errors << block.where + ": the repeat lists need one common length";
      return;
    }
  }
  // A bare "repeat" has no lists, and first() below needs at least one.
  if (lists.isEmpty()) {
    errors << block.where + ": the repeat lists need one common length";
    return;
  }
  // Sign and digits are optional only together; {Y+41} captures Y, + and 41. Braces that do not
  // fit the pattern stay in the token as they are.
  static const QRegularExpression ref(QStringLiteral("\\{(\\w+)(?:([+-])(\\d+))?\\}"));
  for (int i = 0; i < lists.first().size(); ++i) {
    for (const Row &row : block.body) {
      // The copy keeps the place of the body row, so later errors point there and not at the
      // repeat line.
      Row out{row.where, {}};
      for (const QString &token : row.t) {
        QString done;
        int at = 0;
        for (auto it = ref.globalMatch(token); it.hasNext();) {
          const QRegularExpressionMatch m = it.next();
          // Copies the text between the previous reference and this one; at marks where the
          // uncopied rest begins.
          done += token.mid(at, m.capturedStart() - at);
          at = m.capturedEnd();
          const int k = names.indexOf(m.captured(1));
          if (k < 0) {
            errors << row.where + ": '{" + m.captured(1) + "}' is no variable of the repeat";
            continue;
          }
          QString v = lists[k][i];
          if (!m.captured(2).isEmpty()) {
            bool ok = false;
            const int base = v.toInt(&ok);
            if (!ok) errors << row.where + ": '" + v + "' is not a number";
            const int step = m.captured(3).toInt();
            v = QString::number(m.captured(2) == "+" ? base + step : base - step);
          }
          done += v;
        }
        out.t << done + token.mid(at);
      }
      rows.push_back(out);
    }
  }
}

// `seen` holds the tables that include this one: a table may be included
// more than once (a repeated block), but never by itself.
bool ReadRows(const QString &path, QStringList seen, QVector<Row> &rows, QStringList &errors) {
  // An absolute, cleaned path makes different spellings of one file, such as a/../b and b, compare
  // equal in seen.
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (seen.contains(clean)) {
    errors << clean + ": includes itself";
    return false;
  }
  // seen is this call's own copy: files included from here find the name in it, the caller's next
  // include does not.
  seen << clean;
  QFile file(clean);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    errors << clean + ": cannot be read";
    return false;
  }
  QTextStream in(&file);
  in.setCodec("UTF-8");
  QString pending;
  std::optional<Repeat> block;  // an open repeat block
  int number = 0, start = 0;
  while (!in.atEnd()) {
    const QString raw = in.readLine();
    ++number;
    if (pending.isEmpty()) start = number;
    if (raw.endsWith('\\')) {
      // The backslash turns into a blank, so the tokens on either side of the line break stay
      // apart.
      pending += raw.left(raw.size() - 1) + ' ';
      continue;
    }
    const QString line = (pending + raw).trimmed();
    pending.clear();
    // Tested on the joined row, so a '#' line that ends in a backslash takes the next line with
    // it. A '#' further along a row is ordinary text.
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QString where = QStringLiteral("%1:%2").arg(QFileInfo(clean).fileName()).arg(start);
    QString error;
    // The line is trimmed and not empty, so there is at least one token and first() below is
    // valid.
    const QStringList t = TokenizeRow(line, &error);
    if (!error.isEmpty()) errors << where + ": " + error;
    // Inside a block rows are only collected; their references are filled in when "end" arrives.
    if (block) {
      if (t.first() == "end") {
        ExpandRepeat(*block, rows, errors);
        block.reset();
      } else if (t.first() == "repeat") {
        errors << where + ": 'repeat' inside a repeat block";
      } else if (t.first() == "include" && t.size() == 2) {
        // Rows of a file included here join the body and can use the block's variables. A repeat
        // block within that file is expanded by the nested call first, with its own variables
        // only.
        ReadRows(QFileInfo(clean).dir().filePath(t[1]), seen, block->body, errors);
      } else {
        block->body.push_back({where, t});
      }
      continue;
    }
    if (t.first() == "repeat") {
      block = Repeat{where, t.mid(1), {}};
      continue;
    }
    if (t.first() == "end") {
      errors << where + ": 'end' without 'repeat'";
      continue;
    }
    if (t.first() == "include") {
      if (t.size() != 2) {
        errors << where + ": include takes one file";
        continue;
      }
      // The path is taken relative to the including file, not to the working directory. The result
      // can be ignored because a failure is already in errors.
      ReadRows(QFileInfo(clean).dir().filePath(t[1]), seen, rows, errors);
      continue;
    }
    rows.push_back({where, t});
  }
  if (block) errors << block->where + ": repeat without 'end'";
  // True means that the file was opened and read; its rows may still have added errors.
  return true;
}

// Splits at the first '=', so a=b=c gives key a with value b=c. Tokens before from are the row's
// fixed fields; a bad token is reported and left out while the rest are kept.
Settings Pairs(const QStringList &tokens, int from, const QString &where, QStringList &errors) {
  Settings out;
  for (int i = from; i < tokens.size(); ++i) {
    const int eq = tokens[i].indexOf('=');
    if (eq <= 0) {
      errors << where + ": '" + tokens[i] + "' is not key=value";
      continue;
    }
    out.push_back({tokens[i].left(eq), tokens[i].mid(eq + 1)});
  }
  return out;
}

}  // namespace

FormTables ReadFormTables(const QString &mainTable) {
  FormTables f;
  QVector<Row> rows;
  QStringList seen;
  ReadRows(mainTable, seen, rows, f.errors);
  // Maps a layout's name to its position in f.layouts. Positions stay valid while the vector
  // grows, which pointers would not.
  QMap<QString, int> layoutIndex;

  // count includes the row kind itself, so need(r, 2) asks for one field after it.
  auto need = [&](const Row &r, int count) {
    if (r.t.size() >= count) return true;
    f.errors << r.where + ": row '" + r.t.first() + "' is too short";
    return false;
  };
  // The first definition of a name stays and a later one is reported and dropped. Widgets are
  // checked against layouts and spacers too, because rows refer to all of them by bare name.
  auto addWidget = [&](const Row &r, WidgetRow w) {
    if (f.widgetIndex.contains(w.name) || layoutIndex.contains(w.name) || f.spacers.contains(w.name)) {
      f.errors << r.where + ": '" + w.name + "' defined twice";
      return;
    }
    f.widgetIndex.insert(w.name, f.widgets.size());
    f.widgets.push_back(w);
  };

  using Handler = std::function<void(const Row &)>;
  // One handler per row kind, each writing to f through its captures. "customwidget" has an empty
  // one so that such rows are accepted without being reported as unknown.
  const std::map<QString, Handler> handlers = {
      {"form", [&](const Row &r) { if (need(r, 2)) f.formClass = r.t[1]; }},
      {"customwidget", [&](const Row &) {}},
      {"palette",
       [&](const Row &r) {
         if (!need(r, 2)) return;
         QVector<PaletteEntry> entries;
         for (const auto &kv : Pairs(r.t, 2, r.where, f.errors)) {
           // The last dot splits group from role: disabled.text gives disabled and text. Without a
           // dot the whole key is the role.
           const int dot = kv.first.lastIndexOf('.');
           const QString group = dot < 0 ? QString() : kv.first.left(dot);
           const QString role = kv.first.mid(dot + 1);
           // A role without a group counts for active and inactive, not for disabled, so it
           // becomes two entries.
           const QStringList groups = group.isEmpty() ? QStringList{"active", "inactive"} : QStringList{group};
           for (const QString &g : groups) entries.push_back({g, role, kv.second});
         }
         f.palettes.insert(r.t[1], entries);
       }},
      {"picture",
       [&](const Row &r) {
         if (!need(r, 3)) return;
         // 46x53 becomes a QSize of 46 by 53.
         const QStringList wh = r.t[2].split('x');
         if (wh.size() != 2) f.errors << r.where + ": size '" + r.t[2] + "' is not WxH";
         else f.pictures.insert(r.t[1], QSize(wh[0].toInt(), wh[1].toInt()));
       }},
      {"window",
       [&](const Row &r) {
         if (!need(r, 3)) return;
         WidgetRow w;
         w.where = r.where;
         w.name = r.t[1];
         w.cls = r.t[2];
         w.root = true;
         w.settings = Pairs(r.t, 3, r.where, f.errors);
         f.rootName = w.name;
         addWidget(r, w);
       }},
      {"widget",
       [&](const Row &r) {
         if (!need(r, 4)) return;
         WidgetRow w;
         w.where = r.where;
         w.name = r.t[1];
         w.cls = r.t[2];
         // "page" rows are sent to this handler as well; the first token still tells them apart.
         w.page = r.t[0] == "page";
         // The parent field may name a layout or a widget. A layout is no parent widget, so the
         // owner is then the layout's own owner, and the widget joins the layout's items in row
         // order.
         if (layoutIndex.contains(r.t[3])) {
           LayoutRow &l = f.layouts[layoutIndex[r.t[3]]];
           w.layout = l.name;
           w.owner = l.owner;
           l.items.push_back({false, w.name});
         } else if (f.widgetIndex.contains(r.t[3])) {
           w.owner = r.t[3];
         } else {
           // The widget is still added, without an owner, so rows that name it as their parent do
           // not fail in turn.
           f.errors << r.where + ": parent '" + r.t[3] + "' is not defined above";
         }
         w.settings = Pairs(r.t, 4, r.where, f.errors);
         addWidget(r, w);
       }},
      {"layout",
       [&](const Row &r) {
         if (!need(r, 4)) return;
         LayoutRow l;
         l.where = r.where;
         l.name = r.t[1];
         l.cls = r.t[2];
         l.owner = r.t[3];
         if (!f.widgetIndex.contains(l.owner)) f.errors << r.where + ": owner '" + l.owner + "' is not defined above";
         l.settings = Pairs(r.t, 4, r.where, f.errors);
         // The size before the push is the index the new layout gets.
         layoutIndex.insert(l.name, f.layouts.size());
         f.layouts.push_back(l);
       }},
      {"spacer",
       [&](const Row &r) {
         if (!need(r, 5)) return;
         SpacerRow s;
         s.name = r.t[1];
         const QStringList wh = r.t[3].split('x'), pol = r.t[4].split('/');
         // Everything is checked before anything is stored, so a bad row leaves neither a spacer
         // nor a layout item behind.
         if (wh.size() != 2 || pol.size() != 2 || !layoutIndex.contains(r.t[2])) {
           f.errors << r.where + ": spacer NAME LAYOUT WxH H/V";
           return;
         }
         s.size = QSize(wh[0].toInt(), wh[1].toInt());
         s.hPolicy = pol[0];
         s.vPolicy = pol[1];
         f.spacers.insert(s.name, s);
         // Spacers share the item list with widgets, which keeps the order of the rows in the
         // layout.
         f.layouts[layoutIndex[r.t[2]]].items.push_back({true, s.name});
       }},
      {"set",
       [&](const Row &r) {
         if (!need(r, 2)) return;
         if (!f.widgetIndex.contains(r.t[1])) {
           f.errors << r.where + ": '" + r.t[1] + "' is not defined above";
           return;
         }
         // Appended behind the existing settings, where SettingValue lets them win.
         f.widgets[f.widgetIndex[r.t[1]]].settings += Pairs(r.t, 2, r.where, f.errors);
       }},
      {"raise",
       [&](const Row &r) {
         // Several raise rows for one parent add up to one list in row order.
         if (need(r, 3)) f.raises[r.t[1]] += r.t.mid(2);
       }},
      {"connect",
       [&](const Row &r) {
         if (r.t.size() != 5) {
           f.errors << r.where + ": connect SENDER SIGNAL RECEIVER SLOT";
           return;
         }
         f.connections.push_back({r.where, r.t[1], r.t[2], r.t[3], r.t[4]});
       }},
  };
  for (const Row &r : rows) {
    // Only the lookup key changes; the row keeps "page" as its first token.
    const QString kind = r.t.first() == "page" ? QStringLiteral("widget") : r.t.first();
    const auto h = handlers.find(kind);
    if (h == handlers.end()) f.errors << r.where + ": row kind '" + r.t.first() + "' unknown";
    else h->second(r);
  }
  if (f.rootName.isEmpty()) f.errors << "the tables have no window row";
  return f;
}

}  // namespace formkit

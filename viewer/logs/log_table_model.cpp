/*
 * Turns a log file into table rows without holding its text. load walks the file once and keeps
 * the offset where each line starts; data goes through row, which takes the cells from the cache
 * or seeks back into the still open reader, joins the line's pieces and splits them with Cells.
 * The reader and the cache are mutable, so even const calls move the file position. Cached rows
 * are keyed by row number alone, so offsets and cache are dropped together.
 */
#include "log_table_model.h"

#include <QTableView>

namespace {
QString Text(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
}  // namespace

LogTableModel::LogTableModel(LogKind kind, QObject *parent)
    : QAbstractTableModel(parent), kind_(kind), rows_(kCachedRows) {
  // One empty heading per column from the start, because setHeaderData only replaces entries
  // inside the list.
  for (int c = 0; c < columnCount(); ++c) headings_ << QString();
  headingTips_ = headings_;
}

LogTableModel *LogTableModel::Of(QTableView *table, LogKind kind) {
  // A model already set is returned as it is, whatever kind is asked for.
  if (auto *model = dynamic_cast<LogTableModel *>(table->model())) return model;
  auto *model = new LogTableModel(kind, table);
  table->setModel(model);
  return model;
}

bool LogTableModel::load(const char *path) {
  beginResetModel();
  offsets_.clear();
  rows_.clear();
  const bool opened = log_.Open(path);
  std::string line;
  // One row per line: the daemon writes lines longer than a piece (texts of
  // other scripts take two or three bytes a character), and the rest of such
  // a line is no entry of its own.
  bool startsLine = true;
  // Tell comes before Next, so at is where the piece begins. For "one", 300 letters and "three"
  // the pieces begin at 0, 4, 259 and 305; the one at 259 continues a line, so the rows are 0, 4
  // and 305.
  for (long at = log_.Tell(); opened && log_.Next(&line); at = log_.Tell()) {
    if (startsLine) offsets_.push_back(at);
    startsLine = log_.EndedLine();
  }
  endResetModel();
  return opened;
}

void LogTableModel::clear() {
  beginResetModel();
  offsets_.clear();
  rows_.clear();
  log_.Close();
  endResetModel();
}

int LogTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(offsets_.size());
}

int LogTableModel::columnCount(const QModelIndex &parent) const {
  if (parent.isValid()) return 0;
  return kind_ == kEventLogKind ? kEventLogFields : kDataLogFields;
}

QStringList LogTableModel::Cells(LogKind kind, const std::string &line) {
  QStringList cells;
  if (kind == kEventLogKind) {
    const EventLogFields f = SplitEventLogLine(line);
    cells << Text(f.date) << Text(f.time) << Text(f.name) << (f.hasCode ? Text(f.code) : QStringLiteral("---"))
          << Text(f.text);
  } else {
    const DataLogFields f = SplitDataLogLine(line);
    cells << Text(f.date) << Text(f.time);
    for (const std::string &v : f.values) cells << Text(v);
  }
  return cells;
}

const QStringList *LogTableModel::row(int r) const {
  if (r < 0 || static_cast<size_t>(r) >= offsets_.size()) return nullptr;
  if (const QStringList *cached = rows_.object(r)) return cached;
  // EndedLine speaks of the piece just read, so it is asked before each further Next. An empty
  // line skips the joining, also after a failed read.
  std::string line;
  // A line that cannot be read again shows empty cells.
  if (!log_.Seek(offsets_[r]) || !log_.Next(&line)) line.clear();
  // The row's text is the whole line, its pieces joined.
  for (std::string more; !line.empty() && !log_.EndedLine() && log_.Next(&more);) line += more;
  auto *cells = new QStringList(Cells(kind_, line));
  // The cache owns the cells and each row costs 1, so a 257th row pushes out the least recently
  // used. The returned pointer holds only until a later insert or a reset.
  rows_.insert(r, cells);
  return cells;
}

QVariant LogTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return QVariant();
  const QStringList *cells = row(index.row());
  if (cells == nullptr) return QVariant();
  const QString text = cells->value(index.column());
  // The event text may be wider than its column: whole as the tool-tip.
  if (role == Qt::ToolTipRole) return kind_ == kEventLogKind && index.column() == 4 ? QVariant(text) : QVariant();
  return text;
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section >= 0 && section < headings_.size()) {
    if (role == Qt::DisplayRole) return headings_[section];
    if (role == Qt::ToolTipRole && !headingTips_[section].isEmpty()) return headingTips_[section];
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool LogTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= headings_.size()) return false;
  if (role == Qt::ToolTipRole) headingTips_[section] = value.toString();
  else if (role == Qt::EditRole || role == Qt::DisplayRole) headings_[section] = value.toString();
  else return false;
  emit headerDataChanged(orientation, section, section);
  return true;
}

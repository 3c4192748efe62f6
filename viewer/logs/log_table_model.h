// A log page's table as a model over the log file: one row per line of the
// file (and one empty row at the end), the lines' offsets found once on
// loading, each row's fields read from the file only when a view asks for
// them. A few screens of rows are kept; a log of any length costs one offset
// per line, not a widget or an item per cell.
#pragma once
#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>
#include <string>
#include <vector>

#include "log_fields.h"

class QTableView;

class LogTableModel : public QAbstractTableModel {
 public:
  LogTableModel(LogKind kind, QObject *parent);

  // The model of a log table, made and set on it when it has none yet.
  static LogTableModel *Of(QTableView *table, LogKind kind);

  // Reads the log's line offsets; false (and no lines) when it cannot be
  // opened. The file stays open: rows read later come from the file that was
  // indexed, also when the daemon replaces it meanwhile.
  bool load(const char *path);
  // Back to the one empty row.
  void clear();

  size_t lineCount() const { return offsets_.size(); }
  int cachedRows() const { return rows_.size(); }
  static constexpr int kCachedRows = 256;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
  QStringList headings() const { return headings_; }

  // The cells of one log line as the table shows them.
  static QStringList Cells(LogKind kind, const std::string &line);

 private:
  const QStringList *row(int r) const;

  LogKind kind_;
  QStringList headings_;
  QStringList headingTips_;  // the whole heading where the column draws it elided
  std::vector<long> offsets_;
  mutable LogLineReader log_;
  mutable QCache<int, QStringList> rows_;
};

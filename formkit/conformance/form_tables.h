// The form tables as the conformance checks read them: the same files that
// formkit/formgen.py turns into the .ui, read here a second time without
// interpreting them the generator's way, so that the built widget tree can be
// held against what the tables say.
#pragma once

#include <QMap>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace formkit {

using Settings = QVector<QPair<QString, QString>>;  // key=value in table order

struct WidgetRow {
  QString where;      // file:line
  QString name;
  QString cls;
  QString owner;      // the Qt parent (for a page: its container)
  QString layout;     // the layout it is placed in, if any
  bool page = false;  // a page of a stack or tool box
  bool root = false;  // the window row
  Settings settings;  // widget row and later "set" rows
};

struct SpacerRow {
  QString name;
  QSize size;
  QString hPolicy, vPolicy;
};

struct LayoutItem {
  bool spacer = false;
  QString name;
};

struct LayoutRow {
  QString where;
  QString name;
  QString cls;
  QString owner;
  Settings settings;
  QVector<LayoutItem> items;
};

struct PaletteEntry {
  QString group;  // active, inactive, disabled
  QString role;
  QString colour;  // r,g,b[,a]
};

struct Connection {
  QString where;
  QString sender, signal, receiver, slot;
};

struct FormTables {
  QString formClass;
  QString rootName;
  QVector<WidgetRow> widgets;             // creation order
  QMap<QString, int> widgetIndex;         // name -> index in widgets
  QVector<LayoutRow> layouts;
  QMap<QString, SpacerRow> spacers;
  QMap<QString, QVector<PaletteEntry>> palettes;
  QMap<QString, QSize> pictures;          // resource path -> pixel size
  QVector<Connection> connections;
  QMap<QString, QStringList> raises;      // parent -> raised children in order
  QStringList errors;                     // problems in the tables themselves

  const WidgetRow *widget(const QString &name) const;
};

// Reads MAIN and the tables it includes. Problems land in errors.
FormTables ReadFormTables(const QString &mainTable);

// Splits a row into tokens the way formgen.py does (blanks separate, double
// quotes group, \n \" \\ inside quotes).
QStringList TokenizeRow(const QString &line, QString *error);

// The value of the last setting named key ("" when absent) and whether it is set.
QString SettingValue(const Settings &settings, const QString &key, bool *present = nullptr);

}  // namespace formkit

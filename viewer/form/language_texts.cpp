/*
 * Puts the loaded language's texts into the main window, driven mostly by a table that pairs a
 * widget's object name with a property and a text number. ApplyLanguageTexts sets the title and
 * version, then the captions and gauges that need their own handling, then the table rows, and
 * last the headings and column widths of the two log tables. Widgets are found by name at run
 * time, and names that cannot be served are collected and returned. LanguageTextNumbers reads the
 * same tables, so a text number added to them is reported there as well.
 */
#include "language_texts.h"

#include "caption_check.h"
#include "lang.h"
#include "lang_format.h"
#include "metrocirclerate.h"
#include "startup_report.h"
#include "value_text.h"
#include "log_table_model.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolBox>

#include <algorithm>

namespace {

// Each row holds an object name, the property to set and a text number. The name must match the
// form's object name exactly: a misspelt one still compiles and shows up only in the list that
// ApplyLanguageTexts returns. A widget that needs both a caption and a tool-tip takes two rows,
// and one number may serve many widgets, as 110 does for the voltage labels.
const LanguageTextRow kRows[] = {
    // Shell, top bar, message panel and overlays
    {"toolBoxLocal", kItemText, 130},
    {"toolBoxRemote", kItemText, 131},
    {"buttonClose", kCaption, 711},
    {"buttonConfirm", kCaption, 1},
    {"buttonAbort", kCaption, 2},
    {"labelInsertUDPPassword", kCaption, 700},
    {"labelInsertIpAddress", kCaption, 169},
    {"labelInsertIpDevice", kCaption, 174},
    {"buttonInsertDirectIp", kToolTip, 843},
    {"buttonInsertUDPPassword", kToolTip, 844},
    // Device page frame
    {"labelStandardSystem", kCaption, 616},
    {"labelJQWSystem", kCaption, 617},
    {"labelAlarmDesc1", kCaption, 383},
    {"labelAlarmDesc2", kCaption, 370},
    {"buttonBrowse", kToolTip, 839},
    {"buttonDirectIp", kToolTip, 840},
    {"buttonDataLog", kToolTip, 841},
    {"buttonEventLog", kToolTip, 842},
    {"buttonCommand", kToolTip, 849},
    {"buttonSetup", kToolTip, 850},
    // Single UPS on-line page
    {"labelSystemTemp", kCaption, 371},
    {"buttonStandardGraphOnLine", kToolTip, 852},
    {"buttonStandardDetailOnLine", kToolTip, 853},
    // Single UPS off-line page
    {"labelSystemTempOffLine", kCaption, 371},
    {"buttonStandardGraphOffLine", kToolTip, 852},
    {"buttonStandardDetailOffLine", kToolTip, 853},
    // Modular system page: frame, input and bypass
    {"labelJQWStatein", kCaption, 307},
    {"labelJQWFinHz", kCaption, 109},
    {"labelJQWVin", kCaption, 110},
    {"labelJQWIin", kCaption, 111},
    {"labelJQWStatebypass", kCaption, 310},
    {"labelJQWFbypassHz", kCaption, 109},
    {"labelJQWVbypass", kCaption, 110},
    {"tabJQWInput", kToolTip, 307},
    {"tabJQWOutput", kToolTip, 309},
    {"tabJQWBypass", kToolTip, 310},
    {"tabJQWBattery", kToolTip, 308},
    {"buttonJQWHome", kToolTip, 851},
    {"buttonJQWCabinetInfo", kToolTip, 770},
    // Modular system page: battery and output
    {"labelJQWStateout", kCaption, 309},
    {"labelJQWFoutHz", kCaption, 109},
    {"labelJQWVout", kCaption, 110},
    {"labelJQWIout", kCaption, 111},
    {"labelJQWIpkout", kCaption, 112},
    {"labelJQWStatebat", kCaption, 308},
    {"labelJQWAutonomybat", kCaption, 381},
    {"labelJQWChargebat", kCaption, 382},
    {"labelJQWVbat", kCaption, 110},
    {"labelJQWIbat", kCaption, 111},
    {"labelJQWTbat", kCaption, 372},
    // Static transfer switch page
    {"labelSTSCurrentLoad1", kCaption, 111},
    {"labelSTSCurrentLoad2", kCaption, 111},
    {"labelSTSCurrentLoad3", kCaption, 111},
    {"labelSTSTemp", kCaption, 628},
    {"labelSTSSynchAngle", kCaption, 629},
    {"labelSTSVersion", kCaption, 630},
    // Multi-module device page
    {"labelKZDSystemTemp", kCaption, 371},
    {"groupBoxKZDCurrentOut", kTitle, 815},
    // System page: frame and sensors
    {"labelSystemSensor", kCaption, 623},
    {"labelSensor1InputOpen", kCaption, 624},
    {"labelSensor1OutputOpen", kCaption, 624},
    {"labelSensor2InputOpen", kCaption, 624},
    {"labelSensor2OutputOpen", kCaption, 624},
    {"labelSensor3InputOpen", kCaption, 624},
    {"labelSensor3OutputOpen", kCaption, 624},
    {"labelSensor1InputClose", kCaption, 625},
    {"labelSensor1OutputClose", kCaption, 625},
    {"labelSensor2InputClose", kCaption, 625},
    {"labelSensor2OutputClose", kCaption, 625},
    {"labelSensor3InputClose", kCaption, 625},
    {"labelSensor3OutputClose", kCaption, 625},
    {"buttonSystemHome", kToolTip, 851},
    {"buttonSystemInfo", kToolTip, 770},
    {"tabSystemParallel", kToolTip, 626},
    {"tabSystemSensor", kToolTip, 623},
    {"tabSystemSensorPlus", kToolTip, 623},
    {"labelSystemSensorPlus", kCaption, 623},
    {"labelSensor4InputOpen", kCaption, 624},
    {"labelSensor4OutputOpen", kCaption, 624},
    {"labelSensor5InputOpen", kCaption, 624},
    {"labelSensor5OutputOpen", kCaption, 624},
    {"labelSensor6InputOpen", kCaption, 624},
    {"labelSensor6OutputOpen", kCaption, 624},
    {"labelSensor4InputClose", kCaption, 625},
    {"labelSensor4OutputClose", kCaption, 625},
    {"labelSensor5InputClose", kCaption, 625},
    {"labelSensor5OutputClose", kCaption, 625},
    {"labelSensor6InputClose", kCaption, 625},
    {"labelSensor6OutputClose", kCaption, 625},
    // System page: parallel system
    {"labelParallelInfo", kCaption, 626},
    {"labelParallelGroup", kCaption, 627},
    {"labelParallelRedundancy", kCaption, 704},
    // Information page
    {"labelInfoProperty", kCaption, 770},
    {"labelUPSName", kCaption, 158},
    {"labelPRTKCode", kCaption, 161},
    {"labelSerialNumber", kCaption, 163},
    {"labelConnType", kCaption, 165},
    {"labelUPSIpAddress", kCaption, 171},
    {"labelUPSDeviceNumber", kCaption, 174},
    {"labelIPAddress", kCaption, 169},
    {"labelOSVersion", kCaption, 173},
    {"labelFirmVersion", kCaption, 176},
    {"labelInfoNominal", kCaption, 838},
    {"labelSoftwareVersion", kCaption, 184},
    {"labelModel", kCaption, 180},
    {"labelIdCode", kCaption, 183},
    {"labelNomVBatt", kCaption, 117},
    {"labelNomAhBatt", kCaption, 118},
    {"labelIOConfiguration", kCaption, 185},
    {"labelUPSType", kCaption, 186},
    {"labelBattBenches", kCaption, 188},
    {"labelNumBatt", kCaption, 189},
    {"buttonInfoHome", kToolTip, 848},
    {"tabInfoNominal", kToolTip, 838},
    {"tabInfoProperty", kToolTip, 854},
    // Detail page
    {"labelDetailStatein", kCaption, 307},
    {"labelDetailFinHz", kCaption, 109},
    {"labelDetailVin", kCaption, 110},
    {"labelDetailIin", kCaption, 111},
    {"labelDetailStatebypass", kCaption, 310},
    {"labelDetailFbypassHz", kCaption, 109},
    {"labelDetailVbypass", kCaption, 110},
    {"labelDetailStateout", kCaption, 309},
    {"labelDetailFoutHz", kCaption, 109},
    {"labelDetailVout", kCaption, 110},
    {"labelDetailIout", kCaption, 111},
    {"labelDetailIpkout", kCaption, 112},
    {"labelDetailStatebat", kCaption, 308},
    {"labelDetailAutonomybat", kCaption, 381},
    {"labelDetailChargebat", kCaption, 382},
    {"labelDetailVbat", kCaption, 110},
    {"labelDetailIbat", kCaption, 111},
    {"labelDetailTbat", kCaption, 372},
    {"tabDetailInput", kToolTip, 307},
    {"tabDetailOutput", kToolTip, 309},
    {"tabDetailBypass", kToolTip, 310},
    {"tabDetailBattery", kToolTip, 308},
    {"buttonDetailHome", kToolTip, 851},
    // Selection and communication-lost pages
    {"buttonBrowseNoSelect", kToolTip, 839},
    {"buttonReturnCommLost", kToolTip, 848},
    {"labelCommLost", kCaption, 379},
    {"buttonDirectIpNoSelect", kToolTip, 840},
    {"buttonDataLogNoSelect", kToolTip, 841},
    {"buttonEventLogNoSelect", kToolTip, 842},
    // Event-log and data-log pages
    {"labelEventlog", kCaption, 715},
    {"labelDatalogSelectedDevice", kCaption, 716},
    {"labelDatalog", kCaption, 717},
    {"buttonEventlogCancel", kToolTip, 845},
    {"buttonEventlogPrint", kToolTip, 847},
    {"buttonEventlogExport", kToolTip, 846},
    {"buttonEventlogReturn", kToolTip, 848},
    {"buttonDatalogCancel", kToolTip, 845},
    {"buttonDatalogPrint", kToolTip, 847},
    {"buttonDatalogExport", kToolTip, 846},
    {"buttonDatalogReturn", kToolTip, 848},
    // Command page
    {"labelCommandSelectedDevice", kCaption, 716},
    {"labelShutdownDevice", kCaption, 727},
    {"labelRebootDevice", kCaption, 728},
    {"labelTestBattery", kCaption, 729},
    {"labelCancelCommand", kCaption, 730},
    {"labelOnBypass", kCaption, 731},
    {"labelOnInverter", kCaption, 732},
    {"labelRebootAfterMinute", kCaption, 733},
    {"buttonCommandReturn", kToolTip, 848},
};

// The data-log table: column heading (a text number; the CSV export and the
// printout take the same headings) and width.
struct DatalogColumn {
  // A number for LanguageText, not a column index; the column follows from the row's place in
  // kDatalogColumns.
  int text;
  int width;
};
// Row order is column order. The seventeen widths, in pixels, add up to 709, and the smallest, 30,
// becomes the header's minimum section size.
const DatalogColumn kDatalogColumns[] = {
    {705, 70}, {706, 55}, {718, 38}, {719, 38}, {720, 38},
    {721, 38}, {722, 38}, {723, 38}, {724, 43}, {725, 43},
    {726, 43}, {865, 43}, {866, 43}, {867, 43}, {868, 34},
    {869, 34}, {870, 30},
};
// Column order of the event log. The first four columns get a measured width below; the fifth,
// text 709, does not.
const int kEventlogHeaders[] = {705, 706, 707, 708, 709};

constexpr int kTitleText = 0;
constexpr int kVersionText = 1184;  // "Version %s"
constexpr int kBatteryWord = 1181;  // "BAT"
// The gauges have a list of their own because their word is set with MetroCirclerate::setLabel,
// which SetText has no case for.
const char *const kBatteryGauges[] = {"circleStandardBatteryChargeOnLine", "circleStandardBatteryChargeOffLine",
                                      "circleJQWBatteryCharge", "circleParallelBatteryCharge",
                                      "circleDetailBatteryCharge"};
// Counts the whole title with its prefix: the neutral prefix takes 7 characters and leaves 192 for
// the language text, the other takes 13 and leaves 186.
constexpr int kTitleMaxChars = 199;

// Sets one property; false when the widget is not of a class that has it.
bool SetText(QWidget *w, LanguageTextTarget target, const QString &text) {
  // A false result makes the caller report the widget as missing, so a row whose property does not
  // suit the widget's class is noticed just like a wrong name.
  switch (target) {
    case kCaption:
      // Labels and buttons have no common base class with setText, so each is tried in turn.
      if (auto *label = qobject_cast<QLabel *>(w)) label->setText(text);
      else if (auto *button = qobject_cast<QAbstractButton *>(w)) button->setText(text);
      else return false;
      return true;
    case kToolTip:
      // Every QWidget has a tool-tip, so this case cannot fail.
      w->setToolTip(text);
      return true;
    case kTitle:
      if (auto *box = qobject_cast<QGroupBox *>(w)) box->setTitle(text);
      else return false;
      return true;
    case kItemText:
      // Only the first item of the tool box gets the text; further items would keep the caption
      // from the form.
      if (auto *box = qobject_cast<QToolBox *>(w)) box->setItemText(0, text);
      else return false;
      return true;
  }
  // Reached only by a target value that the switch has no case for.
  return false;
}

}  // namespace

QString LanguageText(int n) { return QString::fromUtf8(LangText(n)); }

// A null text0 gives the prefix alone, trailing space included.
QString ComposeTitle(bool neutralBranding, const char *text0) {
  QString title = neutralBranding ? QStringLiteral("DRAVEL ") : QStringLiteral("STORMWARDEN\u00b3 ");
  title += QString::fromUtf8(text0 ? text0 : "");
  // Cut by whole characters: a character outside the basic plane is never split.
  const QVector<uint> chars = title.toUcs4();
  // The limit is applied to code points, not to QString's 16-bit units, where a character outside
  // the basic plane counts as two. A title of exactly 199 characters is left alone.
  if (chars.size() > kTitleMaxChars) title = QString::fromUcs4(chars.constData(), kTitleMaxChars);
  return title;
}

// The count pointer must not be null. The returned rows are static, so they stay valid for the
// whole run and are not the caller's to free.
const LanguageTextRow *LanguageTextRows(int *count) {
  *count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  return kRows;
}

// Returns the names that could not be served: gauges first, then table rows in their order, then
// the two log tables. An empty list means that all of these were found and set. The input-voltage
// captions are not part of this check.
QStringList ApplyLanguageTexts(QMainWindow *window, Ui_MainWindow &ui, bool neutralBranding) {
  QStringList missing;
  const QString title = ComposeTitle(neutralBranding, LangText(kTitleText));
  ui.labelTitle->setText(title);
  // The title bar shows the program's title too, rather than the form's class name.
  window->setWindowTitle(title);
  // The buffer lives on the stack, so its content is copied into a QString before the label gets
  // it.
  char version[kLanguageTextSize];
  // Text 1184 is a format, so it is filled in here with the version number and cannot be a plain
  // row of kRows.
  LangFormat(version, sizeof version, kVersionText, kSuiteVersionNumber);
  ui.labelVersion->setText(QString::fromUtf8(version));
  // The single UPS page's input-voltage captions: a number and its unit in the
  // language's form (the off-line page has the first phase only).
  for (const char *page : {"OnLine", "OffLine"}) {
    // Phases 2 and 3 are tried on both pages. Where a page lacks the label the lookup gives null
    // and is passed over without a report.
    for (int phase = 1; phase <= 3; ++phase) {
      for (const char *kind : {"Graph", ""}) {
        // Phase 1 on the on-line page gives labelStandardVin1GraphOnLine and then, with the empty
        // kind, labelStandardVin1OnLine. Twelve names are tried in all.
        const QString name = QStringLiteral("labelStandardVin%1%2%3").arg(phase).arg(QLatin1String(kind), QLatin1String(page));
        if (auto *caption = window->findChild<QLabel *>(name)) caption->setText(InputVoltsCaption(phase));
      }
    }
  }
  // The battery gauges' short word.
  for (const char *name : kBatteryGauges) {
    // The lookup checks the class along with the name, so a widget of that name but another class
    // is reported missing too.
    if (auto *gauge = window->findChild<MetroCirclerate *>(QLatin1String(name)))
      gauge->setLabel(LanguageText(kBatteryWord));
    else
      missing << QLatin1String(name);
  }

  // The search is for a plain QWidget, so that the class check is left to SetText and one list
  // covers both kinds of failure.
  for (const LanguageTextRow &row : kRows) {
    QWidget *w = window->findChild<QWidget *>(QLatin1String(row.widget));
    if (!w || !SetText(w, row.target, LanguageText(row.text))) missing << QLatin1String(row.widget);
  }

  if (auto *table = window->findChild<QTableView *>(QStringLiteral("tableWidgetEventlog"))) {
    LogTableModel *model = LogTableModel::Of(table, kEventLogKind);
    int column = 0;
    // The headings must be in the model before the widths are worked out, because the loop below
    // reads them back to measure them.
    for (int n : kEventlogHeaders) model->setHeaderData(column++, Qt::Horizontal, LanguageText(n));
    // Date, time, name and code as wide as their fields: the event text takes
    // the rest, and shows whole as its tool-tip when it is wider still.
    const QFontMetrics metrics(table->font());
    // Extra pixels added to each measured text, so that it does not fill its column from edge to
    // edge.
    const int pad = 12;
    // One sample for each of the first four columns, in column order; a sample stands for the
    // longest value expected in that column, in the table's own font.
    const char *const samples[] = {"00.00.0000", "00:00:00", "0000000000000000", "000"};
    column = 0;
    for (const char *sample : samples) {
      // The wider of sample and heading decides, so a long translated heading is not cut. A sample
      // of 60 pixels under a heading of 74 gives 74 + 12 = 86.
      const int width = std::max(metrics.horizontalAdvance(QString::fromLatin1(sample)),
                                 metrics.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString())) + pad;
      table->setColumnWidth(column++, width);
    }
  } else {
    missing << QStringLiteral("tableWidgetEventlog");
  }
  if (auto *table = window->findChild<QTableView *>(QStringLiteral("tableWidgetDatalog"))) {
    LogTableModel *model = LogTableModel::Of(table, kDataLogKind);
    int column = 0;
    // The column index advances with the table row, so this loop and the width loop below stay in
    // step as long as both run over kDatalogColumns.
    for (const DatalogColumn &c : kDatalogColumns) model->setHeaderData(column++, Qt::Horizontal, LanguageText(c.text));
    // The header's own minimum (from its font) is wider than the value columns:
    // lower it so that the seventeen columns keep their widths.
    int narrowest = kDatalogColumns[0].width;
    // Taken from the table instead of a fixed number, so a narrower column added later lowers the
    // minimum by itself.
    for (const DatalogColumn &c : kDatalogColumns) narrowest = std::min(narrowest, c.width);
    // Has to come before the widths are set, since the header does not let a section be narrower
    // than its minimum.
    table->horizontalHeader()->setMinimumSectionSize(narrowest);
    column = 0;
    // These widths are fixed pixels and do not follow the font or the language, unlike those of
    // the event log.
    for (const DatalogColumn &c : kDatalogColumns) table->setColumnWidth(column++, c.width);
    // The short measured-value columns cannot hold every language's heading.
    formkit::ElideHeadingsWhenDrawn(table);
  } else {
    missing << QStringLiteral("tableWidgetDatalog");
  }
  return missing;
}

// Collects the numbers from the constants and all three tables. Duplicates are kept: 705 and 706
// come up twice, once for each log table, so a caller that wants a set has to remove them. The
// texts behind InputVoltsCaption are not listed, as that function picks them itself.
std::vector<int> LanguageTextNumbers() {
  std::vector<int> v = {kTitleText, kVersionText, kBatteryWord};
  for (const LanguageTextRow &row : kRows) v.push_back(row.text);
  for (int n : kEventlogHeaders) v.push_back(n);
  for (const DatalogColumn &c : kDatalogColumns) v.push_back(c.text);
  return v;
}

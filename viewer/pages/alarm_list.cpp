#include "alarm_list.h"

#include "alarm_sources.h"
#include "cabinet_wording.h"
#include "conditions.h"
#include "status_colours.h"

#include "lang.h"
#include "shm/shm_layout.h"
#include "ui_mainwindow.h"

#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <map>
#include <string>
#include <vector>

using namespace status_colour;

namespace {

struct ListPass {
  QListWidget *list;
  unsigned count;
  QColor colour;
};

QString EntryText(const AlarmSource &s) {
  if (s.list != AlarmList::kCabinet) return ConditionWords(s.text, s.module);
  const QString text = CabinetWording(s.text);
  return s.module != 0 ? text + QString::asprintf(" %u", s.module) : text;
}

// An entry wider than its cell is drawn elided: its whole text is its tool tip.
void Append(QListWidget *list, const QString &text, const QColor &colour) {
  auto *item = new QListWidgetItem(text, list);
  item->setForeground(colour);
  item->setToolTip(text);
}

// Sources of one list with the same words are one condition (several bits
// the daemon logs as one event): one entry, there while any of them holds.
// Words are compared as the list finds its entries, ignoring case.
struct Entry {
  AlarmSource source;
  QString text;
};
std::vector<Entry> OneEntryPerCondition(const std::vector<AlarmSource> &sources) {
  std::vector<Entry> entries;
  entries.reserve(sources.size());
  QHash<QString, size_t> seen[2];  // per list: words -> entry
  for (const AlarmSource &s : sources) {
    Entry e{s, EntryText(s)};
    QHash<QString, size_t> &own = seen[s.list == AlarmList::kSystem ? 0 : 1];
    const QString key = e.text.toCaseFolded();
    const auto known = own.constFind(key);
    if (known == own.constEnd()) {
      own.insert(key, entries.size());
      entries.push_back(std::move(e));
    } else if (s.active && !entries[known.value()].source.active) {
      entries[known.value()].source = s;
    }
  }
  return entries;
}

// One source: an active one is counted, mixes its colour in and gets an
// entry unless it has one; an inactive one loses its entries.
void Evaluate(ListPass &pass, const AlarmSource &s, const QString &text) {
  const QList<QListWidgetItem *> found = pass.list->findItems(text, Qt::MatchFixedString);
  if (!s.active) {
    qDeleteAll(found);
    return;
  }
  // The number on the button counts what needs attention, alarms and
  // warnings: an information (light blue) or a state of the power path (dark
  // blue: bypass, the other source) is listed but not counted.
  if (!s.colour.isValid() || !(SameColour(s.colour, kLightBlue) || SameColour(s.colour, kDarkBlue))) ++pass.count;
  if (s.mixes) pass.colour = MixStatusColours(s.colour, pass.colour);
  const QColor entry = s.colour.isValid() ? s.colour : pass.colour;
  if (found.isEmpty())
    Append(pass.list, text, entry);
  else if (s.refresh)
    for (QListWidgetItem *item : found) item->setForeground(pass.colour);
}

// One icon per picture for the program's life: the pixmap cache keeps a
// drawn copy per icon, so a new icon at every refresh grew it at every tick.
// Kept to the end on purpose (an icon must not outlive the application's
// pixmaps in a static destructor).
const QIcon &NotificationIcon(const char *picture) {
  static auto *icons = new std::map<std::string, QIcon>;
  auto it = icons->find(picture);
  if (it == icons->end()) it = icons->emplace(picture, QIcon(QString::fromLatin1(picture))).first;
  return it->second;
}

void ShowButton(QAbstractButton *button, const ListPass &pass) {
  if (pass.count == 0) {
    button->hide();
    return;
  }
  button->setText(QString::asprintf("%u", pass.count));
  const QIcon &icon = NotificationIcon(NotificationPicture(pass.colour));
  if (button->icon().cacheKey() != icon.cacheKey()) button->setIcon(icon);
  button->show();
}

}  // namespace

const char *NotificationPicture(const QColor &colour) {
  if (SameColour(colour, kOrange)) return ":/images/merilon/notification_warning.png";
  if (SameColour(colour, kDarkBlue)) return ":/images/merilon/notification_bypass.png";
  if (SameColour(colour, kRed)) return ":/images/merilon/notification_alarm.png";
  if (SameColour(colour, kGrey)) return ":/images/merilon/notification_commlost.png";
  return ":/images/merilon/notification_ok.png";
}

void UpdateAlarmLists(Ui_MainWindow &ui, const SMDevice &device, int topology, bool cabinetLive, int cabinetRecord) {
  const AlarmPass pass = AlarmPassOf(device, topology, cabinetLive, cabinetRecord);
  if (!pass.known) {
    ui.buttonStandardAlarm->hide();
    ui.buttonJQWAlarm->hide();
    return;
  }
  ListPass system{ui.listWidgetStandardAlarm, 0, pass.systemStart};
  ListPass cabinet{ui.listWidgetJQWAlarm, 0, pass.cabinetStart};
  if (pass.cabinetLost) {
    cabinet.list->clear();
    cabinet.colour = MixStatusColours(kGrey, kLightBlue);
    Append(cabinet.list, QString::fromUtf8(LangText(kCabinetLostText)), cabinet.colour);
    cabinet.count = 1;
  }
  for (const Entry &e : OneEntryPerCondition(pass.sources))
    Evaluate(e.source.list == AlarmList::kSystem ? system : cabinet, e.source, e.text);
  ShowButton(ui.buttonStandardAlarm, system);
  ShowButton(ui.buttonJQWAlarm, cabinet);
}

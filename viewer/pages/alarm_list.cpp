#include "alarm_list.h"

#include "alarm_sources.h"
#include "cabinet_wording.h"
#include "status_colours.h"

#include "lang.h"
#include "shm/shm_layout.h"
#include "ui_mainwindow.h"

#include <QIcon>
#include <QListWidget>
#include <map>
#include <string>

using namespace status_colour;

namespace {

struct ListPass {
  QListWidget *list;
  unsigned count;
  QColor colour;
};

QString EntryText(const AlarmSource &s) {
  const QString text = s.list == AlarmList::kCabinet ? CabinetWording(s.text) : QString::fromUtf8(LangText(s.text));
  return s.module != 0 ? QString::asprintf("%s %u", text.toUtf8().constData(), s.module) : text;
}

void Append(QListWidget *list, const QString &text, const QColor &colour) {
  auto *item = new QListWidgetItem(text, list);
  item->setForeground(colour);
}

// One source: an active one is counted, mixes its colour in and gets an
// entry unless it has one; an inactive one loses its entries.
void Evaluate(ListPass &pass, const AlarmSource &s) {
  const QString text = EntryText(s);
  const QList<QListWidgetItem *> found = pass.list->findItems(text, Qt::MatchFixedString);
  if (!s.active) {
    qDeleteAll(found);
    return;
  }
  // The number on the button counts what needs attention: an information
  // entry (light blue) is listed but not counted.
  if (!s.colour.isValid() || !SameColour(s.colour, kLightBlue)) ++pass.count;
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
  for (const AlarmSource &s : pass.sources) Evaluate(s.list == AlarmList::kSystem ? system : cabinet, s);
  ShowButton(ui.buttonStandardAlarm, system);
  ShowButton(ui.buttonJQWAlarm, cabinet);
}

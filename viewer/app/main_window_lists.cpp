// The viewer's window connected to the daemons: start-up and close, the two
// device lists, their refresh, and the selection from the lists.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "browse_table.h"
#include "clock.h"
#include "device_entry.h"
#include "ini/ini_image.h"
#include "item_list_custom.h"
#include "link_state.h"
#include "link_threads.h"
#include "list_icons.h"
#include "mainwindow.h"
#include "metroxbar.h"
#include "rotatestackedwidget.h"
#include "shm/shm.h"
#include "startup_report.h"
#include "trace.h"
#include "udp_link.h"
#include "ui_mainwindow.h"
#include "viewer_texts.h"

// Brings the window to life, fills the local and remote device lists and turns a choice in them
// into the current selection. startViewer opens the link, fills the local list, connects the
// timers and starts the poll thread; stopViewer ends the threads. The selection and the working
// record are accessed under RecordMutex, which is not recursive, so values are copied out before
// calling anything that locks it again. selectedEntry points into a row's widget and must be
// cleared before that row is deleted.
int waitFrameIndex = 0;

namespace {

constexpr int kTextLocal = 130, kTextSerial = 199, kTextOther = 201, kTextNetwork = 202, kTextSnmp = 376,
              kTextModem = 377, kTextSensor = 623, kTextNoDaemon = 119, kTextOk = 711, kTextNoPort = 7,
              kTextDirectIpRow = 759;

// Device-page widgets are looked up by name: the window works with whatever
// pages the form carries.
template <class W>
W *Find(QWidget *root, const char *name) {
  // Gives null when the form has no child of that name and type, so callers test the result before
  // using it.
  return root->findChild<W *>(QString::fromLatin1(name));
}

// The connection summary of a local device row.
QString LocalProperty(const UpsConfig &u) {
  const QString ip = FieldText(u.IPAddress, sizeof u.IPAddress), port = FieldText(u.Port, sizeof u.Port);
  const QString device = QString::number(u.Device);
  switch (u.Connection) {
    case 0:
      return RowLabel({T(kTextSerial), port, QString::asprintf("%02u", u.Address), T(kTextLocal)});
    case 2:
    case 3:
    case 5: {
      const int kind = u.Connection == 2 ? kTextSnmp : u.Connection == 3 ? kTextNetwork : kTextModem;
      // The sensor label is added for connections 2 and 3 only; a row with connection 5 leaves it
      // out even when HaveSensor is set.
      if (u.HaveSensor != 0 && u.Connection != 5)
        return RowLabel({T(kind), ip, device, T(kTextLocal), T(kTextSensor)});
      return RowLabel({T(kind), ip, device, T(kTextLocal)});
    }
    default:
      return RowLabel({T(kTextOther), T(kTextLocal)});
  }
}

// Only the prefix's length is compared, so longer type texts with the same beginning match as
// well.
bool TypeStarts(const UpsConfig &u, const char *prefix) { return strncmp(u.Type, prefix, strlen(prefix)) == 0; }

// The first group that lists slot d (device number d + 1), or kNoIndex.
uint32_t GroupOf(int d) {
  for (int g = 0; g < kMaxGroups; ++g) {
    if (INI.Groups[g].Name[0] == '\0') continue;
    // Members hold device numbers counted from 1: slot 4 is found as member 5, and a member of 0
    // matches no slot. If several groups list the device, the lowest group index wins.
    for (uint16_t member : INI.Groups[g].Members)
      if (member == d + 1) return static_cast<uint32_t>(g);
  }
  return kNoIndex;
}

}  // namespace

// Called by main before the window is shown, and only after a successful start-up. The local list
// must be filled before its row count decides on the log buttons, and the timers are connected
// before the list timer starts.
void MainWindow::startViewer() {
  static const char *const kTwoBlankBars[] = {"metroxbarStandardVin1OnLine", "metroxbarStandardVin2OnLine",
                                              "metroxbarStandardVin3OnLine", "metroxbarStandardVin1OffLine"};
  static const char *const kOneBlankBars[] = {"metroxbarKZDVin",         "metroxbarSTSSource1Vin1",
                                              "metroxbarSTSSource1Vin2", "metroxbarSTSSource1Vin3",
                                              "metroxbarSTSSource2Vin1", "metroxbarSTSSource2Vin2",
                                              "metroxbarSTSSource2Vin3"};
  for (const char *name : kTwoBlankBars)
    if (auto *bar = Find<MetroXbar>(this, name)) bar->setMeasure("  ");
  for (const char *name : kOneBlankBars)
    if (auto *bar = Find<MetroXbar>(this, name)) bar->setMeasure(" ");
  for (const char *name : {"frameCountdownOnLine", "frameCountdownOffLine", "slideSwitchOnBypass",
                           "slideSwitchOnInverter", "slideSwitchCancelCommand", "frameJQWState"})
    if (auto *w = Find<QWidget>(this, name)) w->hide();
  for (const char *name : {"inputStandardValueWidgetOnLine", "inputStandardValueWidgetOffLine",
                           "inputSTSSource1Widget", "inputSTSSource2Widget", "inputKZDWidget"})
    if (auto *stack = Find<RotateStackedWidget>(this, name)) stack->animationEnabled = true;

  if (TraceLevel != 0) DebugMessage("\nSetup main window ... ");
  StartupReport(BuildOptions{true, true, true, false, false, true});
  // The viewer's directory stays out of the shared header: the daemon forms
  // its paths and commands from that field.
  const bool noPort = openUdpLink() != 0;
  // The language texts were applied when the window was built.
  fillLocalList();
  // With no local device listed there is no log to choose; a click on a local row enables the
  // buttons again.
  if (rowCount == 0) setLogButtonsEnabled(false);
  connect(mainTimer, SIGNAL(timeout()), this, SLOT(TimerMainTimer()));
  connect(updateListTimer, SIGNAL(timeout()), this, SLOT(TimerUpdateListTimer()));
  connect(waitTimer, SIGNAL(timeout()), this, SLOT(TimerIndicatorWaitTimer()));
  updateListTimer->start();
  viewState = 0;
  pageFlags[19] = 1;
  pageFlags[20] = 1;
  remoteView = false;
  showModuleShelters = true;
  commWaitStart = 0;
  // 15 is the code for no pending action, which the confirm button ignores.
  pendingAction = 15;
  // Only bit 0 counts: a mode of 3 enables the command and setup buttons, 2 leaves them disabled.
  const bool oem = (INI.System.OEMMode & 1) != 0;
  for (const char *name : {"buttonCommand", "buttonSetup"})
    if (auto *b = Find<QWidget>(this, name)) b->setEnabled(oem);
  directIpMode = false;
  pollThread = new PollThread;
  // A failed start is only traced, and the window opens without polling. The object is kept and
  // deleted in stopViewer like a running one.
  if (pollThread->Start() == 0) {
    if (TraceLevel != 0) DebugMessage("OK");
  } else {
    DebugPrintf("\nThread creation failed - error: %i [%X] %s", errno, errno, strerror(errno));
  }

  // Copied under the lock and tested after it is released, because selectRemoteDevice below takes
  // the same mutex and would otherwise block on itself.
  uint16_t selected;
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    selected = SelectedDevice;
  }
  if (selected == kSelectNone) {
    mainTimer->stop();
  } else if (selected == kSelectRemote) {
    // Set before selectRemoteDevice, which then skips the prefill from the browse table: a device
    // given by address was not picked there.
    directIpMode = true;
    char host[kRemoteHostSize];
    uint16_t number;
    {
      // Host and number are copied under one lock so that they belong to the same device.
      std::lock_guard<std::mutex> lock(RecordMutex);
      memcpy(host, RemoteHost, sizeof host);
      number = RemoteDeviceNumber;
    }
    const QString hostText = FieldText(host, sizeof host);
    // fillLocalList has emptied the remote list, so this header becomes row 0 and the device row
    // 1. The lookups of item 1 below depend on that order.
    appendAddressRow(hostText);
    addDeviceItem(MakeDeviceEntry(kRemoteIndexBase, kNoIndex, kNoIndex, RemoteSingle, T(kTextDirectIpRow),
                                  RowLabel({hostText, QString::asprintf("%02u", number), T(131)}, 63), hostText),
                  false);
    if (auto *row = qobject_cast<itemListCustom *>(ui->listWidgetRemote->itemWidget(ui->listWidgetRemote->item(1))))
      selectedEntry = &row->entry;
    selectRemoteDevice(0);
    ui->listWidgetRemote->setCurrentRow(1);
  }
  drawerOpen = drawerNoSelectOpen = false;
  for (int i = 0; i <= 12; ++i) pageFlags[i] = 0;
  // Shown only now, so that its caption is the language text from the start.
  if (noPort) showInformation(kTextNoPort);
}

// Stops each thread before deleting it, the browse thread first. The pointers are set to null, so
// a second call finds nothing left to stop.
void MainWindow::stopViewer() {
  closing = true;
  if (browseThread != nullptr) browseThread->Stop();
  delete browseThread;
  browseThread = nullptr;
  if (pollThread != nullptr) pollThread->Stop();
  delete pollThread;
  pollThread = nullptr;
}

void MainWindow::closeEvent(QCloseEvent *event) {
  // A running browse ends at its next pause; its results are not shown.
  closing = true;
  // Only stopped, not deleted: the object stays until stopViewer, which also ends the poll thread.
  if (browseThread != nullptr) browseThread->Stop();
  QMainWindow::closeEvent(event);
}

bool MainWindow::localDaemonRuns() const { return LocalDaemonState() != kDaemonAbsent; }

void MainWindow::setLogButtonsEnabled(bool on) {
  for (const char *name : {"buttonEventLogNoSelect", "buttonDataLogNoSelect", "buttonEventLog", "buttonDataLog"})
    if (auto *b = Find<QWidget>(this, name)) b->setEnabled(on);
}

void MainWindow::showInformation(int text) {
  // Replaces whatever question was pending, so OK on a plain notice runs no action.
  pendingAction = 15;
  showMessage(T(text), QString(), T(kTextOk), QString());
}

void MainWindow::startWait() {
  waitTimer->start();
  ui->widgetIndicatorWait->show();
  ui->widgetIndicatorWait->raise();
}

void MainWindow::stopWait() {
  waitTimer->stop();
  ui->widgetIndicatorWait->hide();
}

void MainWindow::TimerIndicatorWaitTimer() {
  // Steps through frames 0 to 15 and back to 0. The index moves before drawing, so the very first
  // tick shows frame 1, and a later wait carries on from where the last one stopped.
  waitFrameIndex = (waitFrameIndex + 1) % 16;
  ui->imageIndicatorWait->setPixmap(*waitFrames[waitFrameIndex]);
}

void MainWindow::TimerUpdateListTimer() { refreshLocalList(); }

// Builds the row widget around a copy of the entry held in row->entry. Constructing the item with
// the list as parent already appends it, so it must not be added a second time.
void MainWindow::addDeviceItem(DeviceEntry entry, bool local) {
  auto *row = new itemListCustom;
  row->setItemData(entry);
  QListWidget *list = local ? ui->listWidgetLocal : ui->listWidgetRemote;
  auto *item = new QListWidgetItem(list, 0);
  // The item has no text of its own to give it a height; without this hint the embedded widget
  // would not get the room it needs.
  item->setData(Qt::SizeHintRole, row->minimumSize());
  list->setItemWidget(item, row);
  // Counts the rows of both lists together, address headers included.
  ++rowCount;
}

void MainWindow::appendAddressRow(const QString &text) {
  // Not an itemListCustom, so the casts that look for device rows yield null here and pass over
  // the header.
  auto *header = new itemListCustom_ipAddress;
  header->setIpAddress(text);
  auto *item = new QListWidgetItem(ui->listWidgetRemote, 0);
  item->setData(Qt::SizeHintRole, header->size());
  ui->listWidgetRemote->setItemWidget(item, header);
  ++rowCount;
}

void MainWindow::removeRemoteRows() {
  QListWidget *list = ui->listWidgetRemote;
  // clear() deletes the row widgets, so a selectedEntry inside one of them is reset first and
  // cannot dangle.
  for (int i = 0; i < list->count(); ++i)
    if (auto *row = qobject_cast<itemListCustom *>(list->itemWidget(list->item(i))))
      if (selectedEntry == &row->entry) selectedEntry = nullptr;  // its row goes now
  // Must come before clear(), after which count() is 0. With 3 local and 4 remote rows, 7 becomes
  // 3.
  rowCount -= list->count();
  list->clear();
}

void MainWindow::fillLocalList() {
  ui->listWidgetLocal->clear();
  ui->listWidgetRemote->clear();
  // Both lists have just lost their widgets, so the pointer into a row is no longer valid.
  selectedEntry = nullptr;
  rowCount = 0;
  // Systems come first, each as one row that carries the slot of its first cabinet as device index
  // and s as system index.
  for (int s = 0; s < kMaxModular; ++s) {
    const ModularConfig &m = INI.Modular[s];
    const int first = CabinetSlot(m.BPUIndex[0]);
    if (m.Name[0] == '\0' || first < 0) continue;  // cabinet A names no slot
    addDeviceItem(MakeDeviceEntry(static_cast<uint32_t>(first), static_cast<uint32_t>(s), kNoIndex, LocalJqwSystem,
                                  FieldText(m.Name, sizeof m.Name), RowLabel({T(kTextNetwork), T(kTextLocal)}), "-"),
                  true);
  }
  for (int d = 0; d < kMaxDevices; ++d) {
    const UpsConfig &u = INI.Ups[d];
    if (u.Name[0] == '\0' || TypeStarts(u, "VARKO5")) continue;  // a cabinet: its system row stands for it
    const uint32_t group = GroupOf(d);
    // Group membership outranks the type: a VARKO3 device that belongs to a group is listed as a
    // group member.
    const uint32_t kind = group != kNoIndex ? LocalGroupMember : TypeStarts(u, "VARKO3") ? LocalSts : LocalSingle;
    addDeviceItem(MakeDeviceEntry(static_cast<uint32_t>(d), kNoIndex, group, kind, FieldText(u.Name, sizeof u.Name),
                                  LocalProperty(u), FieldText(u.IPAddress, sizeof u.IPAddress)),
                  true);
  }
}

void MainWindow::refreshLocalList() {
  // Without the daemon the icons stay as they were last set.
  if (!localDaemonRuns()) return;
  QListWidget *list = ui->listWidgetLocal;
  for (int i = 0; i < list->count(); ++i) {
    auto *row = qobject_cast<itemListCustom *>(list->itemWidget(list->item(i)));
    // Rows with a device index of 16 or more are passed over and keep their icon.
    if (row == nullptr || row->entry.deviceIndex >= 16) continue;
    // Only rows that stand for a system hand over cabinet slots; for a single device the pointer
    // is null.
    const uint16_t *cabinets =
        row->entry.jqwSystemIndex < kMaxModular ? INI.Modular[row->entry.jqwSystemIndex].BPUIndex : nullptr;
    const std::string icon = ChooseListIcon(SM_DEV, static_cast<int>(row->entry.deviceIndex),
                                            row->entry.groupIndex != kNoIndex, cabinets);
    // An empty name means no new choice, and the row keeps its present icon.
    if (!icon.empty()) row->setIconItemList(icon.c_str());
  }
}

// Makes the device in RemoteHost and RemoteDeviceNumber the current one. The order matters: copy
// the address, copy the browse entry, let SelectRemoteDevice clear the record, then prefill it,
// each step under its own lock.
void MainWindow::selectRemoteDevice(uint16_t password) {
  commWaitStart = static_cast<time_t>(ClockSeconds());
  char host[kRemoteHostSize];
  uint16_t number;
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    memcpy(host, RemoteHost, sizeof host);
    number = RemoteDeviceNumber;
    // Without an address nothing can be polled: the selection is emptied and the function returns
    // before it touches the lists, buttons or timer.
    if (host[0] == '\0') {
      SelectedGroup = SelectedSystem = SelectedDevice = kSelectNone;
      return;
    }
  }
  // At most one of the two lists shows a current row; a click on a local row clears the remote one
  // likewise.
  ui->listWidgetLocal->setCurrentItem(nullptr);
  // What the browse table knows of the device, taken before the record's
  // lock (the two locks are never nested).
  BrowseRecord known{};
  // Only a device picked from the browse table has known data. An index outside the table, such as
  // -1, skips the prefill.
  const bool prefill = !directIpMode && browseIndex >= 0 && browseIndex < kBrowseEntries;
  if (prefill) {
    std::lock_guard<std::mutex> browse(BrowseMutex);
    known = BrowseData[browseIndex];
  }
  // Clears the record, sets the password value and forgets the previous
  // device's poll, under the record's lock.
  SelectRemoteDevice(host, number, password);
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    // A remote device belongs to no local system or group, so values left from an earlier local
    // row are cleared.
    SelectedSystem = SelectedGroup = kSelectNone;
    // Must follow SelectRemoteDevice, which would wipe these fields. They let the page show name,
    // type and serial number before the first answer arrives.
    if (prefill && WorkingDevice != nullptr) {
      SMDevice &w = *WorkingDevice;
      auto copy = [](char *to, size_t toSize, const char *from, size_t fromSize) {
        // Never reads past the source, and leaves room for at least one zero: 8 unterminated bytes
        // copied into a field of 8 give 7 characters and a zero, into a field of 10 all 8 and two
        // zeros.
        const size_t n = strnlen(from, fromSize < toSize ? fromSize : toSize - 1);
        memcpy(to, from, n);
        memset(to + n, 0, toSize - n);
      };
      copy(w.AddressText, sizeof w.AddressText, host, sizeof host);
      w.RemoteDevice = number;
      // ViewerArea is shared by two texts: the title has the first 32 bytes, at most 31
      // characters, and the system text begins at byte 32.
      copy(reinterpret_cast<char *>(w.ViewerArea), 32, known.Title, sizeof known.Title);
      // The browse record's system text is 72 bytes: never read past it.
      copy(reinterpret_cast<char *>(w.ViewerArea) + 32, 122, known.SystemText, sizeof known.SystemText);
      copy(w.Name, sizeof w.Name, known.Name, sizeof known.Name);
      w.DeviceType = known.DeviceType;
      w.ConnectionKind = known.ConnectionKind;
      copy(w.SerialNumber, sizeof w.SerialNumber, known.Serial, sizeof known.Serial);
      copy(w.PRTK, sizeof w.PRTK, known.PRTK, sizeof known.PRTK);
    }
    if (WorkingDevice != nullptr) {
      // The prefilled fields come from the browse, not from a poll, so the record is marked as not
      // yet valid.
      WorkingDevice->DataValid = 0;
      WorkingDevice->Password = password;
    }
  }
  // The log pages read files from this machine's program directory, which hold nothing of a remote
  // device.
  setLogButtonsEnabled(false);
  pageFlags[19] = 1;
  if (!mainTimer->isActive()) mainTimer->start();
}

void MainWindow::leaveCurrentPage() {
  // Kept because viewState is reset below, while the wait indicator still depends on the page that
  // was left.
  const int was = viewState;
  switch (viewState) {
    // Leaving state 1 gives up the device as well: the selection is cleared here, and a caller
    // that has just set a new one must set it again.
    case 1: {
      std::lock_guard<std::mutex> lock(RecordMutex);
      SelectedDevice = kSelectNone;
    }
      stopWait();
      break;
    default: leaveSubPage(viewState); break;
  }
  ui->rotatestackedWidgetMain->setCurrentIndex(1);
  // The indicator starts when local data is expected, except after state 1, whose wait has just
  // been stopped; in a remote view it starts in either case.
  if ((localDaemonRuns() && was != 1) || remoteView) startWait();
  viewState = 0;
}

void MainWindow::listWidgetLocalItemClicked(QListWidgetItem *item) {
  ui->listWidgetRemote->setCurrentItem(nullptr);
  auto *row = qobject_cast<itemListCustom *>(ui->listWidgetLocal->itemWidget(item));
  if (row == nullptr) return;
  selectedEntry = &row->entry;
  // Without the daemon there is nothing to read for a local row: the selection is dropped, the
  // refresh stops and a notice says so. The row itself stays the selectedEntry.
  if (!localDaemonRuns()) {
    {
      std::lock_guard<std::mutex> lock(RecordMutex);
      SelectedDevice = kSelectNone;
    }
    mainTimer->stop();
    remoteView = false;
    showInformation(kTextNoDaemon);
    return;
  }
  if (!mainTimer->isActive()) mainTimer->start();
  setLogButtonsEnabled(true);
  pageFlags[19] = 1;
  const DeviceEntry e = row->entry;
  // A lambda because the same three values may have to be written twice in this function.
  auto select = [&e] {
    std::lock_guard<std::mutex> lock(RecordMutex);
    SelectedDevice = static_cast<uint16_t>(e.deviceIndex);
    SelectedSystem = static_cast<uint16_t>(e.jqwSystemIndex);
    SelectedGroup = static_cast<uint16_t>(e.groupIndex);
  };
  select();
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    // Wipes the previous device's values, so they cannot appear under the new selection.
    if (WorkingDevice != nullptr) memset(WorkingDevice, 0, sizeof *WorkingDevice);
  }
  // Has to be read before leaveCurrentPage, which sets viewState to 0.
  const bool wasCommLost = viewState == 1;
  leaveCurrentPage();
  if (wasCommLost) select();  // leaving that page cleared the selection
}

void MainWindow::buttonCloseClicked() {
  ui->widgetMessageError->hide();
  const int code = pendingAction;
  // These codes belong to notices of the log pages, for example 12 for a failed event-log export.
  // Closing one only hides the panel and keeps the log page open; with other codes the current
  // page is left.
  if (code == 4 || code == 5 || code == 12 || code == 13 || code == 14) return;
  leaveCurrentPage();
}

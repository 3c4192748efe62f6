// The remote side of the viewer's window: browse, direct IP, the UDP password
// panel, the cabinet tabs of a modular system, and the configurator.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bounded_text.h"
#include "browse_table.h"
#include "device_entry.h"
#include "ini/ini_image.h"
#include "item_list_custom.h"
#include "lang.h"
#include "lang_format.h"
#include "link_state.h"
#include "link_threads.h"
#include "list_icons.h"
#include "mainwindow.h"
#include "prog_dir.h"
#include "shm/shm.h"
#include "string_sum.h"
#include "trace.h"
#include "ui_mainwindow.h"
#include "viewer_commands.h"
#include "viewer_texts.h"

namespace {

// A descriptor that becomes readable when the child ends (-1 where the
// kernel has none).
int ProcessEndFd(pid_t child) { return static_cast<int>(syscall(SYS_pidfd_open, child, 0)); }

// Runs the window's events until done() holds, waking when fd becomes
// readable rather than looking every few milliseconds; without fd (-1), it
// looks every 50 ms.
template <class Done>
void WaitForEvent(Done done, int fd) {
  QEventLoop loop;
  QTimer look;
  std::unique_ptr<QSocketNotifier> ready;
  const auto check = [&] {
    if (done()) loop.quit();
  };
  if (fd >= 0) {
    ready = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(ready.get(), &QSocketNotifier::activated, &loop, check);
  } else {
    QObject::connect(&look, &QTimer::timeout, &loop, check);
    look.start(50);
  }
  if (!done()) loop.exec();
}

constexpr int kTextNetwork = 202, kTextRemote = 131, kTextSensor = 623, kTextPasswordRefused = 701,
              kTextEnterAddress = 702, kTextEnterDeviceNumber = 703,
              kTextOtherCabinet = 855, kTextNoConfigurator = 758, kTextDirectIpRow = 759;
constexpr int kCabinetLetterByte = 224;  // the device data's own cabinet letter
constexpr int kLabelChars = 63;        // a remote row's label
constexpr int kPanelTextBytes = 31;    // address and device text of the direct-IP panel
constexpr int kPasswordBytes = 127;

// The remote target of browse record n, or false when n names no record.
bool BrowseTarget(int n, char (&host)[kRemoteHostSize], uint16_t *number) {
  if (n < 0 || n >= kBrowseEntries) return false;
  std::lock_guard<std::mutex> lock(BrowseMutex);
  if (n >= BrowseCount) return false;
  CopyText(host, sizeof host, BrowseRemoteIPAddress[n]);
  *number = BrowseData[n].DeviceNumber;
  return true;
}

void SetTarget(const char *host, uint16_t number) {
  std::lock_guard<std::mutex> lock(RecordMutex);
  CopyText(RemoteHost, sizeof RemoteHost, host);
  RemoteDeviceNumber = number;
}

void GetTarget(char (&host)[kRemoteHostSize], uint16_t *number) {
  std::lock_guard<std::mutex> lock(RecordMutex);
  memcpy(host, RemoteHost, sizeof host);
  *number = RemoteDeviceNumber;
}

// A panel's text as UTF-8 of at most maxBytes bytes, never cut inside a character.
QByteArray PanelBytes(const QString &text, int maxBytes) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() <= maxBytes) return bytes;
  int n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  return bytes.left(n);
}

// A device number typed into the panel: 1..65535, or -1.
int PanelDeviceNumber(const QByteArray &text) {
  const QByteArray t = text.trimmed();
  bool ok = false;
  const long v = t.toLong(&ok);
  return ok && v >= 1 && v <= 0xFFFF ? static_cast<int>(v) : -1;
}

}  // namespace

void MainWindow::closeDrawers() {
  // A drawer already out stays where it is instead of sliding in and out again.
  for (QPropertyAnimation *a : {commandDrawerClose, commandNoSelectDrawerClose}) {
    auto *frame = qobject_cast<QWidget *>(a->targetObject());
    if (frame != nullptr && frame->geometry() != a->endValue().toRect()) a->start();
  }
  drawerOpen = drawerNoSelectOpen = false;
}

void MainWindow::setSelectionBusy(bool busy) {
  for (const char *name : {"buttonBrowse", "buttonBrowseNoSelect", "buttonDirectIp", "buttonDirectIpNoSelect",
                           "listWidgetLocal", "listWidgetRemote"})
    if (auto *w = findChild<QWidget *>(name)) w->setEnabled(!busy);
}

void MainWindow::buttonBrowseNoSelectClicked() {
  if (browseBusy.load() != 0 || closing) return;  // one browse at a time
  ClearSelection();
  closeDrawers();
  browseRequestType = 16;
  browseTargetAddress.clear();
  browseRemoteDevices();
}

void MainWindow::browseRemoteDevices() {
  remoteView = true;
  leaveCurrentPage();
  removeRemoteRows();
  setSelectionBusy(true);
  if (browseThread == nullptr) browseThread = new BrowseThread;
  if (browseThread->Start(&browseBusy, browseRequestType, browseTargetAddress.toStdString())) {
    if (TraceLevel != 0) DebugMessage("OK");
  } else {
    DebugPrintf("\nThread creation failed - error: %i [%X] %s", errno, errno, strerror(errno));
  }
  // The window stays alive while the thread asks; the lists and the browse
  // and direct-IP buttons stay disabled meanwhile.
  WaitForEvent([this] { return browseBusy.load() == 0; }, browseThread->EndedFd());
  if (closing) return;  // the window is going: nothing more to show
  setSelectionBusy(false);
  directIpMode = false;  // decided now: the direct-IP row went with the old rows

  std::vector<BrowseRecord> records;
  std::vector<QByteArray> senders;
  {
    std::lock_guard<std::mutex> lock(BrowseMutex);
    const int count = BrowseCount < 0 ? 0 : BrowseCount > kBrowseEntries ? kBrowseEntries : BrowseCount;
    records.assign(BrowseData, BrowseData + count);
    for (int n = 0; n < count; ++n)
      senders.emplace_back(BrowseRemoteIPAddress[n],
                           static_cast<int>(strnlen(BrowseRemoteIPAddress[n], kBrowseAddressSize)));
  }
  QByteArray previous;
  for (size_t n = 0; n < records.size(); ++n) {
    const BrowseRecord &r = records[n];
    if (r.Name[0] == '\0') continue;
    const QString name = FieldText(r.Name, sizeof r.Name);
    const uint32_t index = kRemoteIndexBase + static_cast<uint32_t>(n);
    const QString label =
        r.RowMarker == 'z'
            ? RowLabel({T(kTextNetwork), QString::number(r.DeviceNumber), T(kTextRemote), T(kTextSensor)}, kLabelChars)
            : RowLabel({T(kTextNetwork), QString::number(r.DeviceNumber), T(kTextRemote)}, kLabelChars);
    if (r.DeviceType != 24) {
      if (senders[n] != previous) {
        previous = senders[n];
        appendAddressRow(QString::fromLatin1(previous));
      }
      const uint32_t kind = r.DeviceType == 30 || r.DeviceType == 31 ? RemoteStsKzd : RemoteSingle;
      addDeviceItem(MakeDeviceEntry(index, kNoIndex, kNoIndex, kind, name, label, QString::fromLatin1(senders[n])),
                    false);
      continue;
    }
    // A cabinet of a modular system: one row per system name. A letter
    // other than A..D names no cabinet.
    const int letter = r.CommText[7] - 'A';
    const bool cabinet = letter >= 0 && letter < 4;
    itemListCustom *system = nullptr;
    for (int i = 0; i < ui->listWidgetRemote->count() && system == nullptr; ++i) {
      auto *row = qobject_cast<itemListCustom *>(ui->listWidgetRemote->itemWidget(ui->listWidgetRemote->item(i)));
      if (row != nullptr && row->entry.kind == RemoteJqwSystem && row->entry.name == name) system = row;
    }
    if (system != nullptr) {
      if (cabinet) system->entry.cabinetIndex[letter] = index;
      continue;
    }
    appendAddressRow("-");
    DeviceEntry e = MakeDeviceEntry(index, kNoIndex, kNoIndex, RemoteJqwSystem, name, label, "-");
    if (cabinet) e.cabinetIndex[letter] = index;
    addDeviceItem(e, false);
  }
  stopWait();
  remoteView = false;
}

void MainWindow::listWidgetRemoteItemClicked(QListWidgetItem *item) {
  ui->listWidgetLocal->setCurrentItem(nullptr);
  auto *row = qobject_cast<itemListCustom *>(ui->listWidgetRemote->itemWidget(item));
  if (row == nullptr) return;  // an address row
  remoteView = true;
  selectedEntry = &row->entry;
  browseIndex = static_cast<int>(row->entry.deviceIndex) - static_cast<int>(kRemoteIndexBase);
  leaveCurrentPage();
  if (!directIpMode) {
    char host[kRemoteHostSize];
    uint16_t number = 0;
    if (!BrowseTarget(browseIndex, host, &number)) return;
    SetTarget(host, number);
  }
  checkPasswordAndSelect();
}

void MainWindow::checkPasswordAndSelect() {
  char host[kRemoteHostSize];
  uint16_t number;
  GetTarget(host, &number);
  if (UDP_CheckPassword(host, number, 0) == kPasswordRefused) {
    ui->widgetInsertUDPPassword->show();
    ui->widgetInsertUDPPassword->raise();
    stopWait();
    return;
  }
  selectRemoteDevice(0);
}

void MainWindow::buttonDirectIpNoSelectClicked() {
  ClearSelection();
  closeDrawers();
  leaveCurrentPage();
  ui->widgetInsertIpAddress->show();
  ui->widgetInsertIpAddress->raise();
  stopWait();
}

void MainWindow::buttonReturnDirectIpClicked() { ui->widgetInsertIpAddress->hide(); }

void MainWindow::buttonInsertDirectIpClicked() {
  if (browseBusy.load() != 0) return;
  const QByteArray address = PanelBytes(ui->lineEditInsertIpAddress->text(), kPanelTextBytes).trimmed();
  const QByteArray deviceText = PanelBytes(ui->lineEditInsertIpDevice->text(), kPanelTextBytes);
  const int number = PanelDeviceNumber(deviceText);
  // An address that RemoteHost cannot hold whole, or a device number that is
  // not one, would reach another daemon or device: the panel stays open and
  // the field's message says what it takes.
  const bool badAddress = address.isEmpty() || address.size() >= static_cast<int>(kRemoteHostSize);
  if (badAddress || number < 0) {
    (badAddress ? ui->lineEditInsertIpAddress : ui->lineEditInsertIpDevice)->setFocus();
    showInformation(badAddress ? kTextEnterAddress : kTextEnterDeviceNumber);
    return;
  }
  ui->widgetInsertIpAddress->hide();
  startWait();
  removeRemoteRows();
  directIpMode = true;
  const QString addressText = QString::fromUtf8(address);
  appendAddressRow(addressText);
  SetTarget(address.constData(), static_cast<uint16_t>(number));
  addDeviceItem(MakeDeviceEntry(kRemoteIndexBase, kNoIndex, kNoIndex, RemoteSingle, T(kTextDirectIpRow),
                                RowLabel({addressText, QString::fromUtf8(deviceText), T(kTextRemote)}, kLabelChars),
                                addressText),
                false);
  if (auto *row = qobject_cast<itemListCustom *>(ui->listWidgetRemote->itemWidget(ui->listWidgetRemote->item(1))))
    selectedEntry = &row->entry;
  selectRemoteDevice(0);
  ui->listWidgetRemote->setCurrentRow(1);
}

void MainWindow::buttonReturnUDPPasswordClicked() { ui->widgetInsertUDPPassword->hide(); }

void MainWindow::buttonInsertUDPPasswordClicked() {
  const QByteArray password = PanelBytes(ui->lineEditInsertUDPPassword->text(), kPasswordBytes);
  const uint16_t value = StringSum(password.constData());
  char host[kRemoteHostSize];
  uint16_t number;
  GetTarget(host, &number);
  if (UDP_CheckPassword(host, number, value) != kPasswordAccepted) {
    showInformation(kTextPasswordRefused);  // the panel stays for another try
    return;
  }
  ui->widgetInsertUDPPassword->hide();
  startWait();
  selectRemoteDevice(value);
}

void MainWindow::tabJQWCabinetAClicked() { selectCabinet(0); }
void MainWindow::tabJQWCabinetBClicked() { selectCabinet(1); }
void MainWindow::tabJQWCabinetCClicked() { selectCabinet(2); }
void MainWindow::tabJQWCabinetDClicked() { selectCabinet(3); }

void MainWindow::selectCabinet(int k) {
  static const char *const kTabs[4] = {"tabJQWCabinetA", "tabJQWCabinetB", "tabJQWCabinetC", "tabJQWCabinetD"};
  const uint8_t letter = static_cast<uint8_t>('A' + k);
  auto shown = std::make_unique<WorkingSnapshot>();
  TakeWorkingSnapshot(shown.get());
  const DeviceData &data = shown->record.Data;
  if (directIpMode && reinterpret_cast<const uint8_t *>(&data)[kCabinetLetterByte] != letter) {
    showInformation(kTextOtherCabinet);
    return;
  }
  if (!cabinetTabChecked[k]) {
    for (int i = 0; i < 4; ++i) {
      auto *tab = findChild<QAbstractButton *>(kTabs[i]);
      if (i == k) {
        if (tab != nullptr) tab->setChecked(true);
      } else if (cabinetTabChecked[i] && tab != nullptr) {
        const bool exclusive = tab->autoExclusive();
        tab->setAutoExclusive(false);
        tab->setChecked(false);
        tab->setAutoExclusive(exclusive);
      }
      cabinetTabChecked[i] = i == k;
    }
  }
  uncheckAllTabs();
  showModuleShelters = false;
  viewState = 13;
  if (selectedEntry == nullptr) return;

  if (selectedEntry->kind == LocalJqwSystem) {
    uint16_t system;
    {
      std::lock_guard<std::mutex> lock(RecordMutex);
      system = SelectedSystem;
    }
    if (system >= kMaxModular) return;
    const int slot = CabinetSlot(INI.Modular[system].BPUIndex[k]);
    if (slot < 0) return;  // not configured, or no slot of this daemon
    uint8_t sought = letter;
    bool live = false;
    const SMDevice *cab = SM_DEV[slot];
    if (cab != nullptr && reinterpret_cast<const uint8_t *>(&cab->Data)[0] <= 200) {
      SelectLocalDevice(static_cast<uint16_t>(slot));
      sought = reinterpret_cast<const uint8_t *>(&cab->Data)[kCabinetLetterByte];
      live = true;
    }
    for (int r = 0; r < 4; ++r)
      if (data.JqwCabinet[r].Letter == sought) {
        cabinetRecordIndex = r;
        pageFlags[20] = live ? 1 : 0;
        break;
      }
    return;
  }
  if (!directIpMode) {
    const uint32_t index = selectedEntry->cabinetIndex[k];
    if (index == kNoIndex || index < kRemoteIndexBase) return;  // no record of this cabinet was browsed
    char host[kRemoteHostSize];
    uint16_t number = 0;
    if (!BrowseTarget(static_cast<int>(index - kRemoteIndexBase), host, &number)) return;
    browseIndex = static_cast<int>(index - kRemoteIndexBase);
    SetTarget(host, number);
  }
  pageFlags[20] = 1;
  checkPasswordAndSelect();
}

void MainWindow::buttonSetupClicked() {
  closeDrawers();
  char path[kProgramDirSize + 16];
  if (ProgramFilePath(path, sizeof path, "Talquist") != 0 || access(path, X_OK) != 0) {
    pendingAction = 15;
    char message[kLanguageTextSize + kProgramDirSize];
    LangFormat(message, sizeof message, kTextNoConfigurator, ProgramDirectory);
    showMessage(QString::fromUtf8(message), QString(), T(711), QString());
    return;
  }
  // Started by its path in the viewer's own directory, without a shell.
  char *const argv[] = {path, nullptr};
  const pid_t child = fork();
  if (child == 0) {
    execv(path, argv);
    _exit(127);
  }
  if (child < 0) return;
  setEnabled(false);  // the viewer waits for the configurator, and keeps painting
  const int ended = ProcessEndFd(child);
  WaitForEvent([child] { return waitpid(child, nullptr, WNOHANG) != 0; }, ended);
  if (ended >= 0) ::close(ended);
  setEnabled(true);
}

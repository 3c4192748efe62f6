// The message panel, the command page and the log pages of the window, on a
// private segment played as the daemon: a polling-engine thread takes what
// the mailbox carries. The configured devices sit in slots 0 and 2 with a gap
// between them, so an action that used the list row would hit the wrong slot.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "bounded_text.h"
#include "lang.h"
#include "link_fixture.h"
#include "link_state.h"
#include "log_printer.h"
#include "log_table_model.h"
#include "logs/log_line.h"
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "segment_fixture.h"
#include "shm/mailbox.h"
#include "shm/shm.h"
#include "simpleslideswitch.h"
#include "ui_mainwindow.h"
#include "window_fixture.h"

namespace {

using viewer_testing::DaemonSegment;
using Bytes = std::vector<uint8_t>;

struct Captured {
  uint16_t device;
  uint8_t type;
  Bytes frame;
};

// The daemon's polling engine as far as the operators' mailbox goes: every
// request marked waiting is taken (device, type, length and frame) and
// answered at once.
class FakeEngine {
 public:
  explicit FakeEngine(OperatorArea* area) : header_(area), thread_([this] { Run(); }) {}
  ~FakeEngine() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Captured> Taken() {
    std::lock_guard<std::mutex> lock(mutex_);
    return taken_;
  }

 private:
  void Run() {
    CommandMailbox& m = header_->Mailbox;
    while (!stop_) {
      if (MailboxLoadStatus(m) == kMailboxWaiting) {
        Captured c{m.Device, m.DeviceType, Bytes(m.Request, m.Request + std::min<size_t>(m.RequestLength, sizeof m.Request))};
        {
          std::lock_guard<std::mutex> lock(mutex_);
          taken_.push_back(c);
        }
        MailboxStoreStatus(m, kMailboxAnswered);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  OperatorArea* header_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Captured> taken_;
  std::thread thread_;
};

// A PLOXA frame: 0xB0 + address, command, value low and high, byte sum.
Bytes Ploxa(uint8_t address, uint8_t command, uint16_t value) {
  Bytes b = {static_cast<uint8_t>(0xB0 + address), command, static_cast<uint8_t>(value & 0xFF),
             static_cast<uint8_t>(value >> 8)};
  b.push_back(static_cast<uint8_t>(b[0] + b[1] + b[2] + b[3]));
  return b;
}

// A VARKO frame with the byte-sum check: STX, blank, address + 0x21, the
// letters, the data count, the data, four check characters, ETX.
Bytes Varko(uint8_t address, const char* letters, const std::string& data) {
  Bytes b = {0x02, 0x20, static_cast<uint8_t>(address + 0x21), static_cast<uint8_t>(letters[0]),
             static_cast<uint8_t>(letters[1])};
  char count[3];
  snprintf(count, sizeof count, "%02zu", data.size());
  b.insert(b.end(), count, count + 2);
  b.insert(b.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (size_t i = 1; i < b.size(); ++i) sum += b[i];
  for (int shift = 12; shift >= 0; shift -= 4) b.push_back(static_cast<uint8_t>(0x30 + ((sum >> shift) & 0xF)));
  b.push_back(0x03);
  return b;
}

const std::string kPrefix = "05.03.2026 07:01:22 Alpha           ";

class CommandsAndLogs : public LinkTest {
 protected:
  void SetUp() override {
    EnsureApplication();
    key = TestPort(77);
    daemon = std::make_unique<DaemonSegment>(key);
    ASSERT_TRUE(daemon->ok());
    viewer_testing::WriteViewerDir(
        vdir, key,
        "[UPS_00]\nName=\"Alpha\"\nType=\"PLOXA 10kVA-01\"\nConnection=0\nPort=\"/dev/null\"\nAddress=1\n"
        "[UPS_02]\nName=\"Gamma\"\nType=\"VARKO62xxxxxxx\"\nConnection=0\nPort=\"/dev/null\"\nAddress=3\n");
    SMDevice alpha = viewer_testing::MakeDevice("Alpha", 14);
    alpha.SerialAddress = 1;
    daemon->FillSlot(0, alpha);
    SMDevice gamma = viewer_testing::MakeDevice("Gamma", 21);
    gamma.SerialAddress = 3;
    gamma.Data.GiChars[4] = '0';  // byte-sum check characters
    daemon->FillSlot(2, gamma);
    // An operator rewrote the header's directory: the viewer must not follow it.
    CopyText(daemon->header()->ProgramDir, sizeof daemon->header()->ProgramDir, planted.path().c_str());
    planted.Write("event.log", kPrefix + " 05 all UPS normal, ignore alarms\n");
    planted.Write("data_02.log", "05.03.2026 07:01:22 Gamma            planted\n");
    ASSERT_EQ(StartViewer(vdir, {}, false), 0);
    UseFastSleeps(50);
    window = std::make_unique<MainWindow>();
    ui = window->ui;
  }
  void TearDown() override {
    window.reset();
    LinkTest::TearDown();
  }
  static void CopyText(char* to, size_t size, const char* from) {
    memset(to, 0, size);
    strncpy(to, from, size - 1);
  }
  bool PanelShows(int text) { return !ui->widgetMessageError->isHidden() && ui->labelMessageError->text() == Lang(text); }
  static QString Lang(int n) { return QString::fromUtf8(LangText(n)); }
  // The notice of a file not written: 714, then the file and the reason.
  bool PanelNamesFailure(const std::string& path) {
    return !ui->widgetMessageError->isHidden() &&
           ui->labelMessageError->text().startsWith(Lang(714) + "\n" + QString::fromStdString(path) + ": ");
  }
  void Shot(const char* name) {
    QApplication::processEvents();
    const char* dir = getenv("VIEWER_SHOTS");
    window->grab().save(QString::fromStdString(std::string(dir != nullptr ? dir : "/tmp") + "/" + name));
  }

  uint16_t key = 0;
  TempProgramDir vdir, planted;
  TempProgramDir& ldir = vdir;  // the daemon's logs: in the program directory both share
  std::unique_ptr<DaemonSegment> daemon;
  std::unique_ptr<MainWindow> window;
  Ui_MainWindow* ui = nullptr;
};

TEST_F(CommandsAndLogs, CommandsGoToTheSlotOfTheChosenEntryByteForByte) {
  FakeEngine engine(daemon->operators());
  window->show();
  window->viewState = 2;
  window->buttonCommandClicked();
  QComboBox* list = ui->comboBoxCommandSelectedDevice;
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0), "01 - Alpha");
  EXPECT_EQ(list->itemText(1), "03 - Gamma");
  EXPECT_EQ(window->viewState, 10);
  EXPECT_EQ(ui->rotatestackedWidgetMain->currentIndex(), 5);
  // PLOXA offers off, restart and battery test; nobody gets cancel, bypass, inverter.
  EXPECT_TRUE(ui->frameShutdownDevice->isVisible());
  EXPECT_TRUE(ui->frameTestBattery->isVisible());
  for (QWidget* f : {ui->frameCancelCommand, ui->frameOnBypass, ui->frameOnInverter}) EXPECT_FALSE(f->isVisible());
  Shot("command_page.png");

  // Each row: the entry, the switch, the restart minutes, what reaches the engine.
  const struct {
    int entry;
    SimpleSlideSwitch* Ui_MainWindow::*toggle;
    int minutes;
    uint16_t device;
    uint8_t type;
    std::vector<Bytes> frames;
  } cases[] = {
      {0, &Ui_MainWindow::slideSwitchShutdownDevice, 0, 0, 14, {Ploxa(1, 0x06, 1)}},
      {0, &Ui_MainWindow::slideSwitchRebootDevice, 5, 0, 14, {Ploxa(1, 0x02, 5), Ploxa(1, 0x01, 1)}},
      {1, &Ui_MainWindow::slideSwitchShutdownDevice, 0, 2, 21, {Varko(3, "CS", "0001")}},
      {1, &Ui_MainWindow::slideSwitchRebootDevice, 7, 2, 21, {Varko(3, "CR", "00010007")}},
      {1, &Ui_MainWindow::slideSwitchRebootDevice, 0, 2, 21, {Varko(3, "CR", "00010000")}},
  };
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry * 100 + c.minutes);
    list->setCurrentIndex(c.entry);
    ui->spinBoxReboot->setValue(c.minutes);
    SimpleSlideSwitch* toggle = ui->*(c.toggle);
    toggle->setChecked(true);
    EXPECT_FALSE(toggle->isEnabled());
    ASSERT_TRUE(ui->widgetMessageError->isVisible());
    EXPECT_TRUE(ui->buttonAbort->isVisible());
    EXPECT_FALSE(ui->buttonClose->isVisible());
    if (seen == 0) Shot("command_question.png");
    ui->buttonConfirm->click();
    EXPECT_FALSE(ui->widgetMessageError->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(window->pendingAction, 15);
    // A second confirm has nothing left to send.
    ui->buttonConfirm->click();
    std::vector<Captured> taken = engine.Taken();
    ASSERT_EQ(taken.size(), seen + c.frames.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(taken[seen + i].device, c.device);
      EXPECT_EQ(taken[seen + i].type, c.type);
      EXPECT_EQ(taken[seen + i].frame, c.frames[i]);
    }
    seen = taken.size();
  }

  // Abort sends nothing and puts the switch back.
  list->setCurrentIndex(0);
  ui->slideSwitchTestBattery->setChecked(true);
  EXPECT_EQ(window->pendingAction, 8);
  ui->buttonAbort->click();
  EXPECT_EQ(window->pendingAction, 15);
  EXPECT_FALSE(ui->slideSwitchTestBattery->isChecked());
  EXPECT_TRUE(ui->slideSwitchTestBattery->isEnabled());
  ui->buttonConfirm->click();
  EXPECT_EQ(engine.Taken().size(), seen);

  window->buttonCommandReturnClicked();
  EXPECT_EQ(window->viewState, 2);
  EXPECT_EQ(ui->rotatestackedWidgetMain->currentIndex(), 0);
}

TEST_F(CommandsAndLogs, WrongRemotePasswordKeepsTheCommandPageClosed) {
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    WorkingDevice->CS = 251;
  }
  window->pendingAction = 0;  // left over from an earlier question
  window->buttonCommandClicked();
  EXPECT_TRUE(PanelShows(701));
  EXPECT_FALSE(ui->buttonAbort->isVisible());
  EXPECT_NE(window->viewState, 10);
  EXPECT_EQ(window->pendingAction, 15);
  ldir.Write("event.log", kPrefix + " 05 keep me\n");
  ui->buttonConfirm->click();
  EXPECT_TRUE(ldir.Exists("event.log"));  // the old delete question is gone
}

TEST_F(CommandsAndLogs, CountdownPanels) {
  const struct {
    uint16_t left;
    const char* text;
    QColor colour;
    int percent;
  } steps[] = {{300, "05:00", QColor(0, 174, 240), 100}, {185, "03:05", QColor(0, 174, 240), 61},
               {60, "01:00", QColor(238, 28, 37), 20},   {0xFFFF, nullptr, QColor(), 0},
               {120, "02:00", QColor(247, 148, 50), 100}};
  {
    std::lock_guard<std::mutex> lock(RecordMutex);
    SelectedDevice = 0;
  }
  auto* label = window->findChild<QLabel*>("labelCountdownOnLine");
  auto* bar = window->findChild<QProgressBar*>("progressBarCountdownOffLine");
  auto* frame = window->findChild<QWidget*>("frameCountdownOnLine");
  ASSERT_TRUE(label != nullptr && bar != nullptr && frame != nullptr);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.left);
    daemon->header()->ShutdownCountdown = s.left;
    window->updateCountdown();
    if (s.text == nullptr) {
      EXPECT_TRUE(frame->isHidden());
      continue;
    }
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(label->text(), s.text);
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), s.colour);
    EXPECT_EQ(bar->value(), s.percent);
  }
}

TEST_F(CommandsAndLogs, EventLogPageDeleteAndExport) {
  // A missing log: the page is not opened, the notice has one button.
  window->viewState = 0;
  window->buttonEventLogNoSelectClicked();
  EXPECT_TRUE(PanelShows(710));
  EXPECT_FALSE(ui->buttonAbort->isVisible());
  EXPECT_EQ(window->viewState, 0);
  EXPECT_EQ(window->pendingAction, 15);
  ui->buttonConfirm->click();

  ldir.Write("event.log", kPrefix + " 05 Mains failure\n" + kPrefix + "    Daemon started\n" + kPrefix +
                              " SystemJQW text; \"quoted\"\n");
  window->show();
  window->buttonEventLogNoSelectClicked();
  QTableView* t = ui->tableWidgetEventlog;
  ASSERT_EQ(Rows(t), 3);  // one row a line, no empty row after the last
  EXPECT_EQ(window->viewState, 8);
  EXPECT_EQ(ui->rotatestackedWidgetMain->currentIndex(), 4);
  EXPECT_EQ(t->currentIndex().row(), 2);
  EXPECT_EQ(t->currentIndex().column(), 1);
  EXPECT_EQ(Cell(t, 0, 3), "05");
  EXPECT_EQ(Cell(t, 0, 4), "Mains failure");
  EXPECT_EQ(Cell(t, 1, 3), "  ");
  EXPECT_EQ(Cell(t, 2, 3), "---");
  EXPECT_EQ(Cell(t, 2, 4), "SystemJQW text; \"quoted\"");
  EXPECT_EQ(Cell(t, 0, 2), "Alpha           ");
  // An event text wider than its column reads whole as the cell's tool-tip.
  EXPECT_EQ(t->model()->data(t->model()->index(0, 4), Qt::ToolTipRole).toString(), "Mains failure");
  Shot("eventlog_page.png");

  // Export to a new file at once; to an existing one after the question.
  window->exportFileName = QString::fromStdString(ldir.file("out.csv"));
  window->exportToChosenFile(0);
  EXPECT_FALSE(ui->widgetMessageError->isVisible());
  const std::string csv = ldir.Read("out.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "Date;Time;Name;Code;Event;");
  EXPECT_NE(csv.find("05.03.2026;07:01:22;Alpha           ;;\"SystemJQW text; \"\"quoted\"\"\";\n"), std::string::npos)
      << csv;
  ldir.Write("out.csv", "mine\n");
  window->exportToChosenFile(0);
  EXPECT_TRUE(PanelShows(713));
  EXPECT_EQ(window->pendingAction, 2);
  ui->buttonAbort->click();
  EXPECT_EQ(ldir.Read("out.csv"), "mine\n");
  window->exportToChosenFile(0);
  ui->buttonConfirm->click();
  EXPECT_EQ(ldir.Read("out.csv"), csv);
  // A file that cannot be created: 714 naming the file and why, and confirm
  // does nothing more.
  window->exportFileName = QString::fromStdString(ldir.file("no/dir/out.csv"));
  window->exportToChosenFile(0);
  EXPECT_TRUE(PanelNamesFailure(ldir.file("no/dir/out.csv")));
  EXPECT_EQ(window->pendingAction, 12);
  ui->buttonConfirm->click();
  // A link planted at the chosen name (both questions answered) is refused
  // and named; where it points stays as it was.
  ldir.Write("shadow", "root only\n");
  ASSERT_EQ(symlink(ldir.file("shadow").c_str(), ldir.file("linked.csv").c_str()), 0);
  window->exportFileName = QString::fromStdString(ldir.file("linked.csv"));
  window->exportToChosenFile(0);
  EXPECT_TRUE(PanelShows(713));
  ui->buttonConfirm->click();
  EXPECT_TRUE(PanelNamesFailure(ldir.file("linked.csv")));
  EXPECT_TRUE(ui->labelMessageError->text().contains("symbolic link"));
  Shot("export_link_refused.png");
  ui->buttonConfirm->click();
  EXPECT_EQ(ldir.Read("shadow"), "root only\n");

  // Delete: abort keeps the log, confirm removes it; the table stays.
  window->buttonEventlogCancelClicked();
  EXPECT_TRUE(PanelShows(712));
  ui->buttonAbort->click();
  EXPECT_TRUE(ldir.Exists("event.log"));
  window->buttonEventlogCancelClicked();
  ui->buttonConfirm->click();
  EXPECT_FALSE(ldir.Exists("event.log"));
  EXPECT_EQ(planted.Read("event.log"), kPrefix + " 05 all UPS normal, ignore alarms\n");
  EXPECT_EQ(Rows(t), 3);
  ldir.Write("event.log", kPrefix + " 05 new\n");
  ui->buttonConfirm->click();  // nothing pending: the new log stays
  EXPECT_TRUE(ldir.Exists("event.log"));

  // A delete the system refuses says so, with the file and the reason (the
  // name is a folder here: root may remove any file).
  ASSERT_EQ(unlink(ldir.file("event.log").c_str()), 0);
  ASSERT_EQ(mkdir(ldir.file("event.log").c_str(), 0755), 0);
  ldir.Write("event.log/kept", "x\n");
  window->buttonEventlogCancelClicked();
  ui->buttonConfirm->click();
  EXPECT_FALSE(ui->widgetMessageError->isHidden());
  EXPECT_TRUE(ui->labelMessageError->text().startsWith(Lang(1145) + "\n" + QString::fromStdString(ldir.file("event.log")) + ": "))
      << ui->labelMessageError->text().toStdString();
  EXPECT_EQ(window->pendingAction, 15);
  Shot("delete_refused.png");
  ui->buttonConfirm->click();
  EXPECT_TRUE(ldir.Exists("event.log/kept"));
  ASSERT_EQ(unlink(ldir.file("event.log/kept").c_str()), 0);
  ASSERT_EQ(rmdir(ldir.file("event.log").c_str()), 0);

  window->buttonEventlogReturnClicked();
  EXPECT_EQ(window->viewState, 0);
  EXPECT_EQ(ui->rotatestackedWidgetMain->currentIndex(), 1);
}

TEST_F(CommandsAndLogs, DataLogPageActsOnTheSlotOfTheEntry) {
  const std::string record = "  230  231  229  270  100  540   12   13   14  230  231  229 50.0 50.0   25\n";
  ldir.Write("data_02.log", "05.03.2026 07:01:22 Gamma            " + record);
  ldir.Write("data_01.log", "not Gamma's log\n");
  window->show();
  window->viewState = 2;
  window->buttonDataLogNoSelectClicked();
  QComboBox* list = ui->comboBoxDatalogSelectedDevice;
  QTableView* t = ui->tableWidgetDatalog;
  // Slot 0 has no data log, yet opening the page asks nothing.
  EXPECT_FALSE(ui->widgetMessageError->isVisible());
  EXPECT_EQ(list->currentIndex(), -1);
  EXPECT_FALSE(t->isVisible());
  EXPECT_EQ(window->viewState, 9);

  list->setCurrentIndex(0);  // Alpha: no data_00.log
  EXPECT_TRUE(PanelShows(710));
  EXPECT_EQ(window->pendingAction, 14);
  EXPECT_FALSE(t->isVisible());
  ui->buttonConfirm->click();

  list->setCurrentIndex(1);  // Gamma, slot 2
  ASSERT_EQ(Rows(t), 1);
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(Cell(t, 0, 2), "230");
  EXPECT_EQ(Cell(t, 0, 16), "25");
  Shot("datalog_page.png");

  // Printing takes the same slot and names the device in the title.
  LogPrintJob job;
  int pages = 0;
  ASSERT_TRUE(window->prepareLogPrint(1, &job, &pages));
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(job.path, ldir.file("data_02.log"));
  EXPECT_EQ(job.deviceName, "Gamma");
  EXPECT_EQ(job.headings.size(), 17);
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(ldir.file("print.pdf")));
  EXPECT_EQ(PrintLogPages(printer, job), 1);

  window->exportFileName = QString::fromStdString(ldir.file("data.csv"));
  window->exportToChosenFile(1);
  EXPECT_NE(ldir.Read("data.csv").find("05.03.2026;07:01:22;230;231;229;270;100;540;12;13;14;230;231;229;50.0;50.0;25;\n"),
            std::string::npos);

  window->buttonDatalogCancelClicked();
  EXPECT_EQ(window->pendingAction, 1);
  ui->buttonConfirm->click();
  EXPECT_FALSE(ldir.Exists("data_02.log"));
  EXPECT_TRUE(ldir.Exists("data_01.log"));
  EXPECT_TRUE(planted.Exists("data_02.log"));

  // Print with the log gone: 710, code 5, one button.
  EXPECT_FALSE(window->prepareLogPrint(1, &job, &pages));
  EXPECT_TRUE(PanelShows(710));
  EXPECT_EQ(window->pendingAction, 5);
  ui->buttonConfirm->click();

  window->buttonDatalogReturnClicked();
  EXPECT_EQ(ui->rotatestackedWidgetMain->currentIndex(), 0);
}

// Names longer than the log's name column, written as the daemon writes them
// (kept to the slot's 20 bytes, then the line's prefix), and a line an older
// daemon cut inside a character: every name cell is valid text, a
// whole-character prefix, never a replacement character.
TEST_F(CommandsAndLogs, EventLogNamesShowWholeCharacters) {
  const std::string cyrillic = "\xD0\x98\xD0\x91\xD0\x9F \xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80"
                               "\xD0\xBD\xD0\xB0\xD1\x8F";  // 25 bytes
  const std::string chinese = "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xBA\xE6\x88\xBF\xE7\x94\xB5"
                              "\xE6\xBA\x90";  // 21 bytes
  std::string log;
  for (const std::string& name : {cyrillic, chinese}) {
    char slot[20];
    StoreFieldN(slot, sizeof slot, name.data(), name.size());
    char prefix[kLogPrefixSize];
    FormatLogPrefix(prefix, sizeof prefix, 1772694082, slot, sizeof slot);
    log += std::string(prefix) + " 02 Mains failure\n";
  }
  log += "05.03.2026 07:01:22 " + cyrillic.substr(0, 16) + " 02 older line\n";
  ldir.Write("event.log", log);
  window->show();
  window->buttonEventLogNoSelectClicked();
  QTableView* t = ui->tableWidgetEventlog;
  ASSERT_EQ(Rows(t), 3);
  const std::string want[] = {cyrillic.substr(0, 15) + " ", chinese.substr(0, 15) + " ", cyrillic.substr(0, 15)};
  for (int row = 0; row < 3; ++row) {
    const QString name = Cell(t, row, 2);
    EXPECT_EQ(name.toUtf8().toStdString(), want[row]) << row;
    EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << row;
    EXPECT_EQ(Cell(t, row, 3), "02") << row;
  }
  Shot("eventlog_long_names.png");
}

TEST_F(CommandsAndLogs, EveryLineOfAHugeLogIsThereAndFewRowsAreHeld) {
  constexpr int kLines = 200000;
  std::string log;
  log.reserve(kLines * 60);
  for (int i = 0; i < kLines; ++i) log += kPrefix + " 05 line " + std::to_string(i) + "\n";
  ldir.Write("event.log", log);
  window->show();
  const auto start = std::chrono::steady_clock::now();
  window->buttonEventLogNoSelectClicked();
  QApplication::processEvents();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  QTableView* t = ui->tableWidgetEventlog;
  auto* model = dynamic_cast<LogTableModel*>(t->model());
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(Rows(t), kLines);
  // The view opens on the newest lines; the first line is there as well.
  EXPECT_TRUE(t->viewport()->rect().intersects(t->visualRect(model->index(kLines - 1, 4))));
  EXPECT_EQ(Cell(t, kLines - 1, 4), "line 199999");
  t->scrollToTop();
  QApplication::processEvents();
  EXPECT_EQ(Cell(t, 0, 4), "line 0");
  t->scrollTo(model->index(kLines / 2, 0));
  QApplication::processEvents();
  EXPECT_EQ(Cell(t, kLines / 2, 4), "line 100000");
  // Rows are read as they come into view, and only a few screens are kept.
  EXPECT_GT(model->cachedRows(), 0);
  EXPECT_LE(model->cachedRows(), LogTableModel::kCachedRows);
  EXPECT_LT(ms, 5000);
  Shot("eventlog_huge.png");
  // The same for a data log of 200,000 records.
  const std::string record = "  230  231  229  270  100  540   12   13   14  230  231  229 50.0 50.0   25\n";
  log.clear();
  for (int i = 0; i < kLines; ++i) log += "05.03.2026 07:01:22 Gamma            " + record;
  ldir.Write("data_02.log", log);
  window->buttonDataLogNoSelectClicked();
  const auto dataStart = std::chrono::steady_clock::now();
  ui->comboBoxDatalogSelectedDevice->setCurrentIndex(1);
  const auto dataMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - dataStart).count();
  EXPECT_EQ(Rows(ui->tableWidgetDatalog), kLines);
  EXPECT_EQ(Cell(ui->tableWidgetDatalog, kLines - 1, 16), "25");
  EXPECT_LT(dataMs, 5000);
  // An empty log: no row at all.
  ldir.Write("event.log", "");
  window->buttonEventLogNoSelectClicked();
  EXPECT_EQ(Rows(t), 0);
  EXPECT_EQ(model->cachedRows(), 0);
}

}  // namespace

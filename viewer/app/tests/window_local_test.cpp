// The local list against the real daemon: rows, state icons, selection, and
// the start-up without configuration.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "daemon_process.h"
#include "device_entry.h"
#include "item_list_custom.h"
#include "link_state.h"
#include "mainwindow.h"
#include "shm/shm.h"
#include "ui_mainwindow.h"
#include "viewer_startup.h"
#include "viewer_texts.h"
#include "window_fixture.h"

namespace {

TEST_F(WindowTest, LocalListShowsSystemGroupAndSwitchWithStateIcons) {
  REQUIRE_PRIVATE_NETWORK();
  StartDaemonAndViewer(60);
  MainWindow& w = OpenWindow();
  QListWidget* local = w.ui->listWidgetLocal;
  // The modular system first, then the devices in slot order; the cabinet
  // has no row of its own.
  struct Expected {
    const char* name;
    uint32_t kind, deviceIndex, group, system;
  } rows[] = {{"Modular-1", LocalJqwSystem, 3, kNoIndex, 0},
              {"Line-PLOXA", LocalSingle, 0, kNoIndex, kNoIndex},
              {"Line-VARKO", LocalGroupMember, 1, 0, kNoIndex},
              {"Switch", LocalSts, 2, kNoIndex, kNoIndex}};
  ASSERT_EQ(local->count(), 4);
  EXPECT_EQ(w.rowCount, 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].name);
    const DeviceEntry& e = Row(local, i)->entry;
    EXPECT_EQ(e.name, rows[i].name);
    EXPECT_EQ(Row(local, i)->labelNameDevice->text(), rows[i].name);
    EXPECT_EQ(e.kind, rows[i].kind);
    EXPECT_EQ(e.deviceIndex, rows[i].deviceIndex);
    EXPECT_EQ(e.groupIndex, rows[i].group);
    EXPECT_EQ(e.jqwSystemIndex, rows[i].system);
  }
  EXPECT_TRUE(w.updateListTimer->isActive());
  EXPECT_EQ(w.updateListTimer->interval(), 5000);
  EXPECT_FALSE(w.mainTimer->isActive());

  // The refresh every 5 s: run its slot once the switch answers too.
  ASSERT_TRUE(WaitFor([] { return SM_DEV[1]->CS == 0 && SM_DEV[2]->CS == 0 && SM_DEV[2]->DataValid; }, 20000));
  w.TimerUpdateListTimer();
  // The modular system's state pictures are held by the icon table's test;
  // here its row got one of its family in place of the plain picture.
  EXPECT_FALSE(ShowsPicture(Row(local, 0), ":/images/merilon/jqw system.png"));
  EXPECT_TRUE(ShowsPicture(Row(local, 1), ":/images/merilon/ups single_ok.png"));
  EXPECT_TRUE(ShowsPicture(Row(local, 2), ":/images/merilon/group_parallel_ok.png"));
  EXPECT_FALSE(Row(local, 3)->iconItemList->pixmap(Qt::ReturnByValue).isNull());
  SaveShot("viewer_local_list.png");

  // On battery: the next refresh shows it.
  Simulate("1 battery");
  ASSERT_TRUE(WaitFor([] { return (SM_DEV[0]->StatusWord & 0x0004) != 0; }, 15000));
  EXPECT_TRUE(ShowsPicture(Row(local, 1), ":/images/merilon/ups single_ok.png"));
  w.TimerUpdateListTimer();
  EXPECT_TRUE(ShowsPicture(Row(local, 1), ":/images/merilon/ups single_acfail.png"));
}

TEST_F(WindowTest, ClickOnALocalRowSelectsItsDevice) {
  REQUIRE_PRIVATE_NETWORK();
  StartDaemonAndViewer(61);
  MainWindow& w = OpenWindow();
  struct Case {
    int row;
    uint16_t device, system, group;
  } cases[] = {{1, 0, kSelectNone, kSelectNone}, {2, 1, kSelectNone, 0}, {0, 3, 0, kSelectNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ClickRow(w.ui->listWidgetLocal, c.row);
    {
      std::lock_guard<std::mutex> lock(RecordMutex);
      EXPECT_EQ(SelectedDevice, c.device);
      EXPECT_EQ(SelectedSystem, c.system);
      EXPECT_EQ(SelectedGroup, c.group);
    }
    EXPECT_EQ(w.selectedEntry, &Row(w.ui->listWidgetLocal, c.row)->entry);
    EXPECT_EQ(w.viewState, 0);
    EXPECT_TRUE(w.mainTimer->isActive());
    EXPECT_EQ(w.pageFlags[19], 1);
    EXPECT_TRUE(w.ui->widgetIndicatorWait->isVisible());
    EXPECT_EQ(w.ui->rotatestackedWidgetMain->currentIndex(), 1);
  }
  // The poll thread brings the clicked slot into the working record.
  ClickRow(w.ui->listWidgetLocal, 1);
  ASSERT_TRUE(WaitFor(
      [] {
        WorkingSnapshot s;
        TakeWorkingSnapshot(&s);
        return std::string(s.record.Name) == "Line-PLOXA";
      },
      5000));
}

// The window as main() opens it after the start-up in dir, shown.
std::unique_ptr<MainWindow> WindowAfterStartup(const TempProgramDir& dir, int* state) {
  EnsureApplication();
  const char* argv[] = {"Merilon"};
  *state = viewerStartup(1, argv, dir.path().c_str());
  QString message, caption;
  StartupMessageFor(*state, &message, &caption);
  auto w = std::make_unique<MainWindow>(nullptr, *state, message, caption);
  w->show();
  QApplication::processEvents();
  return w;
}

TEST(WindowStart, WithoutConfigurationTheErrorPanelsButtonClosesTheWindow) {
  TempProgramDir empty;
  int state = 0;
  {
    std::unique_ptr<MainWindow> shown = WindowAfterStartup(empty, &state);
    MainWindow& w = *shown;
    ASSERT_EQ(state, kStartupNoIni);
    EXPECT_TRUE(w.ui->widgetMessageError->isVisible());
    // The file and the reason, and no placeholder of the form anywhere.
    EXPECT_EQ(w.ui->labelMessageError->text().toStdString(),
              "Cannot load initialization file !\n" + empty.file("dravel.ini") + ": No such file or directory");
    EXPECT_TRUE(w.ui->buttonConfirm->isVisible());
    EXPECT_EQ(w.ui->buttonConfirm->text(), "Close");
    EXPECT_TRUE(w.ui->labelTitle->text().contains("UPS monitoring")) << w.ui->labelTitle->text().toStdString();
    // Nothing in the top bar is the form's placeholder.
    for (const QLabel* label : w.ui->statusBar->findChildren<QLabel*>())
      EXPECT_NE(label->text(), "TextLabel") << label->objectName().toStdString();
    EXPECT_EQ(w.windowTitle(), w.ui->labelTitle->text());
    EXPECT_FALSE(w.updateListTimer->isActive());
    QTest::mouseClick(w.ui->buttonConfirm, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  }
  viewerRelease();
}

// A segment under the key that is open to all: the viewer does not use it and
// its start-up panel says why in the viewer's language, with the segment's
// real owner and mode.
TEST(WindowStart, ForeignSegmentIsNamedInTheStartPanel) {
  for (int language : {0, 2, 6}) {
    SCOPED_TRACE(language);
    TempProgramDir dir;
    const uint16_t port = TestPort(90);
    WriteLabFiles(dir, port);
    std::string ini = dir.Read("dravel.ini");
    ini.replace(ini.find("Language=0"), 10, "Language=" + std::to_string(language));
    dir.Write("dravel.ini", ini);
    dir.CopyLanguage(language);
    const int id = shmget(port, kSegmentSize, IPC_CREAT | IPC_EXCL | 0666);
    ASSERT_GE(id, 0);
    void* p = shmat(id, nullptr, 0);
    ASSERT_NE(p, reinterpret_cast<void*>(-1));
    static_cast<SM_HEADER*>(p)->SegmentSize = kSegmentSize;
    shmdt(p);
    int state = 0;
    {
      std::unique_ptr<MainWindow> shown = WindowAfterStartup(dir, &state);
      MainWindow& w = *shown;
      EXPECT_EQ(state, kStartupNoSegment);
      EXPECT_TRUE(w.ui->widgetMessageError->isVisible());
      EXPECT_TRUE(w.ui->labelMessageError->text().contains("mode 666"));
      EXPECT_TRUE(w.ui->labelMessageError->text().contains(T(744) + ": key " + QString::number(port) + ", uid " +
                                                           QString::number(geteuid())))
          << w.ui->labelMessageError->text().toStdString();
      const char* shots = getenv("VIEWER_SHOTS");
      w.grab().save(QString::fromStdString(std::string(shots != nullptr ? shots : "/tmp") + "/foreign_segment_" +
                                           std::to_string(language) + ".png"));
    }
    viewerRelease();
    ResetViewer();
    shmid_ds ds{};
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_nattch, 0u);
    shmctl(id, IPC_RMID, nullptr);
  }
}

}  // namespace

// The remote list: browse with the real daemon and fakes beside it, the
// cabinet tabs of a browsed modular system, direct IP and the password panel.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <map>

#include "browse_table.h"
#include "daemon_process.h"
#include "device_entry.h"
#include "fake_daemon.h"
#include "item_list_custom.h"
#include "lang.h"
#include "link_state.h"
#include "udp_link.h"
#include "mainwindow.h"
#include "string_sum.h"
#include "ui_mainwindow.h"
#include "window_fixture.h"

namespace {

QString AddressRowText(QListWidget* list, int i) {
  auto* header = qobject_cast<itemListCustom_ipAddress*>(list->itemWidget(list->item(i)));
  return header != nullptr ? header->labelIpAddress->text() : QString("<device row>");
}

struct Target {
  std::string host;
  uint16_t number, device;
};
Target CurrentTarget() {
  std::lock_guard<std::mutex> lock(RecordMutex);
  return {RemoteHost, RemoteDeviceNumber, SelectedDevice};
}

TEST_F(WindowTest, BrowseFindsTheDaemonAndTwoFakesAndCabinetTabsSwitchTheDevice) {
  REQUIRE_PRIVATE_NETWORK();
  StartDaemonAndViewer(62);
  FakeDaemonOptions b;
  b.address = "127.0.0.2";
  b.port = port;
  b.raw = true;
  b.devices = {{1, "Fake-B1"}, {2, "Fake-B2", 30}};
  FakeDaemon fakeB(b);
  FakeDaemonOptions c;
  c.address = "127.0.0.3";
  c.port = port;
  c.raw = true;
  c.devices = {{1, "Modular-9", 24, 0, "Module A"}, {2, "Modular-9", 24, 0, "Module C"}};
  FakeDaemon fakeC(c);
  ASSERT_TRUE(fakeB.ok() && fakeC.ok());
  MainWindow& w = OpenWindow();

  // While the browse runs, the lists and the buttons that change them are
  // off, and a second browse does not start.
  bool checkedDuringBrowse = false;
  QTimer::singleShot(1500, [&] {
    checkedDuringBrowse = true;
    EXPECT_FALSE(w.ui->buttonBrowseNoSelect->isEnabled());
    EXPECT_FALSE(w.ui->buttonDirectIpNoSelect->isEnabled());
    EXPECT_FALSE(w.ui->listWidgetLocal->isEnabled());
    EXPECT_TRUE(w.ui->widgetIndicatorWait->isVisible());
    w.buttonBrowseNoSelectClicked();  // returns at once
  });
  QTest::mouseClick(w.ui->buttonBrowseNoSelect, Qt::LeftButton);
  EXPECT_TRUE(checkedDuringBrowse);
  EXPECT_TRUE(w.ui->buttonBrowseNoSelect->isEnabled());
  EXPECT_FALSE(w.ui->widgetIndicatorWait->isVisible());
  EXPECT_FALSE(w.remoteView);

  // One block per answering daemon (in the order of their first answer):
  // the real daemon's devices (it reports no cabinet of its own), fake B's
  // two, and fake C's system with cabinets A and C in one row after "-".
  QListWidget* remote = w.ui->listWidgetRemote;
  std::map<std::string, std::vector<std::string>> blocks;
  std::map<std::string, int> rowOf;
  std::string header;
  for (int i = 0; i < remote->count(); ++i) {
    if (Row(remote, i) == nullptr) {
      header = AddressRowText(remote, i).toStdString();
      continue;
    }
    blocks[header].push_back(Row(remote, i)->entry.name.toStdString());
    rowOf[Row(remote, i)->entry.name.toStdString()] = i;
  }
  const std::map<std::string, std::vector<std::string>> expected = {
      {"127.0.0.1", {"Line-PLOXA", "Line-VARKO", "Switch"}},
      {"127.0.0.2", {"Fake-B1", "Fake-B2"}},
      {"-", {"Modular-9"}}};
  EXPECT_EQ(blocks, expected);
  ASSERT_EQ(remote->count(), 9);
  EXPECT_EQ(w.rowCount, 4 + 9);
  EXPECT_EQ(Row(remote, rowOf["Switch"])->entry.kind, RemoteStsKzd);
  EXPECT_EQ(Row(remote, rowOf["Fake-B2"])->entry.kind, RemoteStsKzd);
  EXPECT_EQ(Row(remote, rowOf["Fake-B1"])->entry.kind, RemoteSingle);
  const int systemRow = rowOf["Modular-9"];
  const DeviceEntry& system = Row(remote, systemRow)->entry;
  EXPECT_EQ(system.kind, RemoteJqwSystem);
  ASSERT_NE(system.cabinetIndex[0], kNoIndex);
  EXPECT_EQ(system.cabinetIndex[1], kNoIndex);
  ASSERT_NE(system.cabinetIndex[2], kNoIndex);
  EXPECT_EQ(system.cabinetIndex[3], kNoIndex);
  EXPECT_TRUE(ShowsPicture(Row(remote, rowOf["Line-PLOXA"]), ":/images/merilon/ups single.png"));
  EXPECT_TRUE(ShowsPicture(Row(remote, rowOf["Fake-B2"]), ":/images/merilon/sts.png"));
  EXPECT_TRUE(ShowsPicture(Row(remote, systemRow), ":/images/merilon/jqw system.png"));
  SaveShot("viewer_browsed.png");

  // A header row is no device.
  ClickRow(remote, rowOf["Modular-9"] - 1);
  EXPECT_EQ(CurrentTarget().device, kSelectNone);
  // The system row selects its first cabinet's device at fake C.
  ClickRow(remote, systemRow);
  Target t = CurrentTarget();
  EXPECT_EQ(t.host, "127.0.0.3");
  EXPECT_EQ(t.number, 1);
  EXPECT_EQ(t.device, kSelectRemote);

  w.tabJQWCabinetCClicked();
  t = CurrentTarget();
  EXPECT_EQ(t.host, "127.0.0.3");
  EXPECT_EQ(t.number, 2);
  EXPECT_EQ(t.device, kSelectRemote);
  EXPECT_EQ(w.viewState, 13);
  EXPECT_TRUE(w.cabinetTabChecked[2]);
  // Cabinet B was not browsed: only the marks and the view state change.
  w.viewState = 0;
  w.tabJQWCabinetBClicked();
  EXPECT_EQ(w.viewState, 13);
  EXPECT_TRUE(w.cabinetTabChecked[1]);
  EXPECT_FALSE(w.cabinetTabChecked[2]);
  EXPECT_EQ(CurrentTarget().number, 2);
}

class DirectIpTest : public WindowTest {
 protected:
  // A viewer beside no daemon; a fake daemon at 127.0.0.2.
  MainWindow& Start(unsigned salt, uint16_t requiredPassword, int language = 0) {
    port = TestPort(salt);
    WriteLabFiles(vdir, port);
    if (language != 0) {
      std::string ini = vdir.Read("dravel.ini");
      ini.replace(ini.find("Language=0"), 10, "Language=" + std::to_string(language));
      vdir.Write("dravel.ini", ini);
      vdir.CopyLanguage(language);
    }
    EXPECT_EQ(StartViewer(vdir, {}, false), 0);
    FakeDaemonOptions o;
    o.address = "127.0.0.2";
    o.port = port;
    o.requiredPassword = requiredPassword;
    o.password = requiredPassword;  // as a daemon does: its answers carry its value
    fake = std::make_unique<FakeDaemon>(o);
    EXPECT_TRUE(fake->ok());
    return OpenWindow();
  }
  void Enter(const QString& address, const QString& device) {
    window->buttonDirectIpNoSelectClicked();
    ASSERT_TRUE(window->ui->widgetInsertIpAddress->isVisible());
    window->ui->lineEditInsertIpAddress->setText(address);
    window->ui->lineEditInsertIpDevice->setText(device);
    QTest::mouseClick(window->ui->buttonInsertDirectIp, Qt::LeftButton);
  }
  // A fake requiring password takes the place of the one at 127.0.0.2.
  void ProtectFake(uint16_t password) {
    fake.reset();
    FakeDaemonOptions o;
    o.address = "127.0.0.2";
    o.port = port;
    o.requiredPassword = password;
    o.password = password;
    fake = std::make_unique<FakeDaemon>(o);
    EXPECT_TRUE(fake->ok());
  }
  // The direct-IP device is polled, then its daemon takes a password: the
  // refusal rests the poll, and the row says so until a new selection.
  void RefusedPasswordShownInTheRow(unsigned salt, int language, const char* shot) {
    MainWindow& w = Start(salt, 0, language);
    Enter("127.0.0.2", "1");
    QListWidget* remote = w.ui->listWidgetRemote;
    ASSERT_EQ(remote->count(), 2);
    auto polled = [] {
      WorkingSnapshot s;
      TakeWorkingSnapshot(&s);
      return s.record.DataValid == 1;
    };
    ASSERT_TRUE(WaitFor(polled, 8000));
    ProtectFake(StringSum("secret"));
    const QString why = QString::fromUtf8(LangText(753));
    bool shown = false;
    for (int waited = 0; waited < 15000 && !shown; waited += 50) {
      QTest::qWait(50);
      // Whole, or cut where the row ends with the whole as its tool tip.
      const QLabel* label = Row(remote, 1)->labelPropertyDevice;
      shown = PollPasswordRefused() && (label->text() == why || label->toolTip() == why);
    }
    EXPECT_TRUE(shown) << Row(remote, 1)->labelPropertyDevice->text().toStdString();
    SaveShot(shot);
    const int asked = fake->Count(GET_IDENTIF) + fake->Count(GET_DEVDATA);
    QTest::qWait(3000);
    EXPECT_EQ(fake->Count(GET_IDENTIF) + fake->Count(GET_DEVDATA), asked) << "the refused value is not sent again";
  }
  std::unique_ptr<FakeDaemon> fake;
};

TEST_F(DirectIpTest, RefusedPasswordShownInTheRowEnglish) {
  REQUIRE_PRIVATE_NETWORK();
  RefusedPasswordShownInTheRow(65, 0, "viewer_refused_password_en.png");
}

TEST_F(DirectIpTest, RefusedPasswordShownInTheRowGerman) {
  REQUIRE_PRIVATE_NETWORK();
  RefusedPasswordShownInTheRow(66, 2, "viewer_refused_password_de.png");
}

TEST_F(DirectIpTest, RefusedPasswordShownInTheRowChinese) {
  REQUIRE_PRIVATE_NETWORK();
  RefusedPasswordShownInTheRow(67, 6, "viewer_refused_password_zh.png");
}

TEST_F(DirectIpTest, DirectIpReplacesTheRemoteListAndSelectsTheDevice) {
  REQUIRE_PRIVATE_NETWORK();
  MainWindow& w = Start(63, 0);
  QListWidget* remote = w.ui->listWidgetRemote;
  // Input that would reach another host or device keeps the panel open and
  // shows the message of the field at fault.
  constexpr int kAddress = 702, kDevice = 703;
  const struct {
    const char* address;
    const char* device;
    int message;
  } refused[] = {{"", "1", kAddress},
                 {"   ", "1", kAddress},
                 {"127.000.000.002.and-a-long-host-name", "1", kAddress},
                 {"127.0.0.2", "", kDevice},
                 {"127.0.0.2", "0", kDevice},
                 {"127.0.0.2", "abc", kDevice},
                 {"127.0.0.2", "12abc", kDevice},
                 {"127.0.0.2", "70000", kDevice},
                 {"127.0.0.2", "-1", kDevice},
                 {"", "abc", kAddress}};
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.address) + " / " + r.device);
    Enter(r.address, r.device);
    EXPECT_TRUE(w.ui->widgetInsertIpAddress->isVisible());
    EXPECT_TRUE(w.ui->widgetMessageError->isVisible());
    EXPECT_FALSE(QString::fromUtf8(LangText(r.message)).isEmpty());
    EXPECT_EQ(w.ui->labelMessageError->text(), QString::fromUtf8(LangText(r.message)));
    EXPECT_EQ(remote->count(), 0);
    EXPECT_EQ(CurrentTarget().device, kSelectNone);
    if (r.message == kDevice && std::string(r.device) == "12abc") SaveShot("viewer_direct_ip_refused.png");
    QTest::mouseClick(w.ui->buttonConfirm, Qt::LeftButton);
    EXPECT_FALSE(w.ui->widgetMessageError->isVisible());
    EXPECT_TRUE(w.ui->widgetInsertIpAddress->isVisible());
  }
  Enter("127.0.0.2", "1");
  EXPECT_FALSE(w.ui->widgetInsertIpAddress->isVisible());
  ASSERT_EQ(remote->count(), 2);
  EXPECT_EQ(AddressRowText(remote, 0), "127.0.0.2");
  EXPECT_EQ(Row(remote, 1)->entry.name, "UPS direct IP");
  EXPECT_TRUE(Row(remote, 1)->entry.property.startsWith("127.0.0.2 - 1 - "));
  EXPECT_EQ(remote->currentRow(), 1);
  EXPECT_EQ(w.selectedEntry, &Row(remote, 1)->entry);
  EXPECT_TRUE(w.directIpMode);
  EXPECT_TRUE(w.mainTimer->isActive());
  const Target t = CurrentTarget();
  EXPECT_EQ(t.host, "127.0.0.2");
  EXPECT_EQ(t.number, 1);
  EXPECT_EQ(t.device, kSelectRemote);
  // The poll thread gets the fake's device.
  EXPECT_TRUE(WaitFor(
      [] {
        WorkingSnapshot s;
        TakeWorkingSnapshot(&s);
        return std::string(s.record.Name) == "Fake-UPS";
      },
      8000));
  // A second entry replaces the rows again.
  Enter("127.0.0.2", "1");
  EXPECT_EQ(remote->count(), 2);
  EXPECT_EQ(w.rowCount, 4 + 2);
  SaveShot("viewer_direct_ip.png");
}

TEST_F(DirectIpTest, ProtectedDaemonAsksForThePasswordAndOnlyTheRightOneSelects) {
  REQUIRE_PRIVATE_NETWORK();
  MainWindow& w = Start(64, StringSum("secret"));
  Enter("127.0.0.2", "1");
  // The device row asks the daemon, which refuses a request without password.
  ClickRow(w.ui->listWidgetRemote, 1);
  ASSERT_TRUE(w.ui->widgetInsertUDPPassword->isVisible());
  EXPECT_FALSE(w.ui->widgetIndicatorWait->isVisible());

  w.ui->lineEditInsertUDPPassword->setText("wrong");
  QTest::mouseClick(w.ui->buttonInsertUDPPassword, Qt::LeftButton);
  EXPECT_TRUE(w.ui->widgetInsertUDPPassword->isVisible());
  EXPECT_TRUE(w.ui->widgetMessageError->isVisible());
  EXPECT_EQ(w.ui->labelMessageError->text(), QString::fromUtf8(LangText(701)));
  EXPECT_FALSE(w.ui->buttonAbort->isVisible());
  EXPECT_EQ(w.pendingAction, 15);
  QTest::mouseClick(w.ui->buttonConfirm, Qt::LeftButton);
  EXPECT_FALSE(w.ui->widgetMessageError->isVisible());

  w.ui->lineEditInsertUDPPassword->setText("secret");
  QTest::mouseClick(w.ui->buttonInsertUDPPassword, Qt::LeftButton);
  EXPECT_FALSE(w.ui->widgetInsertUDPPassword->isVisible());
  EXPECT_EQ(CurrentTarget().device, kSelectRemote);
  WorkingSnapshot s;
  TakeWorkingSnapshot(&s);
  EXPECT_EQ(s.record.Password, StringSum("secret"));
}

}  // namespace

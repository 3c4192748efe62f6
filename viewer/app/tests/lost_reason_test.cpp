// What the viewer says when a device is lost, and how its values read in
// the languages that word them longest: the lost page names the reason the
// daemon gives (a refused status answer, a time-out, a stopped daemon), the
// battery time shows whole and the status line whole or elided with its
// whole text as tool tip. VIEWER_SHOTS=dir keeps the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <csignal>
#include <sys/shm.h>
#include <sys/stat.h>
#include <cstring>
#include <string>

#include "caption_check.h"
#include "daemon_process.h"
#include "lang.h"
#include "lang_format.h"
#include "link_state.h"
#include "mainwindow.h"
#include "rotatestackedwidget.h"
#include "segment_window.h"
#include "shm/shm.h"
#include "ui_mainwindow.h"
#include "value_text.h"
#include "viewer_texts.h"
#include "window_fixture.h"

namespace {

using viewer_testing::MakeDevice;

constexpr int kPageCommLost = 2;

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  memset(field, 0, N);
  memcpy(field, text.data(), std::min(N - 1, text.size()));
}

// The daemon's words for a refused status answer, in the language.
std::string RefusedText(int language) {
  std::string format = ShippedLanguageText(language, "[KORVanix]", 280);
  const size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, "RS");
  return format;
}

// A VARKO UPS on battery, as the daemon confirmed it, with a long battery time.
SMDevice OnBattery() {
  SMDevice d = MakeDevice("Server UPS", 21, 0x0004, "SN-21-0001");
  d.Data.StatusByteCopy = 0x04;
  d.Data.StatusBytes[0] = 0x02 | 0x08;  // on battery, output on
  d.Data.GiChars[0] = '4';
  d.Data.GiChars[1] = '4';
  for (int p = 0; p < 3; ++p) {
    d.Data.Vin[p] = 0;
    d.Data.Vout[p] = 230;
    d.Data.Load[p] = 40;
  }
  d.Data.Fout = 500;
  d.BatteryMinutes = 12 * 60 + 59;
  d.BatteryPercent = 97;
  return d;
}

class LostReasonShots : public SegmentWindowTest, public ::testing::WithParamInterface<int> {};

bool Whole(const QLabel* label) { return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(); }

// The main page with a long battery time and the status line, then the lost
// page for a refused status answer and for a time-out, in the language.
TEST_P(LostReasonShots, BatteryTimeStatusLineAndLostPageInTheLanguage) {
  const int language = GetParam();
  const unsigned salt = 170 + static_cast<unsigned>(language);
  dir.CopyLanguage(language);
  const std::string ini = "[System]\nName=\"Viewer\"\nLanguage=" + std::to_string(language) +
                          "\nOEMMode=1\n\n[Network]\nCheckRate=1\nServer=0\nPort=" + std::to_string(TestPort(salt)) +
                          "\n\n" + viewer_testing::DeviceSections({{"Server UPS", "VARKO62xxxxxxx"}});
  MainWindow& w = Open(salt, {{"Server UPS", "VARKO62xxxxxxx"}}, "", {{"dravel.ini", ini}});
  Ui_MainWindow& ui = *w.ui;
  const std::string tag = std::to_string(language);
  daemon->FillSlot(0, OnBattery());
  SelectLocalRow(0);
  Tick(0);
  ASSERT_EQ(w.viewState, 2);
  // 12 h 59 min in the language's words, whole on the drawing shown.
  EXPECT_EQ(ui.labelStandardAutonomy->text(), AutonomyText(12 * 60 + 59));
  EXPECT_TRUE(Whole(ui.labelStandardAutonomy)) << ui.labelStandardAutonomy->text().toStdString();
  // The status line: whole, or drawn elided with its whole text as tool tip.
  QLabel* line = ui.labelStandardState;
  EXPECT_EQ(line->text(), T(586));
  SaveShot(("viewer_main_battery_" + tag + ".png").c_str());
  if (!Whole(line)) {
    EXPECT_TRUE(formkit::ElidedWhenDrawn(line));
    EXPECT_EQ(line->toolTip(), line->text());
  }

  // Its status answer refused: the daemon's words for it.
  daemon->EditSlot(0, [&](SMDevice& d) {
    d.CS = 253;
    d.StatusWord = 0x8000;
    d.DataValid = 1;
    Put(d.StatusText, RefusedText(language));
  });
  Tick(0);
  EXPECT_EQ(ui.rotatestackedWidgetMain->currentIndex(), kPageCommLost);
  EXPECT_EQ(ui.labelCommLost->text().toStdString(), RefusedText(language));
  SaveShot(("viewer_lost_refused_" + tag + ".png").c_str());

  // Silent: the time-out, whatever status text the slot still carries.
  daemon->EditSlot(0, [](SMDevice& d) { d.CS = 254; });
  Tick(0);
  EXPECT_EQ(ui.labelCommLost->text(), T(379));
  SaveShot(("viewer_lost_timeout_" + tag + ".png").c_str());
}

// English, German, French, Chinese, Polish.
INSTANTIATE_TEST_SUITE_P(Languages, LostReasonShots, ::testing::Values(0, 2, 3, 6, 11));

// Against the real daemon and the simulated line, one VARKO UPS alone on it
// (its lost-communication time is one round of the line): the daemon, the
// simulated UPS and the viewer in ddir.
class LostReasonLine : public WindowTest {
 protected:
  void StartOneUps(unsigned salt) {
    port = TestPort(salt);
    ddir.CopyLanguage();
    ddir.Write("dravel.ini", "[System]\nName=\"Lab\"\nLanguage=0\nEventLog=2\nNodemon=1\nOEMMode=1\n"
                             "[Serial]\nDevice=\"AUTO\"\nCheckRate=1\n[Network]\nCheckRate=1\nServer=1\nPort=" +
                                 std::to_string(port) +
                                 "\n[UPS_00]\nName=\"Line-VARKO\"\nType=\"VARKO62xxxxxxx\"\nConnection=0\nPort=\"" +
                                 ddir.file("ups-link") + "\"\nAddress=1\n");
    const std::string control = ddir.file("control");
    mkfifo(control.c_str(), 0600);
    sim = StartUpssim(ddir, {"upssim", "--link", ddir.file("ups-link"), "--control", control, "1:varko21"});
    ASSERT_GT(sim, 0);
    daemon = StartDaemonProcess(ddir, {});
    ASSERT_TRUE(WaitFor([&] { return shmget(port, 0, 0) >= 0; }, 10000)) << ddir.Read("stdout.txt");
    ASSERT_EQ(StartViewer(ddir, {}, false), 0);
    ASSERT_TRUE(WaitFor([&] { return SM_DEV[0]->CS == 0 && SM_DEV[0]->DataValid == 1 && HeaderRunning() != 0; },
                        30000))
        << ddir.Read("stdout.txt");
  }
  // The page of the UPS, shown live.
  MainWindow& OpenOnTheUps() {
    MainWindow& w = OpenWindow();
    ClickRow(w.ui->listWidgetLocal, 0);
    EXPECT_TRUE(WaitInWindow([&w] { return Live(w); }, 20000))
        << w.ui->listWidgetLocal->count() << " rows, view " << w.viewState << ", record " << Record().Name;
    return w;
  }
  static SMDevice Record() {
    WorkingSnapshot s;
    TakeWorkingSnapshot(&s);
    return s.record;
  }
  static bool Live(MainWindow& w) { return w.viewState == 2 && w.ui->rotatestackedWidgetMain->currentIndex() == 0; }
  // Waits (within the daemon's lost-communication time and room for a
  // loaded machine) for the lost page with these words.
  bool LostWith(MainWindow& w, const QString& text) {
    const bool shown = WaitInWindow([&] { return w.viewState == 1 && w.ui->labelCommLost->text() == text; }, 60000);
    EXPECT_TRUE(shown) << w.ui->labelCommLost->text().toStdString() << " / slot: CS " << int(SM_DEV[0]->CS) << " "
                       << SM_DEV[0]->CommText << ", " << SM_DEV[0]->StatusText << " / record: CS " << int(Record().CS)
                       << " " << Record().StatusText << " view " << w.viewState;
    return shown;
  }
};

// Its status answer refused at its literal length while it answers the rest:
// the daemon's words; read again: the page.
TEST_F(LostReasonLine, LostPageNamesTheDaemonsReason) {
  REQUIRE_PRIVATE_NETWORK();
  StartOneUps(186);
  MainWindow& w = OpenOnTheUps();
  Simulate("1 rsliteral");
  ASSERT_TRUE(LostWith(w, QString::fromStdString(RefusedText(0))));
  EXPECT_EQ(std::string(SM_DEV[0]->StatusText), RefusedText(0));
  SaveShot("viewer_lost_refused_daemon.png");
  Simulate("1 normal");
  EXPECT_TRUE(WaitInWindow([&w] { return Live(w); }, 60000)) << w.ui->labelCommLost->text().toStdString();
}

// Silent: the time-out, whatever status text the slot carries; the daemon
// stopped: "not running".
TEST_F(LostReasonLine, SilentUpsAndStoppedDaemonNamed) {
  REQUIRE_PRIVATE_NETWORK();
  StartOneUps(188);
  MainWindow& w = OpenOnTheUps();
  Simulate("1 silent");
  ASSERT_TRUE(LostWith(w, T(379)));
  EXPECT_EQ(SM_DEV[0]->CS, 254);
  SaveShot("viewer_lost_timeout_daemon.png");
  ASSERT_EQ(kill(daemon, SIGTERM), 0);
  ASSERT_TRUE(LostWith(w, T(378)));
  SaveShot("viewer_lost_daemon_stopped.png");
  WaitExit(daemon, 10000);
  daemon = -1;
}

// Its status answer cut short: the same words.
TEST_F(LostReasonLine, TruncatedStatusAnswerNamedAsTheDaemonDoes) {
  REQUIRE_PRIVATE_NETWORK();
  StartOneUps(187);
  MainWindow& w = OpenOnTheUps();
  Simulate("1 rstruncated");
  ASSERT_TRUE(LostWith(w, QString::fromStdString(RefusedText(0))));
  EXPECT_NE(w.ui->labelCommLost->text(), T(379));
}

}  // namespace

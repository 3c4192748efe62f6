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
#include <cstring>
#include <string>

#include "caption_check.h"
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

// Against the real daemon and the simulated line: a VARKO UPS whose status
// answer is refused (its literal length, then cut short) while it answers
// the rest, a UPS gone silent, and the daemon stopped: the lost page names
// each reason as the daemon gives it.
TEST_F(WindowTest, LostPageNamesTheDaemonsReason) {
  REQUIRE_PRIVATE_NETWORK();
  StartDaemonAndViewer(176);
  MainWindow& w = OpenWindow();
  ClickRow(w.ui->listWidgetLocal, 2);  // Line-VARKO, slot 1
  const auto live = [&w] { return w.viewState == 2 && w.ui->rotatestackedWidgetMain->currentIndex() == 0; };
  ASSERT_TRUE(WaitInWindow(live, 20000));
  const QString refused = QString::fromStdString(RefusedText(0));
  const auto lostWith = [&w](const QString& text) {
    return [&w, text] { return w.viewState == 1 && w.ui->labelCommLost->text() == text; };
  };
  for (const char* mode : {"rsliteral", "rstruncated"}) {
    SCOPED_TRACE(mode);
    Simulate(std::string("2 ") + mode);
    // Lost within the daemon's lost-communication time, with its own words.
    ASSERT_TRUE(WaitInWindow(lostWith(refused), 60000))
        << w.ui->labelCommLost->text().toStdString() << " / slot: " << SM_DEV[1]->StatusText;
    EXPECT_EQ(std::string(SM_DEV[1]->StatusText), RefusedText(0));
    EXPECT_NE(w.ui->labelCommLost->text(), T(379));
    if (std::string(mode) == "rsliteral") SaveShot("viewer_lost_refused_daemon.png");
    Simulate("2 normal");
    ASSERT_TRUE(WaitInWindow(live, 60000)) << w.ui->labelCommLost->text().toStdString();
  }
  Simulate("2 silent");
  ASSERT_TRUE(WaitInWindow(lostWith(T(379)), 60000))
      << w.ui->labelCommLost->text().toStdString() << " / CS " << int(SM_DEV[1]->CS);
  EXPECT_EQ(SM_DEV[1]->CS, 254);
  ASSERT_EQ(kill(daemon, SIGTERM), 0);
  ASSERT_TRUE(WaitInWindow(lostWith(T(378)), 30000)) << w.ui->labelCommLost->text().toStdString();
  SaveShot("viewer_lost_daemon_stopped.png");
  WaitExit(daemon, 10000);
  daemon = -1;
}

}  // namespace

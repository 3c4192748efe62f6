// The viewer at rest: a device on screen whose values do not change. It
// wakes about once a second per timer and thread, paints nothing, and its
// stop still ends the poll thread at once. Its waits for a started program
// end with the program, not by looking every few milliseconds.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "link_state.h"
#include "mainwindow.h"
#include "segment_fixture.h"
#include "segment_window.h"
#include "ui_mainwindow.h"
#include "window_fixture.h"

namespace {

std::set<int> Tasks() {
  std::set<int> tids;
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return tids;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') tids.insert(atoi(e->d_name));
  closedir(d);
  return tids;
}

// Voluntary and involuntary context switches of one thread of this process.
long Switches(int tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string line;
  long sum = 0;
  while (std::getline(status, line))
    if (line.find("ctxt_switches:") != std::string::npos) sum += atol(line.substr(line.find(':') + 1).c_str());
  return sum;
}

long SwitchesOf(const std::set<int>& tids) {
  long sum = 0;
  for (int t : tids) sum += Switches(t);
  return sum;
}

// Runs the event loop for ms without waking for anything of its own (a
// test's qWait sleeps in short steps).
void RestFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Counts the paints of every widget while it is installed.
class PaintCounter : public QObject {
 public:
  std::map<std::string, int> paints;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints[o->objectName().toStdString() + " (" + o->metaObject()->className() + ")"];
    return false;
  }
  int total() const {
    int n = 0;
    for (const auto& p : paints) n += p.second;
    return n;
  }
};

}  // namespace

TEST(ViewerAtRest, WakesAtMostFourTimesASecondPaintsNothingAndStopsAtOnce) {
  // The real clock: the poll thread's pause is a real 900 ms here.
  const uint16_t key = TestPort(97);
  viewer_testing::DaemonSegment daemon(key);
  ASSERT_TRUE(daemon.ok());
  const std::set<int> before = Tasks();  // the test's own and the stand-in's threads
  TempProgramDir dir;
  viewer_testing::WriteViewerDir(dir, key, viewer_testing::DeviceSections({{"Server UPS", "VARKO62xxxxxxx"}}));
  daemon.FillSlot(0, viewer_testing::MakeDevice("Server UPS", 21));
  ASSERT_EQ(StartViewer(dir, {}, false), 0);
  std::unique_ptr<MainWindow> window;
  MainWindow& w = OpenStartedWindow(window);
  ClickRow(w.ui->listWidgetLocal, 0);
  // The page is laid out and shows the device; then its values stay.
  for (int i = 0; i < 50 && w.viewState != 2; ++i) RestFor(100);
  ASSERT_EQ(w.viewState, 2);
  w.TimerUpdateListTimer();  // the rows take their state pictures, as every five seconds
  RestFor(1500);

  std::set<int> viewer{static_cast<int>(syscall(SYS_gettid))};
  for (int t : Tasks())
    if (before.count(t) == 0) viewer.insert(t);
  ASSERT_GE(viewer.size(), 2u);  // the window's thread and the poll thread
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  const long s0 = SwitchesOf(viewer);
  QElapsedTimer timer;
  timer.start();
  RestFor(10000);
  const double seconds = timer.elapsed() / 1000.0;
  const long s1 = SwitchesOf(viewer);
  qApp->removeEventFilter(&counter);
  const double perSecond = (s1 - s0) / seconds;
  std::ostringstream painted;
  for (const auto& p : counter.paints) painted << p.first << " x" << p.second << "\n";
  std::printf("viewer at rest: %.2f context switches/s over %zu threads\n", perSecond, viewer.size());
  EXPECT_LE(perSecond, 4.0) << (s1 - s0) << " switches in " << seconds << " s, " << viewer.size() << " threads";
  EXPECT_EQ(counter.total(), 0) << painted.str();
  EXPECT_EQ(w.viewState, 2);

  // The stop ends the poll thread's wait at once.
  timer.restart();
  window.reset();
  EXPECT_LT(timer.elapsed(), 1000);
  ResetViewer();
}

// The window waits for the configurator it started by the child's end, not
// by looking every few milliseconds, and goes on when it ends.
TEST_F(SegmentWindowTest, SetupWaitsForTheConfiguratorToEnd) {
  MainWindow& w = Open(98, {{"Server UPS", "VARKO62xxxxxxx"}});
  dir.Write("Talquist", "#!/bin/sh\nsleep 1\n");
  ASSERT_EQ(chmod(dir.file("Talquist").c_str(), 0755), 0);
  QElapsedTimer timer;
  timer.start();
  w.buttonSetupClicked();
  EXPECT_GE(timer.elapsed(), 900);
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.ui->widgetMessageError->isHidden());
}

#include "segment_window.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QImage>
#include <chrono>
#include <cmath>
#include <map>
#include <cstring>
#include <thread>

#include "link_fixture.h"
#include "link_state.h"
#include "mainwindow.h"
#include "metroStyle.h"
#include "status_colours.h"
#include "ui_mainwindow.h"
#include "window_fixture.h"

void SegmentWindowTest::TearDown() {
  window.reset();  // joins the poll thread before the link state goes
  daemon.reset();
  ResetViewer();
}

MainWindow& SegmentWindowTest::Open(unsigned salt, const std::vector<viewer_testing::ListedDevice>& devices,
                                    const std::string& more, const Files& files) {
  // The segment and the viewer's files get the same key, and both are in place before StartViewer
  // runs.
  const uint16_t key = TestPort(salt);
  daemon = std::make_unique<viewer_testing::DaemonSegment>(key);
  EXPECT_TRUE(daemon->ok());
  viewer_testing::WriteViewerDir(dir, key, viewer_testing::DeviceSections(devices) + more);
  for (const auto& f : files) dir.Write(f.first, f.second);
  EXPECT_EQ(StartViewer(dir, {}, false), 0);
  return OpenStartedWindow(window);
}

void SegmentWindowTest::WaitCopied(int slot) {
  const SMDevice* source = daemon->slot(slot);
  ASSERT_NE(source, nullptr);
  // Everything before the viewer's own area, which it writes itself.
  const size_t n = offsetof(SMDevice, ViewerArea);
  WorkingSnapshot s;
  for (int waited = 0; waited < 5000; waited += 5) {
    TakeWorkingSnapshot(&s);
    if (s.selectedDevice == slot && memcmp(&s.record, source, n) == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Here s still holds the last snapshot. If the offset reported below equals n, the bytes matched
  // and only the selected slot was wrong.
  size_t at = 0;
  while (at < n && reinterpret_cast<const uint8_t*>(&s.record)[at] == reinterpret_cast<const uint8_t*>(source)[at]) ++at;
  FAIL() << "the poll thread did not copy slot " << slot << " (selected " << s.selectedDevice
         << ", first difference at byte " << at << ")";
}

void SegmentWindowTest::Tick(int slot) {
  // A failure in WaitCopied returns only from WaitCopied, so the handler below still runs.
  WaitCopied(slot);
  window->TimerMainTimer();
  QApplication::processEvents();
}

void SegmentWindowTest::SaveShot(const char* name) {
  QApplication::processEvents();
  const char* shots = getenv("VIEWER_SHOTS");
  window->grab().save(QString::fromUtf8(shots != nullptr ? shots : "/tmp") + "/" + name);
}

void SegmentWindowTest::SelectLocalRow(int i) {
  ClickRow(window->ui->listWidgetLocal, i);
  QApplication::processEvents();
}

// Gives an invalid QColor when the widget is not a MetroStyle.
QColor IconColour(QWidget* icon) {
  auto* style = dynamic_cast<MetroStyle*>(icon);
  return style != nullptr ? ColourFromStatusCode(style->getState()) : QColor();
}

QColor TextColour(QWidget* label) { return label->palette().color(QPalette::Active, QPalette::WindowText); }

namespace {

// Relative luminance of a colour as the usual contrast rule defines it.
double Luminance(QRgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The order of a and b does not matter. Equal colours give 1, black on white gives 1.05 / 0.05 =
// 21.
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

double ShownTextContrast(QWidget* window, QWidget* label) {
  QApplication::processEvents();
  const QImage shot = window->grab().toImage();
  const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (shot.valid(x, y)) ++counts[shot.pixel(x, y) | 0xFF000000u];
  // No pixel of the label lies inside the shot, so the lowest possible contrast is returned.
  if (counts.empty()) return 1.0;
  QRgb behind = counts.begin()->first;
  for (const auto& c : counts)
    if (c.second > counts[behind]) behind = c.first;
  // The most frequent colour counts as the background. Blended edge pixels contrast less with it
  // than the full text colour, so the maximum picks the text.
  double best = 1.0;
  for (const auto& c : counts) best = std::max(best, Contrast(c.first, behind));
  return best;
}

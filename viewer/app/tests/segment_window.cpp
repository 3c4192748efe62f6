#include "segment_window.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <chrono>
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
  size_t at = 0;
  while (at < n && reinterpret_cast<const uint8_t*>(&s.record)[at] == reinterpret_cast<const uint8_t*>(source)[at]) ++at;
  FAIL() << "the poll thread did not copy slot " << slot << " (selected " << s.selectedDevice
         << ", first difference at byte " << at << ")";
}

void SegmentWindowTest::Tick(int slot) {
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

QColor IconColour(QWidget* icon) {
  auto* style = dynamic_cast<MetroStyle*>(icon);
  return style != nullptr ? ColourFromStatusCode(style->getState()) : QColor();
}

QColor TextColour(QWidget* label) { return label->palette().color(QPalette::Active, QPalette::WindowText); }

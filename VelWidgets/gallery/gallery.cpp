// Development tool: renders every widget of the library in its states to PNG
// files, headless, for looking at.
//
//   QT_QPA_PLATFORM=offscreen velwidgets_gallery OUTDIR

#include "aerogroupbox.h"
#include "rotatestackedwidget.h"
#include "simpleslideswitch.h"
#include "transpbutton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

QDir g_out;
int g_failures = 0;

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A stage: a plain window with a background, holding the widget under test.
struct Stage {
  QWidget window;
  explicit Stage(const QColor &background, QSize size) {
    window.resize(size);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, background);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
  }
  void shoot(const QString &name) {
    window.show();
    Settle();
    const QString path = g_out.filePath(name + ".png");
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      ++g_failures;
    } else {
      std::printf("%s\n", qPrintable(path));
    }
  }
};

void SendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
  QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

QPixmap Swatch(const QColor &c, const QString &mark) {
  QPixmap pm(46, 46);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(c);
  p.setPen(QPen(c.darker(140), 2));
  p.drawRoundedRect(QRectF(2, 2, 42, 42), 8, 8);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPointSize(12);
  p.setFont(f);
  p.drawText(QRect(0, 0, 46, 46), Qt::AlignCenter, mark);
  return pm;
}

void TranspButtons() {
  QIcon icon;
  icon.addPixmap(Swatch(QColor(0, 174, 240), "N"), QIcon::Normal, QIcon::Off);
  icon.addPixmap(Swatch(QColor(247, 148, 50), "A"), QIcon::Active, QIcon::Off);
  icon.addPixmap(Swatch(QColor(0, 56, 117), "On"), QIcon::Normal, QIcon::On);
  icon.addPixmap(Swatch(QColor(0, 56, 117), "On"), QIcon::Active, QIcon::On);

  struct Case {
    const char *name;
    std::function<void(TranspButton &)> setup;
  };
  const Case cases[] = {
      {"transpbutton_normal", [](TranspButton &) {}},
      {"transpbutton_hover",
       [](TranspButton &b) {
         QEvent enter(QEvent::Enter);
         QApplication::sendEvent(&b, &enter);
       }},
      {"transpbutton_disabled", [](TranspButton &b) { b.setEnabled(false); }},
      {"transpbutton_checked",
       [](TranspButton &b) {
         b.setCheckable(true);
         b.setChecked(true);
       }},
      {"transpbutton_text", [](TranspButton &b) { b.setText("Log"); }},
      {"transpbutton_text_moved",
       [](TranspButton &b) {
         b.setText("Log");
         b.setPosLabel(QPoint(0, 32));
       }},
  };
  for (const Case &c : cases) {
    Stage stage(QColor(230, 232, 235), QSize(90, 90));
    TranspButton button(&stage.window);
    button.setIcon(icon);
    button.setIconSize(QSize(46, 46));
    button.setGeometry(10, 10, 70, 70);
    c.setup(button);
    stage.shoot(c.name);
  }
  // Placed in a slot narrower than its icon: it grows to the icon plus two.
  Stage stage(QColor(230, 232, 235), QSize(90, 90));
  TranspButton button(&stage.window);
  button.setIcon(icon);
  button.setIconSize(QSize(46, 46));
  button.setGeometry(10, 10, 20, 20);
  stage.shoot("transpbutton_grown");
}

void GroupBoxes() {
  struct Case {
    const char *name;
    std::function<void(AeroGroupbox &)> setup;
  };
  const Case cases[] = {
      {"aerogroupbox_default", [](AeroGroupbox &g) { g.setTitle("Settings"); }},
      {"aerogroupbox_blue",
       [](AeroGroupbox &g) {
         g.setTitle("Settings");
         g.setColor(QColor(0, 174, 240));
         g.setShadow(QColor(0, 56, 117));
         g.setColorPen(QColor(0, 30, 70));
       }},
      {"aerogroupbox_roundness0",
       [](AeroGroupbox &g) {
         g.setTitle("Settings");
         g.setRoundness(0);
       }},
      {"aerogroupbox_roundness100",
       [](AeroGroupbox &g) {
         g.setTitle("Settings");
         g.setRoundness(100);
       }},
      {"aerogroupbox_disabled",
       [](AeroGroupbox &g) {
         g.setTitle("Settings");
         g.setColor(QColor(0, 174, 240));
         g.setShadow(QColor(0, 56, 117));
         g.setEnabled(false);
       }},
      {"aerogroupbox_notitle", [](AeroGroupbox &) {}},
      {"aerogroupbox_thinpen_normalweight",
       [](AeroGroupbox &g) {
         g.setTitle("Settings");
         g.setWidthPen(6);
         g.setProperty("bold", false);
         g.setColorTitle(QColor(255, 220, 120));
       }},
      {"aerogroupbox_opacity",
       [](AeroGroupbox &g) {
         g.setTitle("Settings");
         g.setOpacity(0.5);
       }},
      {"aerogroupbox_picture",
       [](AeroGroupbox &g) {
         g.setProperty("backgroudType", 0);
         g.setBackgroundGroup(QPixmap(":/Images/fasciasuperiore.png"));
       }},
  };
  for (const Case &c : cases) {
    Stage stage(QColor(60, 64, 72), QSize(260, 130));
    AeroGroupbox box(&stage.window);
    box.setGeometry(10, 10, 240, 110);
    c.setup(box);
    stage.shoot(c.name);
  }
}

void SlideSwitches() {
  struct Case {
    const char *name;
    std::function<void(SimpleSlideSwitch &)> setup;
  };
  const Case cases[] = {
      {"simpleslideswitch_off", [](SimpleSlideSwitch &) {}},
      {"simpleslideswitch_on", [](SimpleSlideSwitch &s) { s.setChecked(true); }},
      {"simpleslideswitch_disabled_off", [](SimpleSlideSwitch &s) { s.setEnabled(false); }},
      {"simpleslideswitch_disabled_on",
       [](SimpleSlideSwitch &s) {
         s.setChecked(true);
         s.setEnabled(false);
       }},
      {"simpleslideswitch_dragging",
       [](SimpleSlideSwitch &s) {
         SendMouse(&s, QEvent::MouseButtonPress, QPoint(10, 13), Qt::LeftButton);
         SendMouse(&s, QEvent::MouseMove, QPoint(38, 13), Qt::LeftButton);
       }},
      {"simpleslideswitch_text", [](SimpleSlideSwitch &s) { s.setText("ON"); }},
  };
  for (const Case &c : cases) {
    Stage stage(QColor(250, 250, 250), QSize(98, 47));
    SimpleSlideSwitch sw(&stage.window);
    sw.move(10, 10);
    c.setup(sw);
    stage.shoot(c.name);
  }
}

QWidget *Page(const QColor &colour, const QString &caption) {
  auto *page = new QWidget;
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, colour);
  pal.setColor(QPalette::WindowText, Qt::white);
  page->setPalette(pal);
  page->setAutoFillBackground(true);
  auto *layout = new QVBoxLayout(page);
  auto *label = new QLabel(caption, page);
  QFont f = label->font();
  f.setPointSize(20);
  f.setBold(true);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  return page;
}

bool WaitFor(const std::function<bool()> &condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void StackFrames() {
  Stage stage(QColor(40, 40, 40), QSize(300, 200));
  RotateStackedWidget stack(&stage.window);
  stack.setGeometry(0, 0, 300, 200);
  stack.addWidget(Page(QColor(0, 174, 240), "Page 0"));
  stack.addWidget(Page(QColor(238, 28, 37), "Page 1"));
  stack.animationEnabled = true;
  stack.setProperty("endPositionAnimate", 0.6);
  stack.setProperty("timePositionAnimate", 500);
  stack.setProperty("timeRotationAnimate", 1000);
  stage.shoot("rotatestackedwidget_0_before");

  stack.setCurrentIndex(1);
  struct Frame {
    const char *name;
    std::function<bool()> when;
  };
  const Frame frames[] = {
      {"rotatestackedwidget_1_shrinking",
       [&] { return stack.animationPhase() == 0 && stack.getScale() < 0.8; }},
      {"rotatestackedwidget_2_turning_old",
       [&] { return stack.animationPhase() == 1 && stack.getRotate() > 45.0; }},
      {"rotatestackedwidget_3_turning_new",
       [&] { return stack.animationPhase() == 1 && stack.getRotate() > 135.0; }},
      {"rotatestackedwidget_4_growing",
       [&] { return stack.animationPhase() == 2 && stack.getScale() > 0.75; }},
      {"rotatestackedwidget_5_after", [&] { return !stack.isAnimating(); }},
  };
  for (const Frame &f : frames) {
    if (!WaitFor(f.when, 10000)) {
      std::fprintf(stderr, "frame %s never came\n", f.name);
      ++g_failures;
      continue;
    }
    stage.shoot(f.name);
  }
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  g_out.setPath(QString::fromLocal8Bit(argv[1]));
  if (!g_out.exists() && !QDir().mkpath(g_out.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  TranspButtons();
  GroupBoxes();
  SlideSwitches();
  StackFrames();
  return g_failures == 0 ? 0 : 1;
}

// Development tool: renders every widget of the library in its states to PNG
// files, headless, for looking at.
//
//   QT_QPA_PLATFORM=offscreen velwidgets_gallery OUTDIR

#include "aerobutton.h"
#include "aerogroupbox.h"
#include "aerolinebar.h"
#include "aerostatusbar.h"
#include "aeroswitch.h"
#include "metrobatticon.h"
#include "metrocirclerate.h"
#include "metrolinerate.h"
#include "metronavdrawer.h"
#include "metroshelter.h"
#include "metrostatusbar.h"
#include "metrosysicon.h"
#include "metrotabicon.h"
#include "metroxbar.h"
#include "rotatestackedwidget.h"
#include "simpleslideswitch.h"
#include "slideswitch.h"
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
#include <vector>

namespace {

// Output folder. main sets it before the first picture, and shoot joins each file name to it.
QDir g_out;
// Counts pictures that could not be written and animation frames that never came; main turns any
// count above zero into exit status 1.
int g_failures = 0;

// Handling a show or resize event can post further layout and paint events, so the queue is run
// several times. It does not wait for timers that are still to fire.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A stage: a plain window with a background, holding the widget under test.
struct Stage {
  // Parent of the widgets under test; grabbing it takes them along with the background.
  QWidget window;
  explicit Stage(const QColor &background, QSize size) {
    window.resize(size);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, background);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
  }
  // Shows the window, lets pending events run, then saves the window with its children as a PNG in
  // g_out. The window stays on show, so one stage can be shot several times, as StackFrames and
  // NavDrawers do.
  void shoot(const QString &name) {
    window.show();
    Settle();
    const QString path = g_out.filePath(name + ".png");
    // A picture that cannot be saved is reported and counted, and the run goes on with the next
    // one.
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      ++g_failures;
    } else {
      std::printf("%s\n", qPrintable(path));
    }
  }
};

// One picture of a widget: its file name and what is done to the widget
// before the shot.
template <class W>
struct Shot {
  const char *name;
  // Called once, before the window is first shown, so the widget's first paint already has these
  // settings.
  std::function<void(W &)> setup;
};

// Each shot on a fresh stage of `size` over `background`: a new widget,
// placed by `place`, then set up by the shot.
template <class W, class Place>
void ShootEach(const std::vector<Shot<W>> &shots, const QColor &background, QSize size, Place place) {
  for (const Shot<W> &shot : shots) {
    // The stage is declared before the widget so that the widget is destroyed first and takes
    // itself off its parent. The other way round, the window would delete a child that lives on
    // the stack.
    Stage stage(background, size);
    W widget(&stage.window);
    // Placing comes before the shot's own setup, so a shot can override it:
    // transpbutton_text_moved replaces the common 70 by 70 geometry with 70 by 86.
    place(widget);
    shot.setup(widget);
    stage.shoot(shot.name);
  }
}

// Delivers a mouse event straight to the widget, with pos in the widget's own coordinates. A move
// reports NoButton as its cause, as Qt's own moves do, and the pressed buttons go in held.
// sendEvent returns after the event is handled and does not take ownership, so the event can live
// on the stack.
void SendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
  QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Draws a 46 by 46 tile with a centred mark. The rectangle runs from 2 to 44 and its pen is 2
// wide, so the outline reaches from 1 to 45 and is not cut at the pixmap's edge.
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
  // Normal and Active each get an Off and an On pixmap. The two On pictures are the same, so a
  // checked button shows the same face with or without the pointer over it.
  icon.addPixmap(Swatch(QColor(0, 174, 240), "N"), QIcon::Normal, QIcon::Off);
  icon.addPixmap(Swatch(QColor(247, 148, 50), "A"), QIcon::Active, QIcon::Off);
  icon.addPixmap(Swatch(QColor(0, 56, 117), "On"), QIcon::Normal, QIcon::On);
  icon.addPixmap(Swatch(QColor(0, 56, 117), "On"), QIcon::Active, QIcon::On);

  const std::vector<Shot<TranspButton>> shots = {
      {"transpbutton_normal", [](TranspButton &) {}},
      {"transpbutton_hover",
       [](TranspButton &b) {
         // The Enter event is sent by hand, as no pointer moves over the window in a headless run.
         QEvent enter(QEvent::Enter);
         QApplication::sendEvent(&b, &enter);
       }},
      {"transpbutton_disabled", [](TranspButton &b) { b.setEnabled(false); }},
      {"transpbutton_checked",
       [](TranspButton &b) {
         b.setCheckable(true);
         b.setChecked(true);
       }},
      // The caption is drawn over the icon (the message panel's buttons use
      // their picture as the face): shown on a plain face, and moved below the
      // icon inside a taller button.
      {"transpbutton_text",
       [](TranspButton &b) {
         b.setIcon(QIcon(Swatch(QColor(0, 174, 240), "")));
         b.setText("Log");
       }},
      {"transpbutton_text_moved",
       [](TranspButton &b) {
         b.setText("Log");
         b.setGeometry(10, 2, 70, 86);
         b.setPosLabel(QPoint(0, 34));
       }},
  };
  // The common icon is set here for every shot; transpbutton_text then puts its own in place of
  // it.
  ShootEach(shots, QColor(230, 232, 235), QSize(90, 90), [&](TranspButton &button) {
    button.setIcon(icon);
    button.setIconSize(QSize(46, 46));
    button.setGeometry(10, 10, 70, 70);
  });
  // Placed in a slot narrower than its icon: it grows to the icon plus two.
  Stage stage(QColor(230, 232, 235), QSize(90, 90));
  // Declared after its stage for the same reason as in ShootEach: the child has to go first.
  TranspButton button(&stage.window);
  button.setIcon(icon);
  button.setIconSize(QSize(46, 46));
  button.setGeometry(10, 10, 20, 20);
  stage.shoot("transpbutton_grown");
}

void GroupBoxes() {
  const std::vector<Shot<AeroGroupbox>> shots = {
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
         // Written by property name through the meta-object. A name that matches no declared
         // property still compiles and only adds a dynamic property, so a typing error would show
         // up as an unchanged picture and not as a failure.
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
         // The leading colon names a Qt resource, so the picture is read from the resources built
         // into the program or its libraries, not from the disk.
         g.setBackgroundGroup(QPixmap(":/Images/fasciasuperiore.png"));
       }},
  };
  ShootEach(shots, QColor(60, 64, 72), QSize(260, 130), [](AeroGroupbox &box) { box.setGeometry(10, 10, 240, 110); });
}

void SlideSwitches() {
  const std::vector<Shot<SimpleSlideSwitch>> shots = {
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
         // A press and a move with no release leave the drag under way when the picture is taken.
         // The pointer goes from x 10 to x 38, that is 28 pixels to the right.
         SendMouse(&s, QEvent::MouseButtonPress, QPoint(10, 13), Qt::LeftButton);
         SendMouse(&s, QEvent::MouseMove, QPoint(38, 13), Qt::LeftButton);
       }},
      {"simpleslideswitch_text", [](SimpleSlideSwitch &s) { s.setText("ON"); }},
  };
  // Only moved, not resized: the switch keeps the size it has by itself.
  ShootEach(shots, QColor(250, 250, 250), QSize(98, 47), [](SimpleSlideSwitch &sw) { sw.move(10, 10); });
}

// Builds a coloured page with a centred caption. It is returned without a parent, so the caller
// has to hand it on, as StackFrames does with addWidget.
QWidget *Page(const QColor &colour, const QString &caption) {
  auto *page = new QWidget;
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, colour);
  // Set on the page, but meant for the label, which inherits the palette from its parent.
  pal.setColor(QPalette::WindowText, Qt::white);
  page->setPalette(pal);
  // A child widget does not paint its palette background unless told to; without this the page's
  // colour would not show.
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

// Runs the event loop until the condition holds or the time is up. The condition is tested before
// the clock, so one that already holds returns true at once, and one that comes true in the last
// round still counts.
bool WaitFor(const std::function<bool()> &condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    // Handles events for at most about 5 ms at a time, so the condition is looked at often while
    // the animation runs.
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Takes pictures out of a running animation. The moments are found by asking the widget for its
// phase, scale and angle, not by sleeping for fixed times, so a slow machine still gets the right
// frames.
void StackFrames() {
  Stage stage(QColor(40, 40, 40), QSize(300, 200));
  RotateStackedWidget stack(&stage.window);
  stack.setGeometry(0, 0, 300, 200);
  stack.addWidget(Page(QColor(0, 174, 240), "Page 0"));
  stack.addWidget(Page(QColor(238, 28, 37), "Page 1"));
  stack.animationEnabled = true;
  // The scale limits 0.8 and 0.75 in the frames below both lie above this 0.6; look at them again
  // when changing it.
  stack.setProperty("endPositionAnimate", 0.6);
  stack.setProperty("timePositionAnimate", 500);
  stack.setProperty("timeRotationAnimate", 1000);
  // Taken before the index changes, so it shows page 0 at rest.
  stage.shoot("rotatestackedwidget_0_before");

  // Starts the change of page; from here on the frames are waited for while it runs.
  stack.setCurrentIndex(1);
  struct Frame {
    const char *name;
    std::function<bool()> when;
  };
  // The frames must stay in the order in which the animation reaches them, because each wait
  // starts where the previous one ended. A phase that has already gone by would not come back, and
  // its wait would run to the time limit. The limits are one-sided since the animation moves on
  // between two checks: an angle of 50 still satisfies the test for more than 45.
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
    // Each frame may take up to ten seconds. A frame that never comes is counted, and the later
    // ones are still tried.
    if (!WaitFor(f.when, 10000)) {
      std::fprintf(stderr, "frame %s never came\n", f.name);
      ++g_failures;
      continue;
    }
    stage.shoot(f.name);
  }
}

void AeroButtons() {
  QIcon icon;
  // Only the Normal, Off pixmap is given; QIcon derives the other modes and states from it when
  // they are asked for.
  icon.addPixmap(Swatch(QColor(247, 148, 50), "!"), QIcon::Normal, QIcon::Off);
  // Some of these functions hold icon by reference. They run inside ShootEach below while icon
  // still exists, so the list must not outlive this function.
  const std::vector<Shot<AeroButton>> shots = {
      {"aerobutton_text", [](AeroButton &b) { b.setText("Start"); }},
      {"aerobutton_icon",
       [&icon](AeroButton &b) {
         b.setIcon(icon);
         b.setIconSize(QSize(28, 28));
       }},
      {"aerobutton_icon_text",
       [&icon](AeroButton &b) {
         b.setIcon(icon);
         b.setIconSize(QSize(28, 28));
         b.setText("Alarm");
       }},
      {"aerobutton_blue",
       [](AeroButton &b) {
         b.setText("Start");
         b.setColor(QColor(0, 174, 240));
         b.setShadow(QColor(0, 56, 117));
         b.setColorPen(QColor(0, 30, 70));
       }},
      {"aerobutton_disabled",
       [&icon](AeroButton &b) {
         b.setIcon(icon);
         b.setIconSize(QSize(28, 28));
         b.setText("Alarm");
         b.setColor(QColor(0, 174, 240));
         b.setShadow(QColor(0, 56, 117));
         b.setEnabled(false);
       }},
      {"aerobutton_normal_weight",
       [](AeroButton &b) {
         b.setText("Start");
         b.setProperty("bold", false);
         b.setColorText(QColor(255, 220, 120));
       }},
      {"aerobutton_rotate45",
       [](AeroButton &b) {
         b.setText("Start");
         b.setRotate(45.0);
       }},
      {"aerobutton_rotate180",
       [](AeroButton &b) {
         b.setText("Start");
         b.setRotate(180.0);
       }},
      {"aerobutton_opacity",
       [](AeroButton &b) {
         b.setText("Start");
         b.setOpacity(0.5);
       }},
      {"aerobutton_roundness100",
       [](AeroButton &b) {
         b.setText("Start");
         b.setRoundness(100);
       }},
  };
  ShootEach(shots, QColor(60, 64, 72), QSize(180, 70), [](AeroButton &button) {
    button.setGeometry(10, 10, 160, 50);
  });
}

void AeroSwitches() {
  const std::vector<Shot<AeroSwitch>> shots = {
      {"aeroswitch_off", [](AeroSwitch &) {}},
      // The default highlight (light gray) is close to the default body; a
      // program gives its switches a highlight that stands out.
      {"aeroswitch_on",
       [](AeroSwitch &s) {
         s.setHighlight(QColor(0, 174, 240));
         // The window is not on show yet, so the immediate repaint in selectSwitch draws nothing.
         // The highlighted layer is painted when shoot shows the window.
         s.selectSwitch();
       }},
      {"aeroswitch_on_default_highlight", [](AeroSwitch &s) { s.selectSwitch(); }},
      {"aeroswitch_on_orange",
       [](AeroSwitch &s) {
         s.setHighlight(QColor(247, 148, 50));
         s.selectSwitch();
       }},
      {"aeroswitch_on_disabled",
       [](AeroSwitch &s) {
         s.selectSwitch();
         s.setEnabled(false);
       }},
  };
  ShootEach(shots, QColor(60, 64, 72), QSize(180, 70), [](AeroSwitch &sw) {
    sw.setGeometry(10, 10, 160, 50);
    // Set for every shot before its own setup, so all the switches carry the same caption.
    sw.setText("Bypass");
  });
}

void AeroLinebars() {
  const std::vector<Shot<AeroLinebar>> shots = {
      {"aerolinebar_default", [](AeroLinebar &) {}},
      // The text colour is the caller's (default black): a text on the dark
      // fill needs a light one.
      {"aerolinebar_center_text",
       [](AeroLinebar &b) {
         b.setValuePosition(AeroLinebar::CenterVal);
         b.setProperty("colorText", QColor(0, 174, 240));
         b.setValue(62.5);
       }},
      {"aerolinebar_left_text",
       [](AeroLinebar &b) {
         // Set by the enum's key as text, which Qt's property system turns into the value; the
         // other shots use the typed setter. The key has to match the enum's spelling, capitals
         // included.
         b.setProperty("valuePosition", "leftVal");
         b.setProperty("colorText", QColor(Qt::white));
         b.setValue(62.5);
       }},
      {"aerolinebar_right_text",
       [](AeroLinebar &b) {
         b.setValuePosition(AeroLinebar::rightVal);
         b.setValue(30.0);
       }},
      {"aerolinebar_full_right_text",
       [](AeroLinebar &b) {
         b.setValuePosition(AeroLinebar::rightVal);
         b.setProperty("colorText", QColor(Qt::white));
         b.setValue(100.0);
       }},
      {"aerolinebar_empty",
       [](AeroLinebar &b) {
         b.setValuePosition(AeroLinebar::rightVal);
         b.setValue(-5.0);
       }},
      {"aerolinebar_blue_ticks5",
       [](AeroLinebar &b) {
         b.setColor(QColor(0, 174, 240));
         b.setShadow(QColor(0, 56, 117));
         b.setProperty("tickInterval", 5.0);
         b.setValue(75.0);
       }},
      {"aerolinebar_no_ticks", [](AeroLinebar &b) { b.setProperty("tickSize", 0); }},
      {"aerolinebar_volts",
       [](AeroLinebar &b) {
         // A range that does not start at zero: 231 lies 51 of 80 volts above 180, about 64
         // percent of the way. The format "%.0f V" prints it without decimals as "231 V".
         b.setProperty("minValueF", 180.0);
         b.setProperty("maxValueF", 260.0);
         b.setValueFormat("%.0f V");
         b.setValuePosition(AeroLinebar::CenterVal);
         b.setProperty("colorText", QColor(0, 174, 240));
         b.setValue(231.0);
       }},
      {"aerolinebar_empty_range",
       [](AeroLinebar &b) {
         // Both ends are equal, so the range has no width, and a share worked out as (value - min)
         // / (max - min) would divide by zero. The shot shows how the bar is drawn in that case.
         b.setProperty("minValueF", 50.0);
         b.setProperty("maxValueF", 50.0);
       }},
      {"aerolinebar_disabled",
       [](AeroLinebar &b) {
         b.setValuePosition(AeroLinebar::CenterVal);
         b.setValue(40.0);
         b.setEnabled(false);
       }},
  };
  ShootEach(shots, QColor(250, 250, 250), QSize(260, 60), [](AeroLinebar &bar) { bar.setGeometry(10, 10, 240, 40); });
}

void AeroStatusbars() {
  const std::vector<Shot<AeroStatusbar>> shots = {
      {"aerostatusbar_default", [](AeroStatusbar &) {}},
      {"aerostatusbar_blue_label",
       [](AeroStatusbar &s) {
         s.setColor(QColor(0, 174, 240));
         s.setShadow(QColor(0, 56, 117));
         s.setRoundness(0);
         // Given the bar as parent, the layout installs itself on it; layout and label are both
         // deleted with the bar.
         auto *layout = new QHBoxLayout(&s);
         layout->setContentsMargins(8, 0, 8, 0);  // the label gets the bar's height: no cut descender
         // A label leaves its background unfilled by default, so the painted body shows behind the
         // text.
         auto *label = new QLabel("Ready", &s);
         QPalette pal = label->palette();
         pal.setColor(QPalette::WindowText, Qt::white);
         label->setPalette(pal);
         layout->addWidget(label);
       }},
      {"aerostatusbar_disabled",
       [](AeroStatusbar &s) {
         s.setColor(QColor(0, 174, 240));
         s.setShadow(QColor(0, 56, 117));
         s.setEnabled(false);
       }},
  };
  ShootEach(shots, QColor(60, 64, 72), QSize(320, 50), [](AeroStatusbar &bar) { bar.setGeometry(10, 10, 300, 30); });
}

void NavDrawers() {
  Stage stage(QColor(240, 240, 240), QSize(320, 110));
  MetroNavdrawer drawer(&stage.window);
  // 258 plus 62 is 320, the stage's width, so the drawer starts as a strip along the right edge.
  drawer.setGeometry(QRect(258, 10, 62, 80));
  auto *layout = new QHBoxLayout(&drawer);
  // The left margin equals the strip's width of 62, so the buttons begin to the right of it.
  layout->setContentsMargins(62, 12, 12, 12);
  const QColor colours[] = {QColor(0, 174, 240), QColor(247, 148, 50), QColor(238, 28, 37)};
  const char *const marks[] = {"L", "D", "S"};
  for (int i = 0; i < 3; ++i) {
    auto *button = new TranspButton(&drawer);
    QIcon icon;
    icon.addPixmap(Swatch(colours[i], marks[i]));
    button->setIcon(icon);
    button->setIconSize(QSize(46, 46));
    button->resize(48, 48);
    layout->addWidget(button);
  }
  drawer.setState(MetroNavdrawer::close);
  // One drawer goes through the whole series, so each picture depends on the states set before it.
  // Changing the order changes what the two "again" pictures show.
  stage.shoot("metronavdrawer_closed");
  drawer.setState(MetroNavdrawer::open);
  stage.shoot("metronavdrawer_open");
  drawer.setState(MetroNavdrawer::open);  // again: stays where it is
  stage.shoot("metronavdrawer_open_again");
  // Changed while the drawer is open and already on show, so this picture also depends on the
  // drawer repainting itself.
  drawer.setProperty("background", QColor(0, 56, 117));
  stage.shoot("metronavdrawer_open_dark");
  drawer.setState(MetroNavdrawer::close);
  stage.shoot("metronavdrawer_closed_again");
}

void BigSlideSwitches() {
  const std::vector<Shot<SlideSwitch>> shots = {
      {"slideswitch_off", [](SlideSwitch &) {}},
      {"slideswitch_on", [](SlideSwitch &s) { s.setChecked(true); }},
      {"slideswitch_locked_off", [](SlideSwitch &s) { s.setProperty("locked", true); }},
      {"slideswitch_locked_on",
       [](SlideSwitch &s) {
         s.setChecked(true);
         s.setProperty("locked", true);
       }},
      {"slideswitch_partial_on", [](SlideSwitch &s) { s.setProperty("partialON", true); }},
      {"slideswitch_disabled", [](SlideSwitch &s) { s.setEnabled(false); }},
      {"slideswitch_dragging",
       [](SlideSwitch &s) {
         // The drag goes from x 55 to x 112, 57 pixels to the right, and is not released.
         SendMouse(&s, QEvent::MouseButtonPress, QPoint(55, 30), Qt::LeftButton);
         SendMouse(&s, QEvent::MouseMove, QPoint(112, 30), Qt::LeftButton);
       }},
      {"slideswitch_dragging_from_middle",
       [](SlideSwitch &s) {
         // Locked before the press, so the whole drag meets a locked switch. It starts at x 95 and
         // goes 35 pixels to the left.
         s.setProperty("locked", true);
         SendMouse(&s, QEvent::MouseButtonPress, QPoint(95, 30), Qt::LeftButton);
         SendMouse(&s, QEvent::MouseMove, QPoint(60, 30), Qt::LeftButton);
       }},
  };
  ShootEach(shots, QColor(250, 250, 250), QSize(210, 80), [](SlideSwitch &sw) { sw.move(10, 10); });
}

// ---- Metro widgets: one sheet per class, each state captioned ----

// A row of captioned cells on a light page.
struct Sheet {
  // Declared first, and so destroyed last; its window owns the widgets and captions placed on the
  // sheet.
  Stage stage;
  // x and y are the top left corner of the next cell in the window.
  int x = 10;
  int y = 10;
  // Height of the tallest cell in the current row, caption included; newRow moves down by it.
  int rowHeight = 0;
  explicit Sheet(QSize size, const QColor &background = QColor(236, 238, 240)) : stage(background, size) {}
  // Places `w` (already sized) at the cursor with a caption under it.
  void add(QWidget *w, const QString &caption, int cellWidth = 0) {
    // The position is in the window's coordinates, so w must already be its child; it is not given
    // a parent here. Its size must be final too, as the caption and the next cell are placed from
    // it.
    w->move(x, y);
    auto *label = new QLabel(caption, &stage.window);
    QFont f = label->font();
    f.setPointSize(7);
    label->setFont(f);
    // The cell is as wide as the widget, the requested width or 60, whichever is largest. A tile
    // 52 wide with cellWidth 66 gets a caption of 66, and the next cell starts 78 further on.
    const int width = qMax(cellWidth, w->width());
    label->setGeometry(x, y + w->height() + 2, qMax(width, 60), 14);
    label->show();  // a child added to a window on show is not shown by itself
    x += qMax(width, 60) + 12;
    // 18 covers the gap of 2, the caption of 14 and 2 to spare: a tile 52 high makes a row of 70.
    rowHeight = qMax(rowHeight, w->height() + 18);
  }
  void newRow() {
    x = 10;
    // After a row of 70 the cursor goes from y 10 to y 88. In a row with no cells it moves down by
    // 8 only.
    y += rowHeight + 8;
    rowHeight = 0;
  }
};

// A white glyph on transparent ground, as the programs' state icons are.
QIcon Glyph(int side) {
  // Every measure is a share of side, so the glyph keeps its shape at any size. For side 40 the
  // pen is 4 wide and the outline starts at (6, 12) and measures 24 by 18.
  QPixmap pm(side, side);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, side / 10.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(side * 0.15, side * 0.3, side * 0.6, side * 0.45), 2, 2);
  p.setBrush(Qt::white);
  // Starts at 0.75 of the side, where the outline ends (0.15 + 0.6), so the two parts touch.
  p.drawRect(QRectF(side * 0.75, side * 0.42, side * 0.1, side * 0.2));
  p.drawRect(QRectF(side * 0.22, side * 0.38, side * 0.25, side * 0.3));
  // The painter is closed before the pixmap is handed to the icon, which then shares finished
  // pixels.
  p.end();
  QIcon icon(pm);
  return icon;
}

// A state byte and the caption printed under its cell. The byte is held as an int and narrowed to
// quint8 where fromByte is called.
struct StateCase {
  int state;
  const char *caption;
};

// Shared by the MetroSysIcons and MetroBattIcons sheets. A new entry widens both, so their sheet
// sizes have to grow with it: ten cells of 78 end at x 790 on the first sheet, which is 820 wide.
const StateCase kStates[] = {
    {0x01, "0x01 none"},  {0x29, "0x29 on"},      {0x31, "0x31 battery"}, {0x39, "0x39 bypass"},
    {0x2A, "0x2A warn"},  {0x2C, "0x2C fault"},   {0x2D, "0x2D lock"},    {0x28, "0x28 comm lost"},
    {0x09, "0x09 stand-by"}, {0x07, "0x07 unforeseen"},
};

void MetroSysIcons() {
  Sheet sheet(QSize(820, 170));
  for (const StateCase &c : kStates) {
    // The sheet's window owns the tile and deletes it, so nothing here does.
    auto *tile = new MetroSysIcon(&sheet.stage.window);
    tile->setIcon(Glyph(32));
    tile->setIconSize(QSize(32, 32));
    tile->setState(elemDesc_t::fromByte(quint8(c.state)));
    tile->resize(52, 52);
    sheet.add(tile, c.caption, 66);
  }
  sheet.newRow();
  // The second row varies the widget and not the state: hover and disabled use 0x29 again, and the
  // last tile changes border, roundness and size.
  auto *hover = new MetroSysIcon(&sheet.stage.window);
  hover->setIcon(Glyph(32));
  hover->setIconSize(QSize(32, 32));
  hover->setState(elemDesc_t::fromByte(0x29));
  hover->resize(52, 52);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(hover, &enter);
  sheet.add(hover, "hover");
  auto *disabled = new MetroSysIcon(&sheet.stage.window);
  disabled->setIcon(Glyph(32));
  disabled->setIconSize(QSize(32, 32));
  disabled->setState(elemDesc_t::fromByte(0x29));
  disabled->setEnabled(false);
  disabled->resize(52, 52);
  sheet.add(disabled, "disabled");
  auto *square = new MetroSysIcon(&sheet.stage.window);
  square->setIcon(Glyph(32));
  square->setIconSize(QSize(32, 32));
  square->setRoundness(0);
  square->setBorder(4);
  square->setState(elemDesc_t::fromByte(0x39));
  square->resize(40, 40);
  sheet.add(square, "border 4, square");
  sheet.stage.shoot("metrosysicon_states");
}

void MetroBattIcons() {
  Sheet sheet(QSize(880, 120));
  for (const StateCase &c : kStates) {
    // No resize here, unlike the tiles above: the battery keeps its own size, and the cell width
    // of 72 evens out the columns.
    auto *battery = new MetroBattIcon(&sheet.stage.window);
    battery->setIcon(Glyph(40));
    battery->setIconSize(QSize(40, 40));
    battery->setState(elemDesc_t::fromByte(quint8(c.state)));
    sheet.add(battery, c.caption, 72);
  }
  sheet.stage.shoot("metrobatticon_states");
}

void MetroShelters() {
  Sheet sheet(QSize(760, 330), QColor(60, 64, 72));
  // This sheet has its own table, as it shows other states than the shared one.
  const StateCase states[] = {
      {0x29, "0x29 OK ON"},         {0x31, "0x31 OK battery"},   {0x39, "0x39 OK bypass"},
      {0x11, "0x11 OK precharge"},  {0x2A, "0x2A WARNING ON"},   {0x1A, "0x1A WARNING calib."},
      {0x2C, "0x2C FAULT ON"},      {0x24, "0x24 FAULT wait"},   {0x05, "0x05 LOCK"},
      {0x01, "0x01 (default)"},     {0x00, "0x00 comm lost"},    {0x04, "0x04 unforeseen"},
  };
  int n = 0;
  for (const StateCase &c : states) {
    auto *shelter = new MetroShelter(&sheet.stage.window);
    shelter->resize(170, 40);
    shelter->setText("Cabinet A");
    shelter->setState(elemDesc_t::fromByte(quint8(c.state)));
    sheet.add(shelter, c.caption);
    // Breaks the row after the 4th, 8th and 12th cell, so the three special cases below start a
    // row of their own. Four cells of 182 end at x 738, within the width of 760.
    if (++n % 4 == 0) sheet.newRow();
  }
  auto *small = new MetroShelter(&sheet.stage.window);
  small->resize(170, 24);
  small->setText("24 high");
  small->setState(elemDesc_t::fromByte(0x29));
  sheet.add(small, "small lamp");
  auto *picture = new MetroShelter(&sheet.stage.window);
  picture->resize(170, 40);
  picture->setProperty("ImageBackground", QPixmap(":/Images/fasciasuperiore.png"));
  picture->setText("Cabinet B");
  picture->setState(elemDesc_t::fromByte(0x31));
  sheet.add(picture, "background picture");
  auto *icon = new MetroShelter(&sheet.stage.window);
  icon->resize(170, 40);
  icon->setIcon(Glyph(24));
  icon->setIconSize(QSize(24, 24));
  icon->setState(elemDesc_t::fromByte(0x39));
  sheet.add(icon, "icon, no text");
  sheet.stage.shoot("metroshelter_states");
}

void MetroTabicons() {
  Sheet sheet(QSize(560, 110));
  const StateCase states[] = {{0x29, "none (checked)"}, {0x2A, "warning"}, {0x2C, "fault"},
                              {0x2D, "lock"},           {0x28, "comm lost"}, {0x2E, "alarmSt 6"}};
  QIcon icon;
  icon.addPixmap(Swatch(QColor(167, 167, 167), "A"), QIcon::Normal, QIcon::Off);
  // The On pixmap has another colour, so the one checked tab stands out from the rest.
  icon.addPixmap(Swatch(QColor(0, 174, 240), "A"), QIcon::Normal, QIcon::On);
  bool first = true;
  for (const StateCase &c : states) {
    auto *tab = new MetroTabicon(&sheet.stage.window);
    tab->setIcon(icon);
    tab->setIconSize(QSize(46, 46));
    tab->resize(70, 64);
    tab->setState(elemDesc_t::fromByte(quint8(c.state)));
    // Only the first tab is checked, as its caption says.
    if (first) tab->setChecked(true);
    first = false;
    sheet.add(tab, c.caption, 70);
  }
  sheet.stage.shoot("metrotabicon_states");
}

void MetroLinerates() {
  Sheet sheet(QSize(330, 400));
  // One bar to a row. A row takes 44 pixels (18 for the bar, 18 for its caption, 8 between rows),
  // so the ninth ends at y 396 of 400; a further value needs a taller sheet.
  for (int value : {0, 35, 100, 101, 120, 125, 130, 150, 200}) {
    auto *bar = new MetroLinerate(&sheet.stage.window);
    bar->resize(240, 18);
    bar->setValue(value);
    sheet.add(bar, QString("value %1").arg(value));
    sheet.newRow();
  }
  sheet.stage.shoot("metrolinerate_values");
}

void MetroCirclerates() {
  Sheet sheet(QSize(640, 200));
  // Shown first: a gauge takes its size at its first resize event.
  sheet.stage.window.show();
  Settle();
  struct Case {
    const char *caption;
    std::function<void(MetroCirclerate &)> setup;
  };
  const Case cases[] = {
      {"default 35", [](MetroCirclerate &) {}},
      {"viewer: r46 %d 94",
       [](MetroCirclerate &g) {
         g.setRadius(46);
         g.setProperty("formatStr", "%d");
         g.setLabel("L1");
         g.setValue(94);
       }},
      {"120: orange", [](MetroCirclerate &g) { g.setValue(120); }},
      {"130: red", [](MetroCirclerate &g) { g.setValue(130); }},
      {"below: -10", [](MetroCirclerate &g) { g.setValue(-10); }},
      {"-50..50 from 0: -20",
       [](MetroCirclerate &g) {
         // On this range -20 lies 30 percent of the way and zero lies at the middle, so a fill
         // from zero differs clearly from one that starts at the minimum. The format "%+d" prints
         // the sign for positive values too.
         g.setMinValue(-50);
         g.setMaxValue(50);
         g.setPaintFromZero(true);
         g.setProperty("formatStr", "%+d");
         g.setValue(-20);
       }},
      {"%.1f Hz 49.9",
       [](MetroCirclerate &g) {
         g.setProperty("formatStr", "%.1f");
         g.setMaxValue(60);
         g.setValue(49.9);
       }},
      {"bad format %s",
       [](MetroCirclerate &g) {
         // Both conversions expect a pointer, not a number, so neither fits the value. The picture
         // shows what the gauge makes of such a format.
         g.setProperty("formatStr", "%s%n");
         g.setValue(35.7);
       }},
      {"numTick 1", [](MetroCirclerate &g) { g.setNumTick(1); }},
      {"half circle, 4 ticks",
       [](MetroCirclerate &g) {
         g.setArcSize(180);
         g.setMinAngle(180);
         g.setNumTick(4);
         g.setRadius(40);
         g.setValue(60);
       }},
  };
  int n = 0;
  for (const Case &c : cases) {
    auto *gauge = new MetroCirclerate(&sheet.stage.window);
    // Set up before it is shown, so the first resize event already finds the radius of the case.
    c.setup(*gauge);
    gauge->show();
    // add reads the gauge's width and height, so the pending resize has to be handled first.
    Settle();
    sheet.add(gauge, c.caption, 100);
    // Ten cases make two rows of five.
    if (++n % 5 == 0) sheet.newRow();
  }
  sheet.stage.shoot("metrocirclerate_values");
}

void MetroXbars() {
  // Eleven bars, as on the viewer's input pages.
  Sheet sheet(QSize(560, 500));
  struct Case {
    int minValue, maxValue, value;
    const char *measure;
  };
  // The cases cover values inside the range, at both ends and beyond them, ranges of no width and
  // one that starts below zero. For example, 230 on 100 to 300 lies at 65 percent, while 320 and
  // 50 fall outside.
  const Case cases[] = {
      // The text starts two pixels after the bar, which leaves room for the
      // sample "138" and the unit only: the units end in a blank, as the
      // viewer's do, so the cut falls on the blank.
      {100, 300, 230, "V "}, {100, 300, 248, "V "}, {100, 300, 300, "V "}, {100, 300, 320, "V "},
      {100, 300, 100, "V "}, {100, 300, 50, "V "},  {0, 60, 50, "Hz "},    {0, 300, 35, "A "},
      {200, 200, 200, "V "}, {200, 200, 250, "V "}, {-50, 50, 10, "C "},
  };
  for (const Case &c : cases) {
    auto *bar = new MetroXbar(&sheet.stage.window);
    bar->resize(300, 18);
    // The limits are set before the value, so the value is set against its final range.
    bar->setMinValue(c.minValue);
    bar->setMaxValue(c.maxValue);
    bar->setValue(c.value);
    bar->setMeasure(c.measure);
    sheet.add(bar, QString("range %1..%2, value %3").arg(c.minValue).arg(c.maxValue).arg(c.value));
    sheet.newRow();
  }
  sheet.stage.shoot("metroxbar_values");
}

void MetroStatusbars() {
  Stage stage(QColor(236, 238, 240), QSize(820, 62));
  MetroStatusbar band(&stage.window);
  band.setGeometry(10, 10, 300, 20);  // takes the picture's size
  stage.shoot("metrostatusbar_default");
}

}  // namespace

// Exits with 2 for a wrong call, 1 when the folder cannot be made or something failed on the way,
// and 0 otherwise.
int main(int argc, char **argv) {
  // Comes before the argument check because QApplication takes its own options, such as -platform,
  // out of argc and argv; only the output folder should then be left.
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  g_out.setPath(QString::fromLocal8Bit(argv[1]));
  // mkpath also creates missing parent folders.
  if (!g_out.exists() && !QDir().mkpath(g_out.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  // Each function builds its own stages, so none depends on another having run. A function for a
  // new widget has to be called here to get its pictures.
  TranspButtons();
  GroupBoxes();
  SlideSwitches();
  StackFrames();
  AeroButtons();
  AeroSwitches();
  AeroLinebars();
  AeroStatusbars();
  NavDrawers();
  BigSlideSwitches();
  MetroSysIcons();
  MetroBattIcons();
  MetroShelters();
  MetroTabicons();
  MetroLinerates();
  MetroCirclerates();
  MetroXbars();
  MetroStatusbars();
  return g_failures == 0 ? 0 : 1;
}

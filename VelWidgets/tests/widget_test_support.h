#ifndef VELWIDGETS_TESTS_WIDGET_TEST_SUPPORT_H
#define VELWIDGETS_TESTS_WIDGET_TEST_SUPPORT_H

// Small helpers shared by the widget tests: stderr capture, a stage window,
// colour comparison and pixel sampling, solid pictures, synthetic events, a
// widget that counts its paints, and the library's error line.

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPair>
#include <QPixmap>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

// Redirects standard error (file descriptor 2) into a temporary file for the
// lifetime of the object; take() restores it and returns what was written.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = dup(2);
    if (file_ && saved_ >= 0) dup2(fileno(file_), 2);
  }
  ~StderrCapture() { restore(); }

  QString take() {
    restore();
    QString text;
    if (file_) {
      std::rewind(file_);
      char buffer[4096];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text += QString::fromLocal8Bit(buffer, int(n));
      std::fclose(file_);
      file_ = nullptr;
    }
    return text;
  }

 private:
  void restore() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
  }
  std::FILE *file_ = nullptr;
  int saved_ = -1;
};

// A shown top-level window with a solid background; the widgets under test are
// its children, as in the programs' forms.
class Stage : public QWidget {
 public:
  explicit Stage(const QColor &background = QColor(10, 200, 10), QSize size = QSize(320, 240)) {
    resize(size);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);
  }
};

inline bool SameColour(QColor a, QColor b, int tolerance = 2) {
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

inline QString Describe(QColor c) {
  return QString("(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

inline QColor PixelOf(QWidget *w, QPoint p) { return w->grab().toImage().pixelColor(p); }

// First and last column of `area` holding a pixel within `tolerance` of
// `colour`; -1 for both when there is none.
inline QPair<int, int> InkColumns(const QImage &image, const QRect &area, const QColor &colour, int tolerance) {
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (SameColour(image.pixelColor(x, y), colour, tolerance)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

inline bool HasInk(const QImage &image, const QRect &area, const QColor &colour, int tolerance) {
  return InkColumns(image, area, colour, tolerance).first >= 0;
}

inline QPixmap Solid(const QColor &c, QSize size) {
  QPixmap pm(size);
  pm.fill(c);
  return pm;
}
inline QPixmap Solid(const QColor &c, int side) { return Solid(c, QSize(side, side)); }

// Delivers posted events (update requests of the setters), then paints.
inline void Repaint(QWidget &stage) {
  QCoreApplication::processEvents();
  stage.grab();
}

// The widget alone on a transparent image (no parent background).
inline QImage RenderAlone(QWidget &widget) {
  QCoreApplication::processEvents();
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

inline void Send(QWidget *w, QEvent::Type type) {
  QEvent e(type);
  QApplication::sendEvent(w, &e);
}

inline void SendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, pos, w->mapToGlobal(pos), changed, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Records the presses that reach it (those its children ignore).
class PressParent : public Stage {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Counts the paint events that reach a widget class.
template <class W>
class Counted : public W {
 public:
  using W::W;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent *e) override {
    ++paints;
    W::paintEvent(e);
  }
};

// Delivers posted events (update requests of the setters), then renders.
inline QImage Render(QWidget &stage) {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return stage.grab().toImage();
}

inline bool ShowStage(QWidget &stage) {
  stage.show();
  const bool exposed = QTest::qWaitForWindowExposed(&stage);
  QCoreApplication::processEvents();
  return exposed;
}

// Paints of `widget` while the event loop runs idle for `ms` milliseconds,
// counted once the paints of showing it have settled (no paint for 100 ms; a
// widget that never settles is counted anyway and fails the check).
template <class W>
int IdlePaints(Counted<W> &widget, int ms) {
  for (int tries = 0; tries < 20; ++tries) {
    const int before = widget.paints;
    QTest::qWait(100);
    if (widget.paints == before) break;
  }
  widget.paints = 0;
  QTest::qWait(ms);
  return widget.paints;
}

// One error line of the library, from `file` and `function`, with `message`.
inline bool IsErrorLine(const QString &line, const QString &file, const QString &function,
                        const QString &message) {
  const QRegularExpression re("^\\[\\d\\d:\\d\\d:\\d\\d\\]\\.\\./VelWidgets/" + QRegularExpression::escape(file) +
                              " Err \\(" + QRegularExpression::escape(function) + "\\): " +
                              QRegularExpression::escape(message) + "$");
  return re.match(line).hasMatch();
}

#define COMPARE_COLOUR(actual, expected)                                                       \
  QVERIFY2(SameColour((actual), (expected)),                                                    \
           qPrintable(QString("colour %1, expected %2").arg(Describe(actual), Describe(expected))))

#endif  // VELWIDGETS_TESTS_WIDGET_TEST_SUPPORT_H

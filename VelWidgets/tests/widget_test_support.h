#ifndef VELWIDGETS_TESTS_WIDGET_TEST_SUPPORT_H
#define VELWIDGETS_TESTS_WIDGET_TEST_SUPPORT_H

// Small helpers shared by the widget tests.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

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

inline void SendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, pos, w->mapToGlobal(pos), changed, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

#define COMPARE_COLOUR(actual, expected)                                                       \
  QVERIFY2(SameColour((actual), (expected)),                                                    \
           qPrintable(QString("colour %1, expected %2").arg(Describe(actual), Describe(expected))))

#endif  // VELWIDGETS_TESTS_WIDGET_TEST_SUPPORT_H

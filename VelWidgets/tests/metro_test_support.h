#ifndef VELWIDGETS_TESTS_METRO_TEST_SUPPORT_H
#define VELWIDGETS_TESTS_METRO_TEST_SUPPORT_H

// Helpers of the Metro widget tests: a widget that counts its paints, and the
// repaint of a stage with the events the widgets post to themselves.

#include "widget_test_support.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QtTest>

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

#endif  // VELWIDGETS_TESTS_METRO_TEST_SUPPORT_H

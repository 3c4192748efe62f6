/*
 * Builds a form, brings it into the state asked for on the command line and saves a picture of it
 * as PNG. Options are collected first and applied after the form is shown, the page before the
 * moves. No QApplication is created here, so one must exist by the time setup.build makes widgets.
 */
#include "form_preview.h"

#include <QApplication>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolBox>
#include <QWidget>

#include <cstdio>

namespace formkit {

// Climbs from the page to the top window and switches each stack or tool box on the way, so a page
// nested in other pages becomes visible too.
void ShowPage(QWidget *page) {
  for (QWidget *w = page; w && w->parentWidget(); w = w->parentWidget()) {
    QWidget *up = w->parentWidget();
    if (auto *stack = qobject_cast<QStackedWidget *>(up)) {
      stack->setCurrentWidget(w);
    } else {
      // A tool box page sits inside the tool box's scroll area.
      for (QWidget *box = up; box; box = box->parentWidget()) {
        if (auto *tb = qobject_cast<QToolBox *>(box)) {
          // indexOf is -1 for the levels between a page and its tool box, so only the page itself
          // switches the box.
          if (tb->indexOf(w) >= 0) tb->setCurrentWidget(w);
          break;
        }
      }
    }
  }
}

namespace {

// "panel=10,20" moves the child named panel to x 10, y 20 in its parent's coordinates.
bool Move(QWidget *root, const QString &spec) {
  const QString name = spec.section('=', 0, 0);
  const QStringList xy = spec.section('=', 1).split(',');
  QWidget *w = root->findChild<QWidget *>(name);
  if (!w || xy.size() != 2) {
    std::fprintf(stderr, "form_preview: cannot move '%s'\n", qPrintable(spec));
    return false;
  }
  w->move(xy[0].toInt(), xy[1].toInt());
  return true;
}

}  // namespace

int FormPreviewMain(int argc, char **argv, const PreviewSetup &setup) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUT.png [--page NAME] [--drawer open|closed] [--move NAME=x,y]...\n", argv[0]);
    return 2;
  }
  QWidget *root = setup.build();
  QStringList moves;
  QString page;
  // Takes options in pairs and stops before a lone last argument, which the parity check below
  // reports: with argc 3 the loop does not run and (3 - 2) % 2 is 1.
  for (int i = 2; i + 1 < argc; i += 2) {
    const QString opt = argv[i], value = QString::fromLocal8Bit(argv[i + 1]);
    if (opt == "--page") page = value;
    else if (opt == "--drawer" && value == "open") {
      // Only the drawers this form has (a page may not be built yet).
      for (const QString &m : setup.drawerOpenMoves)
        if (root->findChild<QWidget *>(m.section('=', 0, 0))) moves << m;
    }
    else if (opt == "--drawer" && value == "closed") continue;
    else if (opt == "--move") moves << value;
    else {
      std::fprintf(stderr, "form_preview: unknown option %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
  }
  if ((argc - 2) % 2 != 0) {
    std::fprintf(stderr, "form_preview: option without value\n");
    return 2;
  }
  // Showing the form and handling events lets its layouts place the widgets first; a move made
  // earlier could be overwritten.
  root->show();
  QApplication::processEvents();
  if (!page.isEmpty()) {
    QWidget *p = root->findChild<QWidget *>(page);
    if (!p) {
      std::fprintf(stderr, "form_preview: no page '%s'\n", qPrintable(page));
      return 1;
    }
    ShowPage(p);
  }
  // Moves run in command-line order, so a later one for the same widget wins.
  for (const QString &m : moves)
    if (!Move(root, m)) return 1;
  // Lets the page change and the moves take effect before the form is grabbed.
  QApplication::processEvents();
  if (!root->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "form_preview: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace formkit

// The frame of a program's form_preview tool: builds the program's window
// offscreen, shows a chosen page and saves a PNG.
//
//   form_preview OUT.png [--page NAME] [--drawer open|closed] [--move NAME=x,y]...
//
// --page turns every stack and tool box on the way to NAME to it; --drawer
// applies the program's moves for an open drawer (closed is the form's own
// state); --move places any widget.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace formkit {

struct PreviewSetup {
  std::function<QWidget *()> build;  // the window in its starting state (owned by the caller's parent or leaked)
  QStringList drawerOpenMoves;       // "NAME=x,y" applied by --drawer open
};

int FormPreviewMain(int argc, char **argv, const PreviewSetup &setup);

// Makes every stack and tool box above `page` show the branch that holds it.
void ShowPage(QWidget *page);

}  // namespace formkit

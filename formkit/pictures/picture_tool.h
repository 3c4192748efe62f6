// The frame of a program's picture tool: the program lists its pictures
// (resource path, size, drawing) and calls PictureToolMain, which either
// writes them all as files or checks that the committed files are still its
// output:
//
//   tool OUTDIR          draw every picture into OUTDIR/<path without ":/">
//   tool --check DIR     compare the files in DIR with fresh drawings
//                        (exit 1 and one line per picture that differs)
//
// Pictures are drawn from shapes only, so the output does not depend on the
// fonts of the machine. A name ending in ".jpg" is written as JPEG (quality 90)
// and compared after the same encoding.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace formkit {

struct Picture {
  QString path;  // resource path, e.g. ":/images/merilon/refresh.png"
  int width;
  int height;
  std::function<void(QPainter &)> draw;  // on a transparent, antialiased canvas
};

// The picture as the tool writes it (after a JPEG round trip for ".jpg").
QImage RenderPicture(const Picture &picture);

int PictureToolMain(int argc, char **argv, const std::vector<Picture> &pictures);

// The same as a program's whole main: an offscreen application with the form
// fonts registered (for pictures that draw text outlines), then the list.
int PictureToolMain(int argc, char **argv, std::vector<Picture> (*pictures)());

}  // namespace formkit

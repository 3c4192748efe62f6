/*
 * Draws a list of pictures in memory, encodes each one, and either writes the bytes below a
 * directory or compares them with the files there. Writing, checking and RenderPicture all go
 * through Encode, so JPEG losses are the same in each. The exit code is 0 when every picture
 * passed, 1 for failures and 2 for wrong usage.
 */
#include "picture_tool.h"

#include "form_fonts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>
#include <set>

namespace formkit {

namespace {

bool IsJpeg(const QString &path) { return path.endsWith(".jpg", Qt::CaseInsensitive); }

// ":/images/a.png" becomes images/a.png below dir.
QString FilePath(const QDir &dir, const QString &resource) {
  return dir.filePath(resource.startsWith(":/") ? resource.mid(2) : resource);
}

// Converting both to one format keeps a mere difference in pixel storage from counting as a
// difference in the picture.
bool Same(QImage a, QImage b) {
  if (a.size() != b.size()) return false;
  return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

namespace {

// The file's bytes: PNG, or JPEG at quality 90 for a ".jpg" name.
QByteArray Encode(const Picture &picture) {
  QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is converted and saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture.draw(painter);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG has no alpha channel, so this branch converts to a format without one.
  if (IsJpeg(picture.path)) image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90);
  else image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
  return bytes;
}

}  // namespace

QImage RenderPicture(const Picture &picture) { return QImage::fromData(Encode(picture)); }

int PictureToolMain(int argc, char **argv, const std::vector<Picture> &pictures) {
  const bool check = argc == 3 && QString(argv[1]) == "--check";
  if (!(argc == 2 && argv[1][0] != '-') && !check) {
    std::fprintf(stderr, "usage: %s OUTDIR | --check DIR\n", argv[0]);
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[check ? 2 : 1]));
  int failures = 0;
  std::set<QString> seen;
  for (const Picture &pic : pictures) {
    // Two entries with one path would write the same file; the second counts as a failure in both
    // modes.
    if (!seen.insert(pic.path).second) {
      std::fprintf(stderr, "%s: drawn twice\n", qPrintable(pic.path));
      ++failures;
      continue;
    }
    const QByteArray bytes = Encode(pic);
    const QString path = FilePath(dir, pic.path);
    // A missing file loads as an empty image, whose size does not match the drawing, and so is
    // reported as different.
    if (check) {
      // Compared as pictures: the PNG compression may differ between builds.
      if (!Same(QImage(path), QImage::fromData(bytes))) {
        std::fprintf(stderr, "%s: differs from the drawing tool's output\n", qPrintable(path));
        ++failures;
      }
      continue;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Empty bytes are tested before the open, which would truncate an existing file. The flush
    // brings out write errors that buffering had held back.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      ++failures;
    }
  }
  if (!check) std::printf("%d pictures written to %s\n", int(pictures.size()) - failures, qPrintable(dir.path()));
  return failures == 0 ? 0 : 1;
}

int PictureToolMain(int argc, char **argv, std::vector<Picture> (*pictures)()) {
  // Must come before the application object, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (!RegisterFormFonts()) {
    std::fprintf(stderr, "the Ubuntu font is missing from the resources\n");
    return 1;
  }
  // The list is made only now, so code building it can already use the application and the fonts.
  return PictureToolMain(argc, argv, pictures());
}

}  // namespace formkit

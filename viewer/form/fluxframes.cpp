/*
 * Draws the flow segments behind a device page from tables of polylines, one table for each frame
 * class. The macro gives the four classes the same members: setFluxColors stores changed colours
 * and calls updateFlux, and the next paintEvent has Render build an image if segments.diagram is
 * null, then copies it to the frame. Each table row picks its colour by index, so a table and its
 * class's colour array must agree.
 */
#include "fluxframes.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace {

// One polyline of a diagram: the segment colour it takes and its points.
struct FluxPath {
  // Index into FluxSegments::colour, not the row's place in the table, so rows can stand in any
  // order.
  int colour;
  // Must hold at least one point, because Render starts the line at points.front().
  std::vector<QPoint> points;
};

// Coordinates are pixels from the frame's top left corner and mark the middle of the stroke. With
// the 60-pixel pen the first row covers x 16 to 104 and y 172 to 232.
const std::vector<FluxPath> kOnLinePaths = {
    {0, {{16, 202}, {104, 202}}},
    {1, {{208, 202}, {346, 202}}},
    {2, {{450, 202}, {588, 202}}},
    {6, {{692, 202}, {780, 202}}},
    {5, {{398, 254}, {398, 290}}},
    {3, {{16, 62}, {346, 62}}},
    {4, {{450, 62}, {519, 62}, {519, 202}, {588, 202}}},
};

// Colours 2 and 3 make a second way below the line of colour 1: down at x 156 to y 202, across
// with a gap from x 346 to 450, and up again at x 640.
const std::vector<FluxPath> kOffLinePaths = {
    {0, {{16, 106}, {104, 106}}},
    {1, {{208, 106}, {588, 106}}},
    {2, {{156, 158}, {156, 202}, {346, 202}}},
    {3, {{450, 202}, {640, 202}, {640, 158}}},
    {5, {{692, 106}, {780, 106}}},
    {4, {{398, 254}, {398, 290}}},
};

// Rows may overlap, and the later one is painted on top: 10 and 11 share the stretch from (348,
// 251) to (458, 251), so an opaque 11 hides 10 there.
const std::vector<FluxPath> kStsPaths = {
    {0, {{16, 95}, {50, 95}}},
    {1, {{16, 407}, {50, 407}}},
    {2, {{154, 95}, {235, 95}}},
    {3, {{154, 407}, {235, 407}}},
    {4, {{154, 95}, {184, 95}, {184, 36}, {363, 36}}},
    {5, {{154, 407}, {184, 407}, {184, 466}, {363, 466}}},
    {6, {{403, 36}, {584, 36}, {584, 214}}},
    {7, {{403, 466}, {584, 466}, {584, 288}}},
    {8, {{275, 95}, {348, 95}, {348, 137}}},
    {9, {{275, 407}, {348, 407}, {348, 365}}},
    {10, {{348, 226}, {348, 251}, {458, 251}}},
    {11, {{348, 276}, {348, 251}, {458, 251}}},
    {12, {{483, 251}, {593, 251}}},
    {13, {{638, 251}, {672, 251}}},
};

std::vector<FluxPath> KzdPaths() {
  std::vector<FluxPath> paths = {{0, {{400, 2}, {400, 24}}}, {1, {{400, 128}, {400, 150}}}};
  const int x[8] = {64, 160, 256, 352, 448, 544, 640, 736};
  // The eight branches share the stretch from y 254 to 291, so the last visible one sets its
  // colour. For k = 3 the row takes colour 5 and ends at x 352.
  for (int k = 0; k < 8; ++k) paths.push_back({2 + k, {{400, 254}, {400, 291}, {x[k], 291}, {x[k], 325}}});
  // These rows use colours 10 to 17, which completes the 18 that KZDFlux holds.
  for (int k = 0; k < 8; ++k) paths.push_back({10 + k, {{x[k], 405}, {x[k], 427}}});
  return paths;
}
const std::vector<FluxPath> kKzdPaths = KzdPaths();

bool DropsDiagram(QEvent::Type type) {
  return type == QEvent::ChildRemoved || type == QEvent::PolishRequest || type == QEvent::UpdateRequest ||
         type == QEvent::EnabledChange;
}

bool IsNothing(const QColor &c) { return c.isValid() && c.rgba() == 0u; }

// A new image of the widget's size, cleared, with every segment that is not
// the "nothing drawn" colour painted in table order.
template <size_t N>
QImage *Render(const QWidget *w, const std::array<QColor, N> &colours, const std::vector<FluxPath> &paths,
               int penWidth) {
  // The caller takes ownership of the image, whose pixels are uninitialised at this point.
  QImage *image = new QImage(w->size(), QImage::Format_ARGB32);
  QPainter p(image);
  p.setRenderHint(QPainter::Antialiasing);
  // Source mode replaces the pixels outright. Under SourceOver a fully transparent fill would
  // change nothing and leave the uninitialised contents visible.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(image->rect(), QColor(255, 255, 255, 0));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setBrush(Qt::NoBrush);
  for (const FluxPath &path : paths) {
    // An index outside the colour array drops the row instead of reading past the array.
    if (path.colour < 0 || static_cast<size_t>(path.colour) >= N) continue;
    const QColor &c = colours[static_cast<size_t>(path.colour)];
    if (IsNothing(c)) continue;
    QPainterPath line(path.points.front());
    for (size_t i = 1; i < path.points.size(); ++i) line.lineTo(path.points[i]);
    // Flat caps stop the stroke exactly at its end points, which keeps the gaps between segments
    // open; square caps would add half the pen width at each end.
    p.setPen(QPen(c, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(line);
  }
  return image;
}

template <size_t N>
bool SameColours(const std::array<QColor, N> &a, const std::array<QColor, N> &b) {
  // Validity is compared as well as the value, since a default-constructed QColor reports the same
  // rgba as opaque black.
  for (size_t i = 0; i < N; ++i)
    if (a[i].isValid() != b[i].isValid() || a[i].rgba() != b[i].rgba()) return false;
  return true;
}

}  // namespace

// The same members for every diagram; only the table and the pen differ.
#define KV_FLUX_DEFINE(Class, Paths, Pen)                                               \
  Class::Class(QWidget *parent) : QFrame(parent), MetroStyle(this) {                    \
    repaintSchedule(&segments.diagram);                                                 \
    update();                                                                           \
  }                                                                                     \
  Class::~Class() { repaintSchedule(&segments.diagram); }                               \
  void Class::updateFlux() {                                                            \
    repaintSchedule(&segments.diagram);                                                 \
    update();                                                                           \
  }                                                                                     \
  bool Class::setFluxColors(const std::array<QColor, decltype(segments)::kCount> &c) {  \
    if (SameColours(c, segments.colour)) return false;                                  \
    segments.colour = c;                                                                \
    updateFlux();                                                                       \
    return true;                                                                        \
  }                                                                                     \
  bool Class::event(QEvent *e) {                                                        \
    if (DropsDiagram(e->type())) updateFlux();                                          \
    return QFrame::event(e);                                                            \
  }                                                                                     \
  void Class::paintEvent(QPaintEvent *e) {                                              \
    QFrame::paintEvent(e);                                                              \
    if (needRepaint || !segments.diagram) {                                             \
      if (!segments.diagram) segments.diagram = Render(this, segments.colour, Paths, Pen); \
      needRepaint = false;                                                              \
    }                                                                                   \
    QPainter p(this);                                                                   \
    p.drawImage(0, 0, *segments.diagram);                                               \
  }

// The last argument is the pen width in pixels. In paintEvent the QFrame part is drawn first, so
// the diagram lies over the frame's own drawing and below its child widgets.
KV_FLUX_DEFINE(StandardFluxOnLine, kOnLinePaths, 60)
KV_FLUX_DEFINE(StandardFluxOffLine, kOffLinePaths, 60)
KV_FLUX_DEFINE(STSFlux, kStsPaths, 30)
KV_FLUX_DEFINE(KZDFlux, kKzdPaths, 30)

// The flow diagrams as a person sees them: a pixel in the middle of a
// segment shows the segment's colour, a "nothing" segment shows through, and
// a colour change is drawn on the next paint (a diagram that kept its first
// image would still show the old colour).
#include "fluxframes.h"

#include <QApplication>
#include <QEvent>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QColor kNothing(0, 0, 0, 0);
const QColor kRed(238, 28, 37);
const QColor kBlue(0, 174, 240);

template <class W>
QRgb PixelAfterPaint(W &w, QPoint at) {
  return w.grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(at);
}

template <class W, int N>
void ExpectSegmentDrawn(int segment, QPoint middle, QPoint outside) {
  QWidget parent;
  parent.resize(800, 500);
  W w(&parent);
  w.setGeometry(0, 0, 800, 500);
  const QRgb background = PixelAfterPaint(w, middle);
  EXPECT_EQ(PixelAfterPaint(w, outside), background);

  std::array<QColor, N> colours;
  colours.fill(kNothing);
  colours[static_cast<size_t>(segment)] = kRed;
  EXPECT_TRUE(w.setFluxColors(colours));
  EXPECT_EQ(PixelAfterPaint(w, middle), kRed.rgb()) << W::staticMetaObject.className() << " segment " << segment;
  EXPECT_EQ(PixelAfterPaint(w, outside), background);

  // VIEWER_PNG_DIR=dir keeps a picture of each diagram to look at.
  if (qEnvironmentVariableIsSet("VIEWER_PNG_DIR"))
    w.grab().save(qEnvironmentVariable("VIEWER_PNG_DIR") + "/" + W::staticMetaObject.className() + ".png");

  colours[static_cast<size_t>(segment)] = kBlue;
  EXPECT_TRUE(w.setFluxColors(colours));
  EXPECT_FALSE(w.setFluxColors(colours));  // the same colours again change nothing
  EXPECT_EQ(PixelAfterPaint(w, middle), kBlue.rgb()) << W::staticMetaObject.className() << " segment " << segment;

  colours[static_cast<size_t>(segment)] = kNothing;
  w.setFluxColors(colours);
  EXPECT_EQ(PixelAfterPaint(w, middle), background);
}

TEST(FluxFrames, SegmentsShowTheirColourAndFollowChanges) {
  // One segment per diagram, including a bent one, read in its middle.
  ExpectSegmentDrawn<StandardFluxOnLine, 7>(0, {60, 202}, {60, 120});
  ExpectSegmentDrawn<StandardFluxOnLine, 7>(4, {519, 130}, {480, 130});
  ExpectSegmentDrawn<StandardFluxOnLine, 7>(5, {398, 272}, {300, 272});
  ExpectSegmentDrawn<StandardFluxOffLine, 6>(2, {156, 180}, {100, 180});
  ExpectSegmentDrawn<StandardFluxOffLine, 6>(4, {398, 272}, {300, 272});
  ExpectSegmentDrawn<STSFlux, 14>(6, {584, 120}, {620, 120});
  ExpectSegmentDrawn<STSFlux, 14>(13, {655, 251}, {655, 200});
  ExpectSegmentDrawn<KZDFlux, 18>(9, {736, 310}, {700, 310});
  ExpectSegmentDrawn<KZDFlux, 18>(17, {736, 416}, {700, 416});
}

TEST(FluxFrames, ImageIsKeptUntilDropped) {
  StandardFluxOnLine w;
  w.resize(800, 500);
  w.grab();
  QImage *first = w.segments.diagram;
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(w.getNeedRepaint());

  // An unlisted event keeps the image; assigning colours directly does too
  // until updateFlux() asks for a new one.
  QEvent move(QEvent::Move);
  QApplication::sendEvent(&w, &move);
  w.segments.colour[0] = kRed;
  w.grab();
  EXPECT_EQ(w.segments.diagram, first);
  EXPECT_NE(w.grab().toImage().pixel(60, 202), kRed.rgb());
  w.updateFlux();
  EXPECT_EQ(w.segments.diagram, nullptr);
  EXPECT_EQ(w.grab().toImage().pixel(60, 202), kRed.rgb());

  // An enabled change drops it.
  w.grab();
  w.setEnabled(false);
  EXPECT_EQ(w.segments.diagram, nullptr);
}

TEST(FluxFrames, NewDiagramIsFullyTransparent) {
  KZDFlux w;
  w.resize(800, 500);
  w.grab();
  ASSERT_NE(w.segments.diagram, nullptr);
  const QImage &img = *w.segments.diagram;
  for (int y = 0; y < img.height(); y += 7)
    for (int x = 0; x < img.width(); x += 7) ASSERT_EQ(qAlpha(img.pixel(x, y)), 0) << x << "," << y;
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

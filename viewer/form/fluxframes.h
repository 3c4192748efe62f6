// The viewer's flow diagrams: frames (QFrame first, MetroStyle second) that
// hold a device page's widgets and, behind them, the coloured flow segments
// between input, bypass, battery and output. Every segment starts fully
// transparent so nothing is drawn until the page logic sets the colours.
// The diagram is rendered once into a cached image and rendered again only
// after the image is dropped: by updateFlux(), by setFluxColors() with
// different colours, or by a child removal, polish, update request or
// enabled change of the frame.
#pragma once

#include "metroStyle.h"

#include <QColor>
#include <QFrame>

#include <array>

class QImage;

// The segment colours and the cached diagram of one flow diagram.
template <int N>
struct FluxSegments {
  static constexpr int kCount = N;
  std::array<QColor, N> colour;
  QImage *diagram = nullptr;  // built at the first paint, dropped on a change
  FluxSegments() { colour.fill(QColor(0, 0, 0, 0)); }
};

// The members every flow diagram has; N segments, drawn with the class's
// own table of polylines.
#define KV_FLUX_MEMBERS(Class, N)                                  \
 public:                                                           \
  explicit Class(QWidget *parent = nullptr);                       \
  ~Class() override;                                               \
  FluxSegments<N> segments;                                        \
  /* Drops the image and asks for a repaint. */                    \
  void updateFlux();                                               \
  /* Assigns the colours; a change renders the diagram again. */   \
  bool setFluxColors(const std::array<QColor, N> &colours);        \
                                                                   \
 protected:                                                        \
  bool event(QEvent *e) override;                                  \
  void paintEvent(QPaintEvent *e) override;

// Single UPS, on-line topology (7 segments).
class StandardFluxOnLine : public QFrame, public MetroStyle {
  Q_OBJECT
  KV_FLUX_MEMBERS(StandardFluxOnLine, 7)
};

// Single UPS, off-line topology (6 segments).
class StandardFluxOffLine : public QFrame, public MetroStyle {
  Q_OBJECT
  KV_FLUX_MEMBERS(StandardFluxOffLine, 6)
};

// Static transfer switch (14 segments).
class STSFlux : public QFrame, public MetroStyle {
  Q_OBJECT
  KV_FLUX_MEMBERS(STSFlux, 14)
};

// Multi-module device (18 segments).
class KZDFlux : public QFrame, public MetroStyle {
  Q_OBJECT
  KV_FLUX_MEMBERS(KZDFlux, 18)
};

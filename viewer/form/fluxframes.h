// The viewer's flow diagrams: frames (QFrame first, MetroStyle second) that
// hold a device page's widgets and, behind them, the coloured flow segments
// between input, bypass, battery and output. Every segment starts fully
// transparent so nothing is drawn until the page logic sets the colours; the
// drawing itself (from the cached diagram image) belongs to the device pages.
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

// Single UPS, on-line topology (7 segments).
class StandardFluxOnLine : public QFrame, public MetroStyle {
  Q_OBJECT
 public:
  explicit StandardFluxOnLine(QWidget *parent = nullptr);
  ~StandardFluxOnLine() override;
  FluxSegments<7> segments;
};

// Single UPS, off-line topology (6 segments).
class StandardFluxOffLine : public QFrame, public MetroStyle {
  Q_OBJECT
 public:
  explicit StandardFluxOffLine(QWidget *parent = nullptr);
  ~StandardFluxOffLine() override;
  FluxSegments<6> segments;
};

// Static transfer switch (14 segments).
class STSFlux : public QFrame, public MetroStyle {
  Q_OBJECT
 public:
  explicit STSFlux(QWidget *parent = nullptr);
  ~STSFlux() override;
  FluxSegments<14> segments;
};

// Multi-module device (18 segments).
class KZDFlux : public QFrame, public MetroStyle {
  Q_OBJECT
 public:
  explicit KZDFlux(QWidget *parent = nullptr);
  ~KZDFlux() override;
  FluxSegments<18> segments;
};

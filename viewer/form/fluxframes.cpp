#include "fluxframes.h"

#include <QImage>

StandardFluxOnLine::StandardFluxOnLine(QWidget *parent) : QFrame(parent), MetroStyle(this) {}
StandardFluxOnLine::~StandardFluxOnLine() { repaintSchedule(&segments.diagram); }

StandardFluxOffLine::StandardFluxOffLine(QWidget *parent) : QFrame(parent), MetroStyle(this) {}
StandardFluxOffLine::~StandardFluxOffLine() { repaintSchedule(&segments.diagram); }

STSFlux::STSFlux(QWidget *parent) : QFrame(parent), MetroStyle(this) {}
STSFlux::~STSFlux() { repaintSchedule(&segments.diagram); }

KZDFlux::KZDFlux(QWidget *parent) : QFrame(parent), MetroStyle(this) {}
KZDFlux::~KZDFlux() { repaintSchedule(&segments.diagram); }

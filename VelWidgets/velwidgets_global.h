#ifndef VELWIDGETS_GLOBAL_H
#define VELWIDGETS_GLOBAL_H

#include <QtCore/qglobal.h>

// The library is built with hidden visibility; only classes marked with this
// macro are part of its interface.
#if defined(VELWIDGETS_LIBRARY)
#define VELWIDGETS_EXPORT Q_DECL_EXPORT
#else
#define VELWIDGETS_EXPORT Q_DECL_IMPORT
#endif

#endif  // VELWIDGETS_GLOBAL_H

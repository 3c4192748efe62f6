#ifndef VELWIDGETS_ERRORLINE_H
#define VELWIDGETS_ERRORLINE_H

// The one diagnostic of the library: a line on standard error of the form
// "[hh:mm:ss]<source file> Err (<function>): <message>", then a flush.
// Internal to the library (not exported).

namespace velwidgets {

void ErrorLine(const char *file, const char *function, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace velwidgets

// The build maps the source folder to "../VelWidgets/", so __FILE__ names the
// reporting file the same way on every machine.
#define VEL_ERROR_LINE(...) ::velwidgets::ErrorLine(__FILE__, __func__, __VA_ARGS__)

#endif  // VELWIDGETS_ERRORLINE_H

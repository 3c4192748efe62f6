// The viewer's network trace: a text at a given minimum network trace level.
#pragma once

void ViewerNetTrace(int minLevel, const char* format, ...) __attribute__((format(printf, 2, 3)));

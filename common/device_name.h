// How much of a device name the suite keeps. The configuration's Name field
// is wider, but the daemon's slot in the shared segment holds 20 bytes, and
// the viewer, the logs, the pages and the mails show the name from there; the
// editors keep a typed name to that and say so.
#pragma once
#include <cstddef>

constexpr size_t kDeviceNameKept = 20;

// The bytes of a typed UTF-8 name the editors store: all of it, or its first
// kDeviceNameKept bytes cut back to a whole character.
size_t DeviceNameKeptLength(const char* text, size_t length);

// Stores a typed name into a configuration Name field of width bytes: what
// DeviceNameKeptLength keeps (and never more than width - 1), NUL after it.
void StoreDeviceName(char* field, size_t width, const char* text, size_t length);

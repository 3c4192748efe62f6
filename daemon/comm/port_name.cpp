/*
 * Sorts the configured port text into a device path, the adapter or nothing usable, testing the
 * special words before treating what is left as a path. "AUTO" runs the same lookup a second time
 * on the Port of a device from INI.
 */
#include "port_name.h"

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "core/build_switches.h"
#include "ini/ini_image.h"
#include "prog_dir.h"

namespace {

constexpr int kComPorts = 8;

// Only the low byte of Connection selects the kind, so 0x0101 counts as 1; a slot with an empty
// Name is skipped.
bool IsLocalLine(const UpsConfig& u) {
  unsigned kind = u.Connection & 0xFFu;
  return FieldLength(u.Name, sizeof u.Name) != 0 && (kind == 0 || kind == 1);
}

int ResolveOnce(const char* name, char* out, size_t outSize, bool allowAuto) {
  if (out == nullptr || outSize == 0) return kPortNone;
  out[0] = '\0';
  if (name == nullptr || name[0] == '\0') return kPortNone;
#if KV_WITH_USB
  if (strcmp(name, "USB") == 0) return kPortAdapter;
#else
  // The adapter's name, in a build without the adapter: no file of the program directory.
  if (strcmp(name, "USB") == 0) return kPortNone;
#endif
  if (strcmp(name, "AUTO") == 0) {
    // The nested call below passes false, so a device whose own Port is "AUTO" ends here instead
    // of recursing without end.
    if (!allowAuto) return kPortNone;
    for (const UpsConfig& u : INI.Ups) {
      if (!IsLocalLine(u)) continue;
      char port[sizeof u.Port + 1];
      FIELD_TO_STRING(u.Port, port);
      // The first local device decides alone: if its port is unusable, later ones are not tried.
      return ResolveOnce(port, out, outSize, false);
    }
    return kPortNone;
  }
  // "COM3" gives '3' - '1' = 2, hence /dev/ttyS2; "COM9" and "COM10" fail this test and are taken
  // as paths.
  if (strncmp(name, "COM", 3) == 0 && name[3] >= '1' && name[3] <= '0' + kComPorts && name[4] == '\0') {
    int n = snprintf(out, outSize, "/dev/ttyS%d", name[3] - '1');
    if (n < 0 || static_cast<size_t>(n) >= outSize) {
      out[0] = '\0';
      return kPortNone;
    }
    return kPortPath;
  }
  return ConfiguredPath(out, outSize, name) == 0 ? kPortPath : kPortNone;  // never a cut path
}

}  // namespace

int ResolvePortName(const char* configured, char* out, size_t outSize) {
  return ResolveOnce(configured, out, outSize, true);
}

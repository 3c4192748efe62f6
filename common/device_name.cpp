/*
 * Cuts a name at a whole character, first to the slot's size, then to the field's width less one.
 * The field is zeroed before the copy, so text must not point into it.
 */
#include "device_name.h"

#include <cstring>

#include "bounded_text.h"
#include "shm/shm_layout.h"

static_assert(kDeviceNameKept == sizeof(SMDevice::Name), "the editors keep what the slot holds");

size_t DeviceNameKeptLength(const char* text, size_t length) {
  if (text == nullptr) return 0;
  return length > kDeviceNameKept ? Utf8WholeLength(text, kDeviceNameKept) : length;
}

void StoreDeviceName(char* field, size_t width, const char* text, size_t length) {
  if (field == nullptr || width == 0) return;
  size_t n = DeviceNameKeptLength(text, length);
  if (n > width - 1) n = Utf8WholeLength(text, width - 1);
  memset(field, 0, width);
  if (n > 0) memcpy(field, text, n);
}

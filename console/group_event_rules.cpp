#include "group_event_rules.h"

#include <cstdio>
#include <cstring>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "screen.h"

namespace {

constexpr int kConditionSlots = 6;
constexpr int kDeviceEventText = 78;  // type t is named by text t + 78
constexpr int kUnknownText = 278;

bool QuantityValid(uint16_t type, uint16_t quantity) {
  if (type == kTypeRedundancyLost || type == kTypeRedundancyKept) return quantity <= kMaxCount;
  return quantity <= kQuantityAll;
}

// Ends a text at its field: a text without terminator loses its last byte,
// and the bytes after the end are cleared.
void CutText(char* field, size_t width) {
  size_t len = FieldLength(field, width);
  if (len == width) len = width - 1;
  memset(field + len, 0, width - len);
}

bool AllZero(const GroupEventRecord& r) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r);
  for (size_t i = 0; i < sizeof r; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace

int EventTypeText(uint16_t type) {
  if (type == 0) return 335;
  if (type <= kLastDeviceEventType) return kDeviceEventText + type;
  if (type == kTypeRedundancyLost) return 303;
  if (type == kTypeRedundancyKept) return 304;
  return kUnknownText;
}

uint16_t QuantityCount(uint16_t quantity) {
  if (quantity < kQuantityAtLeast) return quantity;
  if (quantity < kQuantityAllButOne) return static_cast<uint16_t>(quantity - kQuantityAtLeast);
  return 0;
}

void FormatQuantity(uint16_t quantity, char* out, size_t size) {
  if (quantity < kQuantityAtLeast)
    snprintf(out, size, "%s [%u]", T(171), static_cast<unsigned>(quantity));
  else if (quantity < kQuantityAllButOne)
    snprintf(out, size, "%s [%u]", T(172), static_cast<unsigned>(quantity - kQuantityAtLeast));
  else if (quantity == kQuantityAllButOne)
    CopyText(out, size, T(173));
  else if (quantity == kQuantityAll)
    CopyText(out, size, T(174));
  else
    CopyText(out, size, T(kUnknownText));
}

void FormatEventType(const GroupEventRecord& event, int k, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  if (k < 0 || k >= kConditionSlots) {
    CopyText(out, size, "");
    return;
  }
  uint16_t type = event.Type[k];
  uint16_t quantity = event.Priority[k];
  if (type == 0 || type > kLastEventType) {
    CopyText(out, size, T(EventTypeText(type)));
    return;
  }
  unsigned shown = quantity;
  if (type <= kLastDeviceEventType && quantity >= kQuantityAtLeast && quantity < kQuantityAllButOne)
    shown = quantity - kQuantityAtLeast;
  snprintf(out, size, "%s - [%u]", T(EventTypeText(type)), shown);
}

int PrepareImportedEvents(GroupEventRecord* table, int slots) {
  if (table == nullptr || slots < 0 || slots > kGroupEvents) return -1;
  int used = 0;
  while (used < slots && table[used].Type[0] != 0) ++used;
  for (int i = used; i < slots; ++i)
    if (!AllZero(table[i])) return -1;
  for (int i = 0; i < used; ++i) {
    GroupEventRecord& r = table[i];
    for (int k = 0; k < kConditionSlots; ++k)
      if (r.Type[k] > kLastEventType || !QuantityValid(r.Type[k], r.Priority[k])) return -1;
    CutText(r.Job.File, sizeof r.Job.File);
    CutText(r.Job.Message, sizeof r.Job.Message);
    CutText(r.Job.FileParameter, sizeof r.Job.FileParameter);
  }
  return used;
}

/*
 * Turns the type and quantity numbers of group event conditions into language text numbers and
 * screen lines, and keeps no state. A quantity packs a rule and a count into one number: below
 * kQuantityAtLeast it is an exact count, from there up to kQuantityAllButOne it is
 * kQuantityAtLeast plus the count, and the last two rules are single values.
 */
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

}  // namespace

int EventTypeText(uint16_t type) {
  if (type == 0) return 335;
  // Type 5, for example, gives text 83.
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
  // Without a known type the quantity has no meaning, so the name stands alone.
  if (type == 0 || type > kLastEventType) {
    CopyText(out, size, T(EventTypeText(type)));
    return;
  }
  // "Exactly 2" and "at least 2" both show as [2]; the group kinds show the stored number as it
  // is.
  unsigned shown = quantity;
  if (type <= kLastDeviceEventType && quantity >= kQuantityAtLeast && quantity < kQuantityAllButOne)
    shown = quantity - kQuantityAtLeast;
  snprintf(out, size, "%s - [%u]", T(EventTypeText(type)), shown);
}

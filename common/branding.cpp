/*
 * Reports a compile-time choice: false only when KV_NEUTRAL_BRANDING is defined as 0.
 */
#include "branding.h"

bool NeutralBranding() {
#if defined(KV_NEUTRAL_BRANDING) && KV_NEUTRAL_BRANDING == 0
  return false;
#else
  return true;
#endif
}

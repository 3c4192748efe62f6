// The one consistency rule of a device's shutdown settings.
#pragma once

// The computer shuts down at least as long before the end of the autonomy
// (lead, minutes) as the UPS waits before it switches off (seconds). Every
// configurator checks it when the user changes one of the two, never on a
// stored record left as it is.
inline bool LeadCoversUpsOff(unsigned long leadMinutes, unsigned long upsOffSeconds) {
  return leadMinutes * 60ul >= upsOffSeconds;
}

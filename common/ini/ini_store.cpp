#include "ini/ini_store.h"

#include <cstddef>
#include <cstring>

#include "bounded_text.h"
#include "ini/ini_image.h"
#include "ini/ini_keys.h"

namespace {

// Only the shutdown-capable events of jobs.ini and jobsKZD.ini may carry a
// Shutdown action: job 0 and the even jobs from 6 on. The other job files
// never do.
bool IsJobFile(int kind) {
  return kind == kIniJobs || kind == kIniJobsSTS || kind == kIniJobsJQW || kind == kIniJobsKZD;
}
bool JobMayShutdown(int kind, int job) {
  if (kind != kIniJobs && kind != kIniJobsKZD) return false;
  return job == 0 || (job >= 6 && job % 2 == 0);
}

// The key row and the record a triple names; false when it names no field.
bool Resolve(IniStructure& ini, int kind, int section, int slot, int group, unsigned char** base,
             const IniKey** key) {
  IniKeyList keys = IniSectionKeys(kind, section);
  if (slot < 0 || slot >= keys.count) return false;
  *base = IniSectionRecord(ini, kind, section, group);
  *key = &keys.keys[slot];
  return *base != nullptr;
}

}  // namespace

uint32_t ParseIniNumber(const char* value) {
  if (value == nullptr) return 0;
  const char* p = value;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Wrapping arithmetic keeps the low bits exact however long the number is.
  uint32_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  return negative ? 0u - v : v;
}

void SetIniValue(IniStructure& ini, int kind, int section, int slot, int group, const char* value) {
  unsigned char* base = nullptr;
  const IniKey* key = nullptr;
  if (!Resolve(ini, kind, section, slot, group, &base, &key)) return;
  unsigned char* dst = base + key->offset;
  if (key->type == kIniText) {
    StoreField(reinterpret_cast<char*>(dst), key->width, value);
    return;
  }
  uint32_t v = ParseIniNumber(value);
  if (IsJobFile(kind) && key->offset == offsetof(JobRecord, Shutdown) &&
      !JobMayShutdown(kind, section))
    v = 0;
  if (key->width == 1) {
    dst[0] = static_cast<uint8_t>(v);
  } else {
    uint16_t w = static_cast<uint16_t>(v);
    memcpy(dst, &w, sizeof w);
  }
}

bool GetIniField(IniStructure& ini, int kind, int section, int slot, int group, IniField* out) {
  if (out == nullptr) return false;
  *out = IniField{nullptr, false, 0};
  unsigned char* base = nullptr;
  const IniKey* key = nullptr;
  if (!Resolve(ini, kind, section, slot, group, &base, &key)) return false;
  *out = IniField{base + key->offset, key->type == kIniText, key->width};
  return true;
}

/*
 * Matches a device-type entry's text against a small table of text numbers and job families. The
 * texts are looked up at call time, so the match follows the language loaded then; a text kept
 * from before a language switch may no longer match.
 */
#include "job_family.h"

#include <cstring>

#include "ini/default_job.h"
#include "ini/ini_image.h"
#include "lang.h"

namespace {

struct FamilyEntry {
  int text;
  JobFamily family;
};

const FamilyEntry kFamilies[] = {
    {345, {21, 22, kJobsUps, kDefaultJobsUps}},
    {346, {21, 22, kJobsUps, kDefaultJobsUps}},
    {395, {30, 24, kJobsSTS, kDefaultJobsSTS}},
    {396, {31, 28, kJobsKZD, kDefaultJobsKZD}},
};
constexpr JobFamily kJqwSystems = {24, 12, kJobsJQW, kDefaultJobsJQW};

}  // namespace

JobFamily JobTableOfDeviceType(const char* text) {
  if (text != nullptr)
    for (const FamilyEntry& f : kFamilies)
      if (strcmp(text, LangText(f.text)) == 0) return f.family;
  return kJqwSystems;
}

std::vector<int> JobFamilyTexts() {
  std::vector<int> v;
  for (const FamilyEntry& f : kFamilies) v.push_back(f.text);
  return v;
}

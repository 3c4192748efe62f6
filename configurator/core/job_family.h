// The job families of the jobs page: which job file a device-type entry edits.
#pragma once
#include <vector>

struct JobFamily {
  int code;       // device family: 21 UPS, 24 JQW system, 30 STS, 31 KZD
  int ownEvents;  // the family's own events; the rest are the common events
  int events;     // job records of its file
  int kind;       // job-file kind of SetDefaultJob (default_job.h)
};

// The family of a device-type entry's text (UTF-8), compared byte for byte with
// the entry texts 345 and 346 (UPS and JQW modules), 395 (STS) and 396 (KZD);
// any other text, an empty one too, is the JQW systems' family.
JobFamily JobTableOfDeviceType(const char* text);

// The entry texts of the device types, for checks.
std::vector<int> JobFamilyTexts();

// The jobs page's rules without widgets: the families the configured devices
// offer, the events of a family with their classes, the selected job, and
// the numbers and texts typed into a job.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "job_family.h"

struct IniStructure;
struct JobRecord;

// The entry texts of the family combo, in their order, for the devices in use.
std::vector<int> JobFamilyEntries(const IniStructure& ini);

// The event list's text number of row r.
int JobEventText(const JobFamily& family, int row);
// Repeatable events offer the repeat intervals; shutdown-capable ones the
// system shutdown (only the jobs.ini families).
bool JobRepeatable(const JobFamily& family, int row);
bool JobShutdownCapable(const JobFamily& family, int row);

// Job `row` of the family named by the entry text; null with no family
// (a null text) or a row outside the family's table.
JobRecord* SelectedJob(IniStructure& ini, const char* familyText, int row);

// A delay or an interval typed into a job: empty stores 0; anything but a
// number from 0 to 65535 is refused with the returned text number and
// nothing is stored.
int StoreJobNumber(unsigned short* field, const std::string& text);

// Where the shutdown script is and whether the daemon can start it (the same
// check the daemon makes before a UPS-off): the jobs page's note. Its state.
int ShutdownScriptNote(char* out, size_t outSize);

// Deleting records from the configuration image, as the configurators' delete
// actions do. A list keeps its records in consecutive slots: the records after
// the deleted one move down one slot, and the freed last slot is cleared whole,
// so a record created there later inherits nothing (members, rules, events).
// Devices are removed by RemoveDevice (device_remove.h), which also renumbers
// the references to them.
//
// Every function returns 0, or 1 when an index is out of range (nothing changes).
#pragma once

struct IniStructure;
struct JobRecord;

// A JQW system: the devices of its cabinets (entries 1 to 16; a larger entry
// names no device and is skipped) get the shutdown settings of a device that
// belongs to no system, then the later systems move down.
int DeleteModularSystem(IniStructure& ini, int s);
int DeleteGroup(IniStructure& ini, int g);
int DeleteSensor(IniStructure& ini, int s);
// Event e of group g; event 63 is cleared without moving anything.
int DeleteGroupEvent(IniStructure& ini, int g, int e);
int DeleteSchedule(IniStructure& ini, int s);
int DeleteEmailRecipient(IniStructure& ini, int r);
int DeleteSmsRecipient(IniStructure& ini, int r);

// The job table of a job-file kind (default_job.h), with its number of records
// in *count; nullptr (and 0) for an unknown kind.
JobRecord* JobTableOfKind(IniStructure& ini, int kind, int* count);

// Restores the defaults (SetDefaultJob) of the events first to last of a kind,
// clipped to its job table. Returns the number of jobs reset.
int SetDefaultJobs(IniStructure& ini, int kind, int first, int last);

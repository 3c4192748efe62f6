// The default actions of an event: what a job record holds when the user asks
// for the defaults of one event of a job file.
#pragma once

struct JobRecord;

// Job-file kinds as the job editors number them.
enum DefaultJobKind {
  kDefaultJobsUps = 0,  // jobs.ini
  kDefaultJobsSTS = 1,  // jobsSTS.ini
  kDefaultJobsKZD = 2,  // jobsKZD.ini
  kDefaultJobsJQW = 3,  // jobsJQW.ini
};

// Number of device events of a kind; the events after them, up to the end of
// the file, are the eight system events (jobsJQW.ini has none). 0 for an unknown kind.
int DeviceEventCount(int kind);
// Number of job records of a kind. 0 for an unknown kind.
int JobEventCount(int kind);

// Fills job with the defaults of event (0-based within its file): a log entry,
// a local message repeated every 60 s (once for odd device events and for the
// system events 2, 5 and 7), no other action, and the event's language text as
// its message. FileParameter keeps its value. An unknown kind or an event out of
// range leaves the record unchanged.
void SetDefaultJob(JobRecord* job, int event, int kind);

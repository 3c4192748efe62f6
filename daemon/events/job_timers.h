// Running the jobs of active events after their delays and at their intervals,
// and the seven actions themselves.
#pragma once

enum JobTimerResult {
  kJobsRan = 0,
  kJobsBlocked = 2,   // the event waits for its partner; nothing ran
  kJobsDisabled = 3,  // [System] DisableJobs
};

// The job timers of event e of device actual_ctrl_dev (its own job, and the
// modular-system job of a DeviceType 24). Also lowers the shutdown countdown
// by the Shutdown action's delay and, for event 2, by the battery rules.
int RunJobTimers(int event);

// Carries out action a (0..6) of event e: of device actual_ctrl_dev, or of
// group CurrentGroup when that is set; system selects the modular-system job.
void ExecuteAction(int event, int action, int system);

// The Execute action: 0 run, 99 nothing to run (no program, or it is missing
// or empty).
int ExecuteFile(int event, const char* name, int system);
// The event-log line: 0 written, 1 event log off.
int LogAction(int event, const char* text, int system);
int LocalMessageAction(const char* text);
int NetMessageAction(const char* text);
void SendEmailAction(const char* text);
void SendSmsAction(const char* text);
// Forgets that the GSM modem was set up (a new start of the senders).
void ResetSmsSender();

// The screen of one action of a job: its switch, delay, repeat interval and,
// for the execute action, the program. The jobs of jobs.ini and the group
// events share it.
#pragma once
#include <cstdint>

struct JobRecord;

// Actions of a job in screen order; their captions are language texts 106 on.
enum JobAction {
  kActionLog = 0,
  kActionExecute = 1,
  kActionLocalMessage = 2,
  kActionNetMessage = 3,
  kActionShutdown = 4,
  kActionEmail = 5,
  kActionSms = 6,
  kActionCall = 7,
  kJobActions = 8,
};

// The switch of action a of a job, nullptr when a is no action.
uint16_t* ActionSwitch(JobRecord& job, int a);

// Runs the screen of action a (log to SMS) of job under the two titles. The
// repeat interval is offered for the actions that have one when evenEvent is
// set; withDelay false drops the delay row. The switch, delay and interval are
// stored when the screen is left; the program is edited in place.
void ActionScreen(const char* firstTitle, JobRecord& job, int a, bool evenEvent, bool withDelay);

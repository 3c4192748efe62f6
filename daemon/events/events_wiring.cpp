#include "events/events_wiring.h"

#include "core/steps.h"
#include "events/job_state.h"
#include "events/supervisor.h"

void InstallEventSteps() {
  Steps.supervisor = SupervisorStep;
  Steps.initDeviceJobs = InitDeviceJobs;
}

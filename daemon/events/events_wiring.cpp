/*
 * Stores the event code's functions in the daemon's step table and in the event seams.
 * InstallEventSteps ends by filling the seams as well, so one call connects both.
 */
#include "events/events_wiring.h"

#include "core/steps.h"
#include "events/event_seams.h"
#include "events/group_events.h"
#include "events/job_state.h"
#include "events/sensor_events.h"
#include "events/sensor_switch.h"
#include "events/sts_kzd_events.h"
#include "events/supervisor.h"

void InstallEventSteps() {
  Steps.supervisor = SupervisorStep;
  Steps.procedureWatch = SupervisorWatchPass;
  Steps.initDeviceJobs = InitDeviceJobs;
  InstallDeviceGroupSeams();
}

// Sets no data log, HTML or scheduler seam; those keep the value they had.
void InstallDeviceGroupSeams() {
  Seams.groupEvents = GroupEvents;
  Seams.sensorEvent = SensorEvents;
  Seams.sensorCommandSwitch = SensorCommandSwitch;
  Seams.clearSensorAlarmFlag = ClearSensorAlarmFlag;
  Seams.clearSensorStates = ClearSensorStatesAndOutputs;
  Seams.sensorInAlarm = SensorInAlarm;
  Seams.processType30 = ProcessType30Device;
  Seams.processType31 = ProcessType31Device;
}

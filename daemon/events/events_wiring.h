// Plugs the events, jobs and shutdown into the daemon's steps.
#pragma once

// Steps.supervisor and Steps.initDeviceJobs.
void InstallEventSteps();

// Plugs the events, jobs and shutdown into the daemon's steps.
#pragma once

// Steps.supervisor and Steps.initDeviceJobs, and the seams below.
void InstallEventSteps();

// The seams of the groups, the sensors and the STS and KZD devices.
void InstallDeviceGroupSeams();

/*
 * The one table of steps, all nullptr until something is plugged in.
 */
#include "core/steps.h"

DaemonSteps Steps = {};

// The scheduler, jobs and group editors are not built yet: their rows are shown
// and Enter on them returns to the menu at once.
#include "brennet.h"

void ScheduleListMenu() {}
void JobsMenu() {}
void GroupSettingsMenu() {}

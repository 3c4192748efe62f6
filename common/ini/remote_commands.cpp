/*
 * Pure test of the stored settings: it reads two fields and changes nothing.
 */
#include "ini/remote_commands.h"

bool RemoteCommandsRefused(const SystemBlock& system, bool ignoreWanted) {
  return !ignoreWanted && system.IgnoreRemoteUPSCommands != 0 && system.PasswordProtection == 0;
}

// Whether a configurator may let other hosts switch this computer's UPS:
// remote UPS commands only behind the server password, since without one any
// sender on the network could switch the UPS off.
#pragma once
#include "ini/ini_image.h"

// Both configurators' refusal ([Brennet] text).
constexpr int kTextRemoteCommandsNeedPassword = 534;

// True when turning IgnoreRemoteUPSCommands from on to off (ignoreWanted
// false) must be refused because the server password is empty. Leaving the
// switch as it is, or turning it on, is always allowed.
bool RemoteCommandsRefused(const SystemBlock& system, bool ignoreWanted);

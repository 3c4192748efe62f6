// Plugs the UDP protocol into the daemon: its steps, the start-up report's
// header dump and the network path of the UPS commands.
#pragma once

void InstallNetwork();

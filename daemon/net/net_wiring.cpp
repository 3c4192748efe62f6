#include "net/net_wiring.h"

#include "core/steps.h"
#include "events/ups_commands.h"
#include "net/net_ports.h"
#include "net/udp_client.h"
#include "net/udp_server.h"
#include "net/udp_socket.h"
#include "startup_report.h"

void InstallNetwork() {
  Steps.networkStep = NET_Step;
  Steps.networkWait = NET_WaitReady;
  Steps.networkDue = NET_DueMs;
  Steps.networkPoll = NET_ThreadStep;
  Steps.networkSockets = NET_Sockets;
  Steps.openNetwork = NET_OpenPorts;
  Steps.resetNetworkGroup = NET_ResetGroup;
  StartupReportHeaderDump = UDP_DumpTestHeader;
  // UPS commands for network devices leave through this layer ...
  SendUdpUpsShutdown = NET_SendUpsShutdown;
  SendUdpUpsCommand = NET_SendUpsCommand;
  SendUdpRawRequest = NET_SendRawRequest;
  // ... and commands received over UDP are carried out by the UPS command senders.
  NetUpsCommands.upsOff = TarvinUPSOFF;
  NetUpsCommands.upsCommand = SendUpsCommand;
}

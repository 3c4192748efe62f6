#include "net/net_ports.h"

#include "core/daemon_state.h"
#include "core/devices.h"
#include "ini/ini_image.h"
#include "net/net_trace.h"
#include "net/udp_client.h"
#include "net/udp_receive.h"
#include "net/udp_relay.h"
#include "net/udp_socket.h"
#include "shm/shm.h"
#include "trace.h"

int PassiveSocket = 0;
int ActiveSocket = 0;

namespace {

constexpr int kDatagramsPerStep = 6;

int OpenOne(int* socket, uint16_t port, const char* which) {
  DebugPrintf("\n\rOpen TCP/IP %s port [%u] ... ", which, port);
  *socket = UDP_Open(port);
  if (*socket == 0) {
    DebugPrintf("\n\rCannot to open TCP/IP %s port [%u] ... ", which, port);
    return 1;
  }
  DebugMessage("OK \n\r");
  return 0;
}

void ReceiveBurst(int socket, const char* mark) {
  for (int i = 0; i < kDatagramsPerStep; ++i) {
    if (i > 0 && TraceLevel >= 4) DebugMessage(mark);
    if (UDP_Receive(socket) != kUdpHandled) return;
  }
}

}  // namespace

int NET_OpenPorts() {
  if (Connections.network == 0) DebugMessage("\n\rDevice(s) have only passive TCP/IP connection !");
  NET_StartRemoteSlots();
  uint16_t active = SMHeader != nullptr ? SMHeader->ActivePort : 0;
  uint16_t passive = SMHeader != nullptr ? SMHeader->PassivePort : 0;
  if (ActiveSocket == 0 && active != 0 &&
      OpenOne(&ActiveSocket, active, "active") != 0)
    return 1;
  if (PassiveSocket == 0 && INI.Network.Server != 0 &&
      OpenOne(&PassiveSocket, passive, "passive") != 0)
    return 1;
  if (TraceLevel == 0) NetTraceLevel = 0;
  return 0;
}

void NET_ClosePorts() {}

void NET_Step() {
  if (PassiveSocket > 0) ReceiveBurst(PassiveSocket, "@");
  if (ActiveSocket > 0) ReceiveBurst(ActiveSocket, "#");
  if (Connections.network > 0 && ActiveSocket > 0 && !Settings.noComm) NET_PollRemote();
}

void NET_ResetGroup() {
  NET_ClearReceiveFlag();
  NET_ResetClient();
  NET_ReleaseHeldMailboxes();
}

void NET_Shutdown() {
  UDP_Close(PassiveSocket);
  UDP_Close(ActiveSocket);
  PassiveSocket = 0;
  ActiveSocket = 0;
  NET_ResetGroup();
}

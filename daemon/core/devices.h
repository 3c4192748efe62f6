// Turning the configuration into running devices at start-up, and closing them.
#pragma once
#include <cstdint>

struct UpsConfig;

// Connection counters of the last InitDevices.
struct ConnectionCounts {
  int local;    // serial line or modem line
  int snmp;     // counted, not polled
  int network;  // devices of other daemons and UDP peers
};
extern ConnectionCounts Connections;

// Line speed from the seventh character of a device's Type text.
uint16_t LineSpeedFromType(const UpsConfig& ups);

int InitDevices();
void CloseDevices();

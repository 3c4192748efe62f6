// The network and information pages without their widgets. The callout
// fields are filled from the loaded configuration whatever their switch
// shows, so leaving a page that was only looked at stores what was loaded.
#pragma once
#include <string>

#include "ini/ini_image.h"

enum NetworkPageText {
  kTextPasswordsDiffer = 241,
  kTextLogRateRange = 285,
  kTextLogMinRange = 286,
  kTextLogMaxRange = 287,
  kTextUdpPortRange = 290,
};

constexpr uint16_t kDefaultUdpPort = 33000;

struct NetworkForm {
  bool tcpip = false;
  std::string udpPort;  // the callout's text
  bool http = false;
  std::string httpPath;
  bool ignoreRemoteCommands = false;
  bool passwordProtection = false;
};
NetworkForm NetworkFormOf(const IniStructure& ini);
// 0 stored; else the language text of the refusal (nothing stored): also
// kTextRemoteCommandsNeedPassword when remote UPS commands would be turned on
// while the server password is empty.
int StoreNetworkSettings(IniStructure& ini, const NetworkForm& form);

struct InfoForm {
  bool eventLog = false;
  bool dataLog = false;
  std::string rate, minSize, maxSize;  // zeros show as 5, 1 and 5
  bool tooltip = false;
};
InfoForm InfoFormOf(const IniStructure& ini);
int StoreInfoSettings(IniStructure& ini, const InfoForm& form);

// The network password callout's confirm: both empty turns protection off;
// different texts refuse with kTextPasswordsDiffer; else the password's sum is
// stored. *switchOn tells whether the switch stays on.
int ConfirmNetworkPassword(IniStructure& ini, const std::string& password, const std::string& retyped,
                           bool* switchOn);

/*
 * Defines the program's configuration image and applies its default port.
 */
#include "ini/ini_image.h"

IniStructure INI;

uint16_t EffectivePort(const IniStructure& ini) {
  return ini.Network.Port != 0 ? ini.Network.Port : kDefaultPort;
}

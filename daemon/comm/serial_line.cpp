#include "serial_line.h"

#include "bounded_text.h"
#include "comm_codes.h"
#include "ini/ini_image.h"
#include "poll_engine.h"
#include "serial_port.h"
#include "trace.h"

int COM_OpenPort() {
  if (COM_LocalLineCount() == 0) {
    DebugMessage("\n\rDevice(s) is not have serial connection !\n\r");
    COM_SetOpenResult(kComOpenNoLine);
    return kComOpenNoLine;
  }
  char configured[sizeof INI.Serial.Device + 1];
  FieldToString(INI.Serial.Device, sizeof INI.Serial.Device, configured, sizeof configured);
  if (configured[0] == '\0') {
    // Nothing to open; the engine still gets its limits and time-out, so the
    // devices of the line time out and show as lost instead of staying unknown.
    COM_Reset();
    COM_SetOpenResult(kComOpenOk);
    return kComOpenOk;
  }
  COM_SetPortName(configured);
  DebugPrintf("\n\rOpen serial port %s [%u Bd]... ", configured, static_cast<unsigned>(INI.Serial.Baudrate));
  int r = COM_Open(INI.Serial.Baudrate);
  if (r != 0) {
    COM_SetOpenResult(kComOpenFailed);
    return kComOpenFailed;
  }
  DebugMessage("OK");
  if (COM_IsAdapter() && INI.Serial.CheckRate <= 2) INI.Serial.CheckRate = 3;
  COM_Reset();
  COM_SetOpenResult(kComOpenOk);
  return kComOpenOk;
}

void COM_ClosePort() {
  COM_Close();
  COM_SetOpenResult(-1);
}

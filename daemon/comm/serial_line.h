// The UPS line as the daemon opens and closes it: the configured port (serial
// terminal or USB adapter), then the reset of the polling engine.
#pragma once

// Start-up open of the configured port ([Serial] Device and Baudrate), then the
// reset of the polling engine. kComOpenOk, kComOpenNoLine or kComOpenFailed
// (comm_codes.h); the result is kept for the thread steps. A missing adapter
// counts as opened: every write looks for it again.
int COM_OpenPort();
void COM_ClosePort();

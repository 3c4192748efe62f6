// The raw 8N1 line settings shared by the UPS port and the GSM modem port.
#pragma once
#include <termios.h>

// Raw 8 data bits, no parity, 1 stop bit, receiver on, modem control lines
// ignored, input parity errors ignored, no line processing, reads of at least
// one byte without timer, at the given speed.
termios RawLineSettings(speed_t speed);

/*
 * Builds the settings from zero, not from the port's current ones, and applies nothing itself.
 */
#include "raw_line.h"

termios RawLineSettings(speed_t speed) {
  termios t{};
  t.c_iflag = IGNPAR;
  t.c_oflag = 0;
  t.c_lflag = 0;
  t.c_cflag = CS8 | CREAD | CLOCAL;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return t;
}

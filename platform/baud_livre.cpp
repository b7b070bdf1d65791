/*
 * Reads the port's current settings, replaces only the speed in both directions and writes them
 * back, so parity and framing stay as they were.
 */
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include "platform/baud_livre.hpp"

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace korvane::platform {

bool DefineBaudLivre(int fd, int baud) {
  struct termios2 modo {};
  if (ioctl(fd, TCGETS2, &modo) != 0) return false;
  // Rate bits left beside BOTHER would select something other than the numeric speed.
  modo.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  modo.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  modo.c_ispeed = static_cast<speed_t>(baud);
  modo.c_ospeed = static_cast<speed_t>(baud);
  return ioctl(fd, TCSETS2, &modo) == 0;
}

}  // namespace korvane::platform

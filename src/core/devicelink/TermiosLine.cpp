/*
 * Carries line settings between SLineSettings and a terminal's termios2 record in the kernel. Each
 * function first fetches the current record and returns false at once if that fails, leaving the
 * caller's output untouched. ApplyRawLine edits the fetched record and writes it back, so flags it
 * does not name keep their values.
 */
#include "core/devicelink/TermiosLine.h"

// The kernel's own termios2 definitions; they clash with <termios.h>, which is
// why this file includes nothing else of the terminal interface.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace tarvik {

bool ReadLineSpeed(int fd, std::uint32_t& baud) {
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  baud = t.c_ospeed;
  return true;
}

bool ReadLine(int fd, SLineSettings& settings) {
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  settings.baud = t.c_ospeed;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      settings.dataBits = 5;
      break;
    case CS6:
      settings.dataBits = 6;
      break;
    case CS7:
      settings.dataBits = 7;
      break;
    default:
      settings.dataBits = 8;
      break;
  }
  // CMSPAR turns the parity bit into a constant, and PARODD then picks its value: set gives mark,
  // clear gives space.
  if (!(t.c_cflag & PARENB)) {
    settings.parity = Parity::None;
  } else if (t.c_cflag & CMSPAR) {
    settings.parity = (t.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
  } else {
    settings.parity = (t.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
  }
  settings.stopBits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
  return true;
}

bool ApplyRawLine(int fd, const SLineSettings& settings) {
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                                      INPCK | IGNPAR);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // The speed code sits in c_cflag twice, the input one shifted by IBSHIFT. Both are cleared, or
  // old bits would mix with BOTHER below.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  switch (settings.dataBits) {
    case 5:
      t.c_cflag |= CS5;
      break;
    case 6:
      t.c_cflag |= CS6;
      break;
    case 7:
      t.c_cflag |= CS7;
      break;
    default:
      t.c_cflag |= CS8;
      break;
  }
  switch (settings.parity) {
    case Parity::None:
      break;
    case Parity::Odd:
      t.c_cflag |= PARENB | PARODD;
      break;
    case Parity::Even:
      t.c_cflag |= PARENB;
      break;
    case Parity::Mark:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case Parity::Space:
      t.c_cflag |= PARENB | CMSPAR;
      break;
  }
  if (settings.stopBits != StopBits::One) t.c_cflag |= CSTOPB;
  // BOTHER makes the kernel take the speeds from c_ispeed and c_ospeed as plain numbers.
  t.c_cflag |= CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = t.c_ospeed = settings.baud;
  // With both at zero a read returns at once, with no bytes if none have arrived.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return ::ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace tarvik

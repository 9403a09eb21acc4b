#include "core/devicelink/SerialLineDevice.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "core/devicelink/TermiosLine.h"

namespace tarvik {

CSerialLineDevice::~CSerialLineDevice() { Close(); }

int CSerialLineDevice::Open(const SLineWait&, int& error) {
  Close();
  const int fd = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // No sharing: other opens of the terminal fail while we hold it, and a
  // second open of our own process finds the lock taken.
  if (::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return -1;
  }
  m_fd = fd;
  // DTR and RTS on; a pseudo-terminal has no modem lines, which is no error.
  const int lines = TIOCM_DTR | TIOCM_RTS;
  (void)::ioctl(fd, TIOCMBIS, &lines);
  // USB-serial adapters hold received bytes back (FTDI: 16 ms); ask for low
  // latency where the driver allows it.
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) == 0 && !(serial.flags & ASYNC_LOW_LATENCY)) {
    serial.flags |= ASYNC_LOW_LATENCY;
    (void)::ioctl(fd, TIOCSSERIAL, &serial);
  }
  return fd;
}

void CSerialLineDevice::Close() {
  if (m_fd < 0) return;
  // The exclusive mark stays with the terminal while others hold it open.
  (void)::ioctl(m_fd, TIOCNXCL);
  const int fd = m_fd;
  m_fd = -1;
  ::close(fd);
}

bool CSerialLineDevice::ReadLine(SLineSettings& settings) { return m_fd >= 0 && tarvik::ReadLine(m_fd, settings); }

bool CSerialLineDevice::ApplyLine(const SLineSettings& settings, const SLineWait&) {
  return m_fd >= 0 && ApplyRawLine(m_fd, settings);
}

bool CSerialLineDevice::Purge() { return m_fd >= 0 && ::tcflush(m_fd, TCIOFLUSH) == 0; }

ssize_t CSerialLineDevice::ReadSome(std::uint8_t* buffer, std::size_t size) { return ::read(m_fd, buffer, size); }

ssize_t CSerialLineDevice::WriteSome(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  return ::write(m_fd, data, size);
}

bool CSerialLineDevice::IsHardError(int err) const {
  return err == EIO || err == ENXIO || err == ENODEV || err == EBADF || err == EACCES || err == ENOENT;
}

}  // namespace tarvik

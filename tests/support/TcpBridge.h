#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "core/base/CancelEvent.h"
#include "core/devicelink/LineAddress.h"

namespace tarvik::test {

// A socket listening on a free loopback port (given in `port`) with this
// queue length; -1 when it cannot be made.
inline int ListenOnLoopback(int backlog, std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::listen(fd, backlog) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// A raw serial device server in the test: listens on a loopback port and,
// for each connection, opens the terminal at `device` (as ser2net does when
// a client connects) at `baud`, and moves the bytes both ways untouched
// until either side goes. One client at a time; Drop() ends the current
// connection as a server that went away does.
class CTcpBridge {
 public:
  CTcpBridge(std::string device, std::uint32_t baud) : m_device(std::move(device)), m_baud(baud) {
    m_listener = ListenOnLoopback(2, m_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~CTcpBridge() {
    m_stop.Set();
    m_thread.join();
    ::close(m_listener);
  }
  CTcpBridge(const CTcpBridge&) = delete;
  CTcpBridge& operator=(const CTcpBridge&) = delete;

  // "tcp://127.0.0.1:port", and the address alone.
  std::string PortName() const { return NetworkLineName({"127.0.0.1", m_port}, false); }
  std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
  int Connections() const { return m_connections.load(); }
  void Drop() { m_drop.Set(); }

 private:
  static speed_t Speed(std::uint32_t baud) {
    switch (baud) {
      case 1200: return B1200;
      case 2400: return B2400;
      case 4800: return B4800;
      case 9600: return B9600;
      case 19200: return B19200;
      case 38400: return B38400;
      case 57600: return B57600;
      default: return B115200;
    }
  }

  void Serve() {
    while (true) {
      pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop.fd(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
      const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++m_connections;
      const int tty = ::open(m_device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (tty >= 0) {
        termios t{};
        ::tcgetattr(tty, &t);
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, Speed(m_baud));
        t.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(tty, TCSANOW, &t);
        Pump(client, tty);
        ::close(tty);
      }
      ::close(client);
      m_drop.Reset();
    }
  }

  void Pump(int client, int tty) {
    std::uint8_t buffer[4096];
    while (true) {
      pollfd fds[4] = {{client, POLLIN, 0}, {tty, POLLIN, 0}, {m_stop.fd(), POLLIN, 0}, {m_drop.fd(), POLLIN, 0}};
      if (::poll(fds, 4, -1) < 0) return;
      if ((fds[2].revents | fds[3].revents) & POLLIN) return;
      if (fds[0].revents) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0 || !WriteAll(tty, buffer, static_cast<std::size_t>(n))) return;
      }
      if (fds[1].revents) {
        const ssize_t n = ::read(tty, buffer, sizeof buffer);
        if (n <= 0 || ::send(client, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) return;
      }
    }
  }

  static bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size) {
      const ssize_t n = ::write(fd, data, size);
      if (n > 0) {
        data += n;
        size -= static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    }
    return true;
  }

  const std::string m_device;
  const std::uint32_t m_baud;
  int m_listener = -1;
  std::uint16_t m_port = 0;
  CCancelEvent m_stop;
  CCancelEvent m_drop;
  std::atomic<int> m_connections{0};
  std::thread m_thread;
};

}  // namespace tarvik::test

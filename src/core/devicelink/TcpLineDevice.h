#pragma once

#include <string>
#include <vector>

#include "core/devicelink/LineAddress.h"
#include "core/devicelink/LineDevice.h"
#include "core/devicelink/TelnetComPort.h"

namespace tarvik {

// A TCP stream to a serial device server (ser2net, an Ethernet-to-serial
// converter) that puts the bytes on the logger's line. Raw, the bytes go
// untouched and the line is the server's own; with RFC 2217 the stream is a
// telnet session, data bytes 0xFF are doubled and the line's speed and
// framing are set remotely.
class CTcpLineDevice : public ILineDevice {
 public:
  // How long a name lookup and a connect may take, and how long the server
  // has to answer a line command.
  static constexpr int kConnectTimeoutMs = 5000;
  static constexpr int kCommandTimeoutMs = 3000;

  CTcpLineDevice(SHostPort address, bool rfc2217);
  ~CTcpLineDevice() override;

  int Open(const SLineWait& wait, int& error) override;
  void Close() override;
  bool ReadLine(SLineSettings& settings) override;
  bool ApplyLine(const SLineSettings& settings, const SLineWait& wait) override;
  bool Purge() override;
  ssize_t ReadSome(std::uint8_t* buffer, std::size_t size) override;
  ssize_t WriteSome(const std::uint8_t* data, std::size_t size) override;
  bool HasPendingOutput() const override { return m_outSent < m_out.size(); }
  bool IsHardError(int error) const override;
  bool SetsLineSpeed() const override { return m_rfc2217; }
  bool ArrivesAtLinePace() const override { return false; }
  bool ReopensOnDemand() const override { return true; }

 private:
  // Sends what m_out holds; false (errno set) on an error other than EAGAIN.
  bool Flush();
  // Sends all of m_out, waiting up to `ms` while the socket is full.
  bool FlushAll(const SLineWait& wait, int ms);
  // Reads and decodes what is there, dropping the data; false at the end of
  // the stream or on an error.
  bool Drain();
  // Waits up to `ms` for input; 1 readable, 0 timed out, -1 cancelled or
  // failed (errno set).
  int WaitReadable(const SLineWait& wait, int ms);

  const SHostPort m_address;
  const bool m_rfc2217;
  int m_fd = -1;
  SLineSettings m_line{9600};
  telnet::CDecoder m_decoder;
  std::vector<std::uint8_t> m_out;
  std::size_t m_outSent = 0;
};

}  // namespace tarvik

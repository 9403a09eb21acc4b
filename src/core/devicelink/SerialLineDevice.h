#pragma once

#include <string>

#include "core/devicelink/LineDevice.h"

namespace tarvik {

// A terminal device: termios in raw mode on a non-blocking descriptor, held
// exclusively, DTR and RTS on, low latency where the driver allows it.
class CSerialLineDevice : public ILineDevice {
 public:
  explicit CSerialLineDevice(std::string path) : m_path(std::move(path)) {}
  ~CSerialLineDevice() override;

  int Open(const SLineWait& wait, int& error) override;
  void Close() override;
  bool ReadLine(SLineSettings& settings) override;
  bool ApplyLine(const SLineSettings& settings, const SLineWait& wait) override;
  bool Purge() override;
  ssize_t ReadSome(std::uint8_t* buffer, std::size_t size) override;
  ssize_t WriteSome(const std::uint8_t* data, std::size_t size) override;
  bool IsHardError(int error) const override;

 private:
  const std::string m_path;
  int m_fd = -1;
};

}  // namespace tarvik

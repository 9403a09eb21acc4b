#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "SimulatedLogger.h"
#include "core/devicelink/CommTimeouts.h"
#include "core/devicelink/DeviceRequest.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/devicelink/ModbusCrc.h"

namespace tarvik::test {

// The simulated logger on a pseudo-terminal and a device link of its own
// talking to it: what every test, benchmark and tool with a logger on the
// other end of the wire starts from. Hold one and Open it, or derive a test
// fixture from SimLinkTest (SimLinkTest.h), which opens it before each test
// and records the link's results.
class CSimLink {
 public:
  static constexpr std::uint8_t kAddress = 17;
  using Results = std::vector<std::pair<ModbusError, ModemStatus>>;

  // A logger at our address and `baud`.
  static SSimSettings Settings(std::uint32_t baud, bool onlyOwnSpeed = true) {
    SSimSettings s;
    s.address = kAddress;
    s.baud = baud;
    s.onlyOwnSpeed = onlyOwnSpeed;
    return s;
  }

  // A logger at 115200 baud serving `card` (which must exist) as its memory card.
  static SSimSettings CardSettings(const std::filesystem::path& card) {
    SSimSettings s = Settings(115200);
    s.card = card;
    return s;
  }

  // A device command for the logger's address.
  static SDeviceRequest Request(DeviceCommand command, DeviceInput input = {}) {
    SDeviceRequest r;
    r.command = command;
    r.address = kAddress;
    r.input = std::move(input);
    return r;
  }

  explicit CSimLink(std::uint32_t baud = 115200, bool onlyOwnSpeed = true) : m_sim(Settings(baud, onlyOwnSpeed)) {}
  explicit CSimLink(SSimSettings settings) : m_sim(std::move(settings)) {}

  // Starts the logger and opens the link at `lineBaud` with its default
  // timeouts.
  [[nodiscard]] bool Open(std::uint32_t lineBaud = 115200) {
    if (!m_sim.Start() || !m_link.ChangePort(m_sim.PortPath()) || !m_link.GetPort()->IsOpen()) return false;
    SLineSettings line;
    line.baud = lineBaud;
    return m_link.SetSettings(line, true);
  }

  [[nodiscard]] bool SetReadTimeout(std::uint32_t constant, std::uint32_t multiplier) {
    SCommTimeouts t;
    if (!m_link.ReadTimeouts(t)) return false;
    t.ReadTotalTimeoutConstant = constant;
    t.ReadTotalTimeoutMultiplier = multiplier;
    return m_link.SetTimeouts(t);
  }

  // Keeps every result the link reports to the status pane and to the main
  // window, until StopRecording. Closing the link may still report (a
  // connected modem is hung up): recording stops before the results go.
  void RecordResults() {
    m_statusPaneResults =
        m_link.ResultReported().Subscribe([this](ModbusError e, ModemStatus m) { Record(m_statusPane, e, m); });
    m_mainWindowResults =
        m_link.ResultReported().Subscribe([this](ModbusError e, ModemStatus m) { Record(m_mainWindow, e, m); });
  }
  void StopRecording() {
    m_statusPaneResults.Reset();
    m_mainWindowResults.Reset();
  }
  Results StatusPane() {
    std::lock_guard guard(m_resultsLock);
    return m_statusPane;
  }
  Results MainWindow() {
    std::lock_guard guard(m_resultsLock);
    return m_mainWindow;
  }

  CModbusMaster& Master() { return *m_link.GetMaster(); }
  ModbusError LastError() { return Master().GetLastError(); }

  CSimulatedLogger m_sim;
  CModBusHelper m_link;

 private:
  void Record(Results& to, ModbusError e, ModemStatus m) {
    std::lock_guard guard(m_resultsLock);
    to.emplace_back(e, m);
  }

  std::mutex m_resultsLock;
  Results m_statusPane;
  Results m_mainWindow;
  CSubscription m_statusPaneResults;
  CSubscription m_mainWindowResults;
};

// A CRC-terminated frame as the logger would send it.
inline std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> frame) {
  const std::uint16_t crc = ModbusCrc16(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

}  // namespace tarvik::test

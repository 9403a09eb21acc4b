#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "SimulatedLogger.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik::test {

// A device link talking to the simulated logger over a pseudo-terminal, with
// both result receivers recording what they get.
class LinkFixture : public ::testing::Test {
 public:
  static constexpr std::uint8_t kAddress = 17;

  explicit LinkFixture(std::uint32_t baud = 115200) : m_baud(baud), m_sim(MakeSettings(baud)) {}
  explicit LinkFixture(SSimSettings settings) : m_baud(settings.baud), m_sim(std::move(settings)) {}

  static SSimSettings MakeSettings(std::uint32_t baud) {
    SSimSettings s;
    s.address = kAddress;
    s.baud = baud;
    return s;
  }

 protected:
  void SetUp() override {
    ASSERT_TRUE(m_sim.Start());
    ASSERT_TRUE(m_link.ChangePort(m_sim.PortPath()));
    ASSERT_TRUE(m_link.GetPort()->IsOpen());
    SLineSettings line;
    line.baud = m_baud;
    ASSERT_TRUE(m_link.SetSettings(line, true));
    m_statusPaneResults =
        m_link.ResultReported().Subscribe([this](ModbusError e, ModemStatus m) { Record(m_statusPane, e, m); });
    m_mainWindowResults =
        m_link.ResultReported().Subscribe([this](ModbusError e, ModemStatus m) { Record(m_mainWindow, e, m); });
  }

  // Closing the link may still notify (a connected modem is hung up): the
  // receivers go before the results they write to.
  void TearDown() override {
    m_statusPaneResults.Reset();
    m_mainWindowResults.Reset();
  }

  using Results = std::vector<std::pair<ModbusError, ModemStatus>>;
  void Record(Results& to, ModbusError e, ModemStatus m) {
    std::lock_guard guard(m_resultsLock);
    to.emplace_back(e, m);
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

  std::uint32_t m_baud;
  CSimulatedLogger m_sim;
  CModBusHelper m_link;
  std::mutex m_resultsLock;
  Results m_statusPane;
  Results m_mainWindow;
  CSubscription m_statusPaneResults;
  CSubscription m_mainWindowResults;
};

// A CRC-terminated frame as the logger would send it.
std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> frame);

}  // namespace tarvik::test

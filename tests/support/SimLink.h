#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>

#include "SimulatedLogger.h"
#include "core/devicelink/CommTimeouts.h"
#include "core/devicelink/DeviceRequest.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik::test {

// The simulated logger on a pseudo-terminal and a device link of its own.
struct SSimLink {
  static constexpr std::uint8_t kAddress = 17;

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

  explicit SSimLink(std::uint32_t baud = 115200, bool onlyOwnSpeed = true) : sim(Settings(baud, onlyOwnSpeed)) {}
  explicit SSimLink(SSimSettings settings) : sim(std::move(settings)) {}

  // Starts the logger and opens the link at `lineBaud` with its default timeouts.
  void Open(std::uint32_t lineBaud = 115200) {
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(link.ChangePort(sim.PortPath()));
    ASSERT_TRUE(link.GetPort()->IsOpen());
    SLineSettings line;
    line.baud = lineBaud;
    ASSERT_TRUE(link.SetSettings(line, true));
  }

  void SetReadTimeout(std::uint32_t constant, std::uint32_t multiplier) {
    SCommTimeouts t;
    ASSERT_TRUE(link.ReadTimeouts(t));
    t.ReadTotalTimeoutConstant = constant;
    t.ReadTotalTimeoutMultiplier = multiplier;
    ASSERT_TRUE(link.SetTimeouts(t));
  }

  CSimulatedLogger sim;
  CModBusHelper link;
};

}  // namespace tarvik::test

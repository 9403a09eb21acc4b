#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

class CLocalization;

// Exchanges with the logger since the counters were last reset: packets sent
// and the errors among them (link errors of the master and the modem channel,
// and operations that found no link).
struct SNetworkStatistics {
  std::uint32_t packets = 0;
  std::uint32_t errors = 0;
};

// "Пакетов: N\r\nОшибок: M (P%)" with P = errors × 100 / packets, two decimals
// (0 without packets); the labels in the active language.
std::string FormatNetworkStatistics(const CLocalization& localization, const SNetworkStatistics& statistics);

}  // namespace tarvik

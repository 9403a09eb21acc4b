/*
 * Formats the packet and error counts with the error share in percent.
 */
#include "core/devicelink/NetworkStatistics.h"

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

std::string FormatNetworkStatistics(const CLocalization& localization, const SNetworkStatistics& statistics) {
  // Without packets the division is skipped; converting the errors first keeps the product from
  // overflowing, and 3 errors in 8 packets give 37.50.
  const double percent = statistics.packets ? static_cast<double>(statistics.errors) * 100.0 / statistics.packets : 0.0;
  return FormatText("%s: %u\r\n%s: %u (%.2f%%)", localization.GetString(IDS_PACKAGE_COUNT), statistics.packets,
                    localization.GetString(IDS_ERROR_COUNT), statistics.errors, percent);
}

}  // namespace tarvik

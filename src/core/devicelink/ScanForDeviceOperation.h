#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/base/LongRunOperation.h"

namespace tarvik {

class CModBusHelper;

// Looks for the logger at every speed of a direct connection: for each speed
// code in turn the line is set to it (timeouts recomputed, plus twice the
// answer delay) and the identification is asked. The first answer ends the
// scan with that code. The line is left at the last speed tried; restoring
// the configured one is the caller's business. ItemStarting tells the speed
// code and the attempt's index before each attempt. The run's
// progress counts the speeds tried of the ten, the item being the speed in
// baud; a find ends the count early.
class CScanForDeviceOperation : public CLongRunDeviceOperation {
 public:
  // The order in which speeds are tried: the usual ones first.
  static constexpr std::array<int, 10> kScanOrder{3, 9, 0, 8, 7, 6, 5, 4, 2, 1};

  CScanForDeviceOperation(CModBusHelper& link, std::uint8_t address, std::uint32_t callDelay);

  // Whether and at which speed code the logger answered: read only after
  // Run returned 1 (Completed()).
  bool IsFound() const { return m_found.has_value(); }
  std::optional<int> FoundSpeedCode() const { return m_found; }

 protected:
  // 1 unless cancelled, whether the logger was found or not.
  int Work() override;

 private:
  CModBusHelper& m_link;
  std::uint8_t m_address;
  std::uint32_t m_callDelay;
  std::optional<int> m_found;
};

}  // namespace tarvik

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/devicelink/AdjustmentResult.h"
#include "core/base/ArchivingScheduleParameters.h"
#include "core/devicelink/CardStatus.h"
#include "core/devicelink/ChannelOperationalParameters.h"
#include "core/devicelink/CurrentChannelArchiveParameters.h"
#include "core/devicelink/DeviceCommand.h"
#include "core/devicelink/FileInfo.h"
#include "core/devicelink/GlobalArchiveParameters.h"
#include "core/devicelink/IndividualArchiveParameters.h"
#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"
#include "core/devicelink/NetParameters.h"
#include "core/devicelink/TarvikDateTime.h"
#include "core/devicelink/TarvikState.h"

namespace tarvik {

using AllChannels = std::array<SIndividualArchiveParameters, kChannelCount>;
using SignatureKey = std::array<std::uint8_t, 16>;
// (success, channel number) of each channel of a list write, in list order.
using ChannelWriteOutcomes = std::vector<std::pair<bool, int>>;

// The input of a device command, by value (the request owns it):
//   4 a channel number (int), 6 a list of channel numbers, 13 the listing
//   pattern, 15..23 the record(s) to write, 25 the modem baud rate.
using DeviceInput =
    std::variant<std::monostate, int, std::vector<int>, std::string, SNetParameters, SGlobalArchiveParameters,
                 STarvikDateTime, SIndividualArchiveParameters, std::vector<SIndividualArchiveParameters>, AllChannels,
                 CurrentChannels, SignatureKey, CArchivingScheduleParameters, std::uint32_t>;

// What a device command produced; the caller takes it out after a completed run.
using DeviceResult = std::variant<std::monostate, std::unique_ptr<std::string>, std::unique_ptr<SNetParameters>,
                                  std::unique_ptr<SGlobalArchiveParameters>, std::unique_ptr<STarvikDateTime>,
                                  std::unique_ptr<SIndividualArchiveParameters>, std::unique_ptr<AllChannels>,
                                  std::unique_ptr<std::vector<SIndividualArchiveParameters>>,
                                  std::unique_ptr<CurrentChannels>, std::unique_ptr<ChannelOperationalValues>,
                                  std::unique_ptr<STarvikState>, std::unique_ptr<CArchivingScheduleParameters>,
                                  std::unique_ptr<SCardStatus>, std::unique_ptr<std::vector<SFileInfo>>,
                                  std::unique_ptr<SAdjustmentResult>, std::unique_ptr<ChannelWriteOutcomes>>;

// One device command with its input and, after the run, its outcome.
struct SDeviceRequest {
  DeviceCommand command = DeviceCommand::GetSlaveId;
  std::uint8_t address = 16;
  // Cleared after the run, except for the listing pattern and the modem baud
  // rate, which the caller keeps.
  DeviceInput input;
  // Empty when the command failed or produces nothing.
  DeviceResult result;
  bool failed = false;
  ModemStatus modemStatus = ModemStatus::NoModemChannel;
  ModbusError resultCode = ModbusError::NotInitialized;

  // The result as a T, or null when there is none of that type.
  template <typename T>
  T* ResultAs() const {
    const auto* held = std::get_if<std::unique_ptr<T>>(&result);
    return held ? held->get() : nullptr;
  }
  // Takes the result out as a T (null when there is none of that type).
  template <typename T>
  std::unique_ptr<T> TakeResult() {
    auto* held = std::get_if<std::unique_ptr<T>>(&result);
    return held ? std::move(*held) : nullptr;
  }
};

}  // namespace tarvik

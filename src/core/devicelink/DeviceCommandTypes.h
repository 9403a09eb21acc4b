#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/devicelink/DeviceRequest.h"

namespace tarvik {

// What each device command takes and gives: the typed front of
// SDeviceRequest. A caller names the command once and gets its input checked
// and its result typed at compile time, instead of picking the right
// alternative out of the variants by hand. `Result` is void for a command
// that gives nothing but its outcome.
template <DeviceCommand C>
struct SDeviceCommandTypes {
  using Input = std::monostate;
  using Result = void;
};

#define TARVIK_DEVICE_COMMAND(command, InputType, ResultType) \
  template <>                                                 \
  struct SDeviceCommandTypes<DeviceCommand::command> {        \
    using Input = InputType;                                  \
    using Result = ResultType;                                \
  }

TARVIK_DEVICE_COMMAND(GetSlaveId, std::monostate, std::string);
TARVIK_DEVICE_COMMAND(ReadNetParameters, std::monostate, SNetParameters);
TARVIK_DEVICE_COMMAND(ReadGlobalArchiveParameters, std::monostate, SGlobalArchiveParameters);
TARVIK_DEVICE_COMMAND(ReadDateTime, std::monostate, STarvikDateTime);
TARVIK_DEVICE_COMMAND(ReadIndividualArchiveParameters, int, SIndividualArchiveParameters);
TARVIK_DEVICE_COMMAND(ReadAllChannels, std::monostate, AllChannels);
TARVIK_DEVICE_COMMAND(ReadChannelList, std::vector<int>, std::vector<SIndividualArchiveParameters>);
TARVIK_DEVICE_COMMAND(ReadCurrentChannelParameters, std::monostate, CurrentChannels);
TARVIK_DEVICE_COMMAND(ReadChannelOperationalParameters, std::monostate, ChannelOperationalValues);
TARVIK_DEVICE_COMMAND(ReadTarvikState, std::monostate, STarvikState);
TARVIK_DEVICE_COMMAND(ReadScheduleParameters, std::monostate, CArchivingScheduleParameters);
TARVIK_DEVICE_COMMAND(GetCardStatus, std::monostate, SCardStatus);
TARVIK_DEVICE_COMMAND(GetDirectoryListing, std::string, std::vector<SFileInfo>);
TARVIK_DEVICE_COMMAND(WriteNetParameters, SNetParameters, void);
TARVIK_DEVICE_COMMAND(WriteGlobalArchiveParameters, SGlobalArchiveParameters, void);
TARVIK_DEVICE_COMMAND(WriteDateTime, STarvikDateTime, void);
TARVIK_DEVICE_COMMAND(WriteIndividualArchiveParameters, SIndividualArchiveParameters, void);
TARVIK_DEVICE_COMMAND(WriteChannelList, std::vector<SIndividualArchiveParameters>, ChannelWriteOutcomes);
TARVIK_DEVICE_COMMAND(WriteAllChannels, AllChannels, void);
TARVIK_DEVICE_COMMAND(WriteCurrentChannelParameters, CurrentChannels, void);
TARVIK_DEVICE_COMMAND(WriteDigitalSignatureKey, SignatureKey, void);
TARVIK_DEVICE_COMMAND(WriteScheduleParameters, CArchivingScheduleParameters, void);
TARVIK_DEVICE_COMMAND(AdjustCurrentChannels, std::monostate, SAdjustmentResult);
TARVIK_DEVICE_COMMAND(SetModemBaudRateAndConnect, std::uint32_t, void);

#undef TARVIK_DEVICE_COMMAND

namespace device_command_detail {
template <typename T, typename Variant>
struct SIsAlternative;
template <typename T, typename... Ts>
struct SIsAlternative<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};

template <DeviceCommand C>
constexpr bool Consistent() {
  using Types = SDeviceCommandTypes<C>;
  constexpr bool input = SIsAlternative<typename Types::Input, DeviceInput>::value;
  if constexpr (std::is_void_v<typename Types::Result>) {
    return input;
  } else {
    return input && SIsAlternative<std::unique_ptr<typename Types::Result>, DeviceResult>::value;
  }
}
}  // namespace device_command_detail

// A request of command C to the logger at `address`.
template <DeviceCommand C>
SDeviceRequest MakeDeviceRequest(std::uint8_t address, typename SDeviceCommandTypes<C>::Input input = {}) {
  static_assert(device_command_detail::Consistent<C>(), "the command's types are not in the request's variants");
  SDeviceRequest request;
  request.command = C;
  request.address = address;
  request.input = std::move(input);
  return request;
}

// The result of a request of command C that ran, or null when the command
// failed (or the request is of another command).
template <DeviceCommand C>
const typename SDeviceCommandTypes<C>::Result* ResultOf(const SDeviceRequest& done) {
  static_assert(!std::is_void_v<typename SDeviceCommandTypes<C>::Result>, "the command gives no result");
  static_assert(device_command_detail::Consistent<C>(), "the command's types are not in the request's variants");
  if (done.command != C) return nullptr;
  return done.ResultAs<typename SDeviceCommandTypes<C>::Result>();
}

}  // namespace tarvik

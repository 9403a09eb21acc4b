#pragma once

#include <cstdint>
#include <string>

#include "core/base/UserData.h"

namespace tarvik {

// Application model of one archive channel.
class CChanelData : public IUserData {
 public:
  std::int32_t archiving_state = 0;  // 1 = on
  std::string name;
  std::int32_t protocol = 0;
  std::int32_t net_address = 16;
  std::int32_t delay = 1000;
  std::int32_t datatype = 0;
  std::int32_t format_float_digits = 0;
  std::int32_t crash = 0;  // 1 = on
  float bound = 0.0f;
  std::int32_t function = 0;
  std::int32_t register_address = 0;
  std::int32_t chain = 0;
  std::int32_t address_length = 0;
  std::int32_t hash = 0;
  std::int32_t index = 0xFFFF;
  std::int32_t in_use = 0;
  // The parameter name the hash was computed from; shown, never sent.
  std::string hash_source;
  bool show_hash_source = false;

  // Equal as the channel table and "write changed" compare channels: the hash
  // source and its display flag do not count, nor the high half of the
  // decimals field.
  friend bool operator==(const CChanelData& a, const CChanelData& b) {
    return a.in_use == b.in_use && a.hash == b.hash && a.delay == b.delay && a.net_address == b.net_address &&
           a.chain == b.chain &&
           static_cast<std::uint16_t>(a.format_float_digits) == static_cast<std::uint16_t>(b.format_float_digits) &&
           a.function == b.function && a.register_address == b.register_address &&
           a.address_length == b.address_length && a.archiving_state == b.archiving_state && a.datatype == b.datatype &&
           a.protocol == b.protocol && a.crash == b.crash && a.bound == b.bound && a.name == b.name &&
           a.index == b.index;
  }
};

}  // namespace tarvik

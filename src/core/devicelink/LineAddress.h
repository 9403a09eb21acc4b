#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// What a port name opens.
enum class ELineKind : int {
  kSerial = 0,      // a terminal device
  kTcpRaw = 1,      // a TCP stream that carries the bytes untouched
  kTcpRfc2217 = 2,  // a telnet stream with the COM port option (line speed set remotely)
};

// A network address as the operator writes it: "host:port", "192.0.2.7:4001",
// "[2001:db8::7]:4001".
struct SHostPort {
  std::string host;  // without brackets
  std::uint16_t port = 0;
  bool operator==(const SHostPort&) const = default;
};

// The address, or nothing when the text is not one: an empty host, a missing
// or zero port, a port beyond 65535, white space or control characters, an
// IPv6 address without brackets, characters no host name has.
std::optional<SHostPort> ParseHostPort(std::string_view text);
// "host:port", with brackets around an IPv6 address.
std::string FormatHostPort(const SHostPort& address);

// The port name of a network connection: "tcp://host:port" or
// "rfc2217://host:port".
std::string NetworkLineName(const SHostPort& address, bool rfc2217);
ELineKind LineKindOf(std::string_view name);
// The address of a network port name; nothing for a terminal or a bad name.
std::optional<SHostPort> NetworkAddressOf(std::string_view name);
// How the name is shown: a terminal's name as it is, a network connection
// as "host:port (TCP)".
std::string LineDisplayName(std::string_view name);

}  // namespace tarvik

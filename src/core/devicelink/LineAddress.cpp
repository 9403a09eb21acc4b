/*
 * Parses, builds and classifies the port names of the link. The scheme prefix alone decides the
 * kind of line; NetworkAddressOf then strips that prefix and leaves the rest to ParseHostPort,
 * which checks the form of the address without resolving it. NetworkLineName is the reverse path,
 * built on FormatHostPort.
 */
#include "core/devicelink/LineAddress.h"

#include <charconv>

namespace tarvik {

namespace {

constexpr std::string_view kTcpScheme = "tcp://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

// Host-name characters are allowed as well, so a zone such as "fe80::1%eth0" passes. This checks
// single characters, not the shape of the address.
bool IsIpv6Char(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.' ||
         c == '%' || IsHostNameChar(c);
}

}  // namespace

std::optional<SHostPort> ParseHostPort(std::string_view text) {
  SHostPort address;
  std::string_view portText;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    // The size test must come before the index: in "[::1]" nothing follows the bracket.
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
    const std::string_view host = text.substr(1, close - 1);
    // Brackets are for IPv6 alone, so "[host]:80" is refused for want of a colon inside them.
    if (host.empty() || host.find(':') == std::string_view::npos) return std::nullopt;
    for (const char c : host) {
      if (!IsIpv6Char(c)) return std::nullopt;
    }
    address.host = std::string(host);
    portText = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view host = text.substr(0, colon);
    // More than one colon is an IPv6 address, which needs its brackets.
    if (host.find(':') != std::string_view::npos) return std::nullopt;
    for (const char c : host) {
      if (!IsHostNameChar(c)) return std::nullopt;
    }
    if (host.front() == '-' || host.front() == '.') return std::nullopt;
    address.host = std::string(host);
    portText = text.substr(colon + 1);
  }
  // Five digits give at most 99999, which fits in unsigned; the range check below then cuts at
  // 65535.
  if (portText.empty() || portText.size() > 5) return std::nullopt;
  unsigned port = 0;
  const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // from_chars stops at the first character it cannot use, so the end check is what refuses "80x".
  // Leading zeros pass: "00080" is port 80.
  if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) {
    return std::nullopt;
  }
  address.port = static_cast<std::uint16_t>(port);
  return address;
}

std::string FormatHostPort(const SHostPort& address) {
  // In a parsed address a colon can only come from the bracketed form, so it tells when the
  // brackets must be put back.
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

std::string NetworkLineName(const SHostPort& address, bool rfc2217) {
  return std::string(rfc2217 ? kRfc2217Scheme : kTcpScheme) + FormatHostPort(address);
}

ELineKind LineKindOf(std::string_view name) {
  if (name.starts_with(kTcpScheme)) return ELineKind::kTcpRaw;
  if (name.starts_with(kRfc2217Scheme)) return ELineKind::kTcpRfc2217;
  return ELineKind::kSerial;
}

std::optional<SHostPort> NetworkAddressOf(std::string_view name) {
  switch (LineKindOf(name)) {
    case ELineKind::kTcpRaw:
      return ParseHostPort(name.substr(kTcpScheme.size()));
    case ELineKind::kTcpRfc2217:
      return ParseHostPort(name.substr(kRfc2217Scheme.size()));
    case ELineKind::kSerial:
      break;
  }
  return std::nullopt;
}

std::string LineDisplayName(std::string_view name) {
  if (LineKindOf(name) == ELineKind::kSerial) return std::string(name);
  // A network name whose address does not parse is shown as stored, without the suffix.
  if (const auto address = NetworkAddressOf(name)) return FormatHostPort(*address) + " (TCP)";
  return std::string(name);
}

}  // namespace tarvik

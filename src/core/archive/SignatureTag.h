#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/archive/SignatureHasher.h"
#include "core/archive/SignatureKey.h"

namespace tarvik {

// The 16 bytes written as 32 hexadecimal digits in a line's signature field.
using TSignatureTag = std::array<std::uint8_t, 16>;

// The tag of a signed message: AES-128 (one block, no chaining, no padding)
// of the first 16 bytes of the message's SHA-256, under the key. Empty when
// there is no key or the hash or cipher cannot be set up.
std::optional<TSignatureTag> ComputeSignatureTag(const std::optional<TSignatureKey>& key,
                                                 const CSignatureHasher& message);
std::optional<TSignatureTag> ComputeSignatureTag(const std::optional<TSignatureKey>& key, std::string_view message);

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

// The outcome of the signature check of one file.
struct SSignCheckResult {
  enum EStatus : std::int32_t {
    kNoSignature = 0,     // shorter than 38 bytes, or no signature field with CR LF at its end
    kNotMatched = 1,      // the stored tag differs from the computed one
    kMatched = 2,         // the stored tag is the computed one
    kFileError = 3,       // the file cannot be opened or read
    kOperationError = 4,  // no key, or the hash or cipher cannot be set up
  };

  std::int32_t status = kNoSignature;
  std::string path;

  friend bool operator==(const SSignCheckResult&, const SSignCheckResult&) = default;
};

}  // namespace tarvik

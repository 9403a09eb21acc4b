#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarvik {

// SHA-256 of a signed message, fed in pieces. The digest can be taken at any
// point and feeding can go on (a signer needs the digest after every line).
class CSignatureHasher {
 public:
  using TDigest = std::array<std::uint8_t, 32>;

  CSignatureHasher();
  ~CSignatureHasher();
  CSignatureHasher(const CSignatureHasher&) = delete;
  CSignatureHasher& operator=(const CSignatureHasher&) = delete;

  void Update(const void* data, std::size_t size);
  // False when the hash could not be set up or computed.
  bool Digest(TDigest& digest) const;

 private:
  struct SState;
  std::unique_ptr<SState> m_state;
};

}  // namespace tarvik

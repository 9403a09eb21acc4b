/*
 * Feeds one running SHA-256 context and reads digests from copies of it; a failed setup or update
 * clears ok for good, and Digest then returns false.
 */
#include "core/archive/SignatureHasher.h"

#include <openssl/evp.h>

namespace tarvik {

struct CSignatureHasher::SState {
  EVP_MD_CTX* ctx = nullptr;
  bool ok = false;
  ~SState() { EVP_MD_CTX_free(ctx); }
};

CSignatureHasher::CSignatureHasher() : m_state(std::make_unique<SState>()) {
  m_state->ctx = EVP_MD_CTX_new();
  m_state->ok = m_state->ctx && EVP_DigestInit_ex(m_state->ctx, EVP_sha256(), nullptr) == 1;
}

CSignatureHasher::~CSignatureHasher() = default;

void CSignatureHasher::Update(const void* data, std::size_t size) {
  if (m_state->ok && size > 0 && EVP_DigestUpdate(m_state->ctx, data, size) != 1) m_state->ok = false;
}

bool CSignatureHasher::Digest(TDigest& digest) const {
  if (!m_state->ok) return false;
  // Finalizing ends a context, so only the copy is finalized: after "a", Digest, "b", the next
  // Digest covers "ab".
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  if (!copy) return false;
  unsigned int length = 0;
  const bool ok = EVP_MD_CTX_copy_ex(copy, m_state->ctx) == 1 &&
                  EVP_DigestFinal_ex(copy, digest.data(), &length) == 1 && length == digest.size();
  EVP_MD_CTX_free(copy);
  return ok;
}

}  // namespace tarvik

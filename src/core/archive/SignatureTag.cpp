/*
 * Computes a signature tag by encrypting the front half of the message's digest as a single AES
 * block. The text overload only fills a hasher and passes it to the other one, so both give the
 * same tag for the same bytes.
 */
#include "core/archive/SignatureTag.h"

#include <openssl/evp.h>

#include <memory>

namespace tarvik {

namespace {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

std::optional<TSignatureTag> ComputeSignatureTag(const std::optional<TSignatureKey>& key,
                                                 const CSignatureHasher& message) {
  if (!key) return std::nullopt;
  CSignatureHasher::TDigest digest;
  if (!message.Digest(digest)) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  // OpenSSL pads by default, which would make the final call put out a second 16-byte block and
  // fail the check on rest.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key->data(), nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    return std::nullopt;
  TSignatureTag tag;
  int length = 0;
  if (EVP_EncryptUpdate(ctx.get(), tag.data(), &length, digest.data(), 16) != 1 || length != 16) return std::nullopt;
  int rest = 0;
  unsigned char tail[16];
  if (EVP_EncryptFinal_ex(ctx.get(), tail, &rest) != 1 || rest != 0) return std::nullopt;
  return tag;
}

std::optional<TSignatureTag> ComputeSignatureTag(const std::optional<TSignatureKey>& key, std::string_view message) {
  CSignatureHasher hasher;
  hasher.Update(message.data(), message.size());
  return ComputeSignatureTag(key, hasher);
}

}  // namespace tarvik

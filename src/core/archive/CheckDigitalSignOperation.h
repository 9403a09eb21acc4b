#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/LongRunOperation.h"
#include "core/base/FileFolderInfo.h"
#include "core/archive/SignCheckResult.h"
#include "core/archive/SignatureKey.h"

namespace tarvik {

class CLocalization;

// Checks the signature at the end of each selected file with a key: the
// file's signed message (its bytes without the signature spans) is hashed
// and its tag compared with the one in the last line. One result per file,
// in list order. The files are streamed and never held in memory.
// Its progress counts the bytes of the files (their sizes at the start), the
// item being the file at hand; a file that is over counts as its size (one
// without a signature is not read).
class CCheckDigitalSignOperation : public CLongRunOperation {
 public:
  // The files are the caller's entries; they must outlive the operation.
  CCheckDigitalSignOperation(std::vector<const CFileFolderInfo*> files, std::optional<TSignatureKey> key);

  // The result list: read only after Run returned 1 (Completed()); null
  // otherwise.
  const std::vector<SSignCheckResult>* GetResult() const { return m_result.get(); }
  std::unique_ptr<std::vector<SSignCheckResult>> TakeResult() { return std::move(m_result); }

  // Progress, readable from any thread while Run works.
  std::uint64_t BytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }
  std::size_t FilesDone() const { return m_filesDone.load(std::memory_order_relaxed); }

  // The shown text of a status (empty for an unknown one).
  static std::string StatusText(const CLocalization& localization, std::int32_t status);

 protected:
  // 1 when every file was checked and cancelling was not requested; 0 when
  // cancelled (there is no result then).
  int Work() override;

 private:
  // The status of one file; nullopt when cancelling was requested part way.
  std::optional<std::int32_t> CheckFile(const std::string& path);

  std::vector<const CFileFolderInfo*> m_files;
  std::optional<TSignatureKey> m_key;
  std::unique_ptr<std::vector<SSignCheckResult>> m_result;
  std::vector<char> m_buffer;
  std::atomic<std::uint64_t> m_bytesRead{0};
  std::atomic<std::size_t> m_filesDone{0};
};

}  // namespace tarvik

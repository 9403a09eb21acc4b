/*
 * Checks files one after another in two stages. The last bytes are read first and must have the
 * form of a signature field with CR LF; only then is the file streamed from its start through the
 * message filter into the hasher, and the resulting tag compared with the hexadecimal digits kept
 * from the tail. Per-file failures become statuses in the list, whereas cancelling ends the run
 * and drops the statuses gathered so far.
 */
#include "core/archive/CheckDigitalSignOperation.h"

#include <algorithm>

#include "StringIds.h"
#include "core/archive/FileHandle.h"
#include "core/archive/SignatureHasher.h"
#include "core/archive/SignatureTag.h"
#include "core/archive/SignedMessageFilter.h"
#include "core/base/Localization.h"

namespace tarvik {

namespace {

constexpr std::size_t kReadSize = 256 * 1024;
// With full reads of 262144 bytes the test comes after every fourth one: 4 * 262144 = 1048576,
// just over this bound.
constexpr std::uint64_t kCancelCheckBytes = 1048575;  // test for cancelling after more than this
// IsSignatureTail looks at indexes 0 to 36, so this must be at least 37.
constexpr std::size_t kTailLength = CSignedMessageFilter::kSpanLength;

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The layout is ";#" at 0 and 1, 32 digits at 2 to 33, "#" at 34, then CR LF at 35 and 36.
// Lower-case digits or a bare LF make the file count as unsigned.
bool IsSignatureTail(const char* tail) {
  if (tail[0] != ';' || tail[1] != '#' || tail[34] != '#' || tail[35] != '\r' || tail[36] != '\n') return false;
  for (std::size_t i = 2; i < 34; ++i)
    if (!IsUpperHex(tail[i])) return false;
  return true;
}

}  // namespace

CCheckDigitalSignOperation::CCheckDigitalSignOperation(std::vector<const CFileFolderInfo*> files,
                                                       std::optional<TSignatureKey> key)
    : m_files(std::move(files)), m_key(key) {}

std::string CCheckDigitalSignOperation::StatusText(const CLocalization& localization, std::int32_t status) {
  switch (status) {
    case SSignCheckResult::kNoSignature:
      return localization.GetString(IDS_DIGITAL_SIGNATURE_CHECK_ERROR_NO_SIGNATURE);
    case SSignCheckResult::kNotMatched:
      return localization.GetString(IDS_DIGITAL_SIGNATURE_CHECK_ERROR_NOT_MATCHED);
    case SSignCheckResult::kMatched:
      return localization.GetString(IDS_DIGITAL_SIGNATURE_CHECK_MATCHED);
    case SSignCheckResult::kFileError:
      return localization.GetString(IDS_DIGITAL_SIGNATURE_CHECK_ERROR_FILE_ERROR);
    case SSignCheckResult::kOperationError:
      return localization.GetString(IDS_DIGITAL_SIGNATURE_CHECK_ERROR_OPERATION_ERROR);
    default:
      return {};
  }
}

int CCheckDigitalSignOperation::Work() {
  m_result.reset();
  const SMeasuredFiles measured = MeasureFiles(m_files);
  Report().Start(EProgressUnit::kBytes, measured.total);
  auto results = std::make_unique<std::vector<SSignCheckResult>>();
  results->reserve(m_files.size());
  m_buffer.resize(kReadSize);
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    const CFileFolderInfo* file = m_files[i];
    if (IsCancelled()) return 0;
    Report().BeginItem(file->findData.name, measured.sizes[i]);
    // An empty status means cancelled, not failed; a file that can't be opened or read yields
    // kFileError and the loop goes on.
    const std::optional<std::int32_t> status = CheckFile(file->path);
    if (!status) return 0;
    // A file without a signature is not read, yet it is done with.
    Report().EndItem();
    results->push_back({*status, file->path});
    m_filesDone.fetch_add(1, std::memory_order_relaxed);
  }
  if (IsCancelled()) return 0;
  m_result = std::move(results);
  return 1;
}

std::optional<std::int32_t> CCheckDigitalSignOperation::CheckFile(const std::string& path) {
  const CFileHandle file = CFileHandle::OpenForReading(path);
  if (!file.IsValid()) return SSignCheckResult::kFileError;
  const off_t size = file.Size();
  if (size < 0) return SSignCheckResult::kFileError;
  // At least one byte must stand before the signature; a file that is nothing but a signature
  // counts as unsigned.
  if (size < static_cast<off_t>(kTailLength + 1)) return SSignCheckResult::kNoSignature;
  char tail[kTailLength];
  const ssize_t got = file.ReadAt(tail, kTailLength, size - static_cast<off_t>(kTailLength));
  if (got < 0) return SSignCheckResult::kFileError;
  if (got != static_cast<ssize_t>(kTailLength) || !IsSignatureTail(tail)) return SSignCheckResult::kNoSignature;
  // Tested after the tail, so without a key unsigned files still report kNoSignature and no signed
  // file is read through.
  if (!m_key) return SSignCheckResult::kOperationError;

  CSignatureHasher hasher;
  CSignedMessageFilter filter([&hasher](const char* data, std::size_t n) { hasher.Update(data, n); });
  // The file is checked as it was when its end was read: bytes appended
  // meanwhile are not part of it, and a file that shrank cannot be read whole.
  std::uint64_t remaining = static_cast<std::uint64_t>(size);
  std::uint64_t sinceCheck = 0;
  // ReadAt left the file position alone, so these reads start at byte 0 and cover the tail too.
  while (remaining > 0) {
    const ssize_t r =
        file.Read(m_buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size(), remaining)));
    if (r <= 0) return SSignCheckResult::kFileError;
    remaining -= static_cast<std::uint64_t>(r);
    filter.Feed(m_buffer.data(), static_cast<std::size_t>(r));
    m_bytesRead.fetch_add(static_cast<std::uint64_t>(r), std::memory_order_relaxed);
    Report().AdvanceItem(static_cast<std::uint64_t>(r));
    sinceCheck += static_cast<std::uint64_t>(r);
    if (sinceCheck > kCancelCheckBytes) {
      sinceCheck = 0;
      if (IsCancelled()) return std::nullopt;
    }
  }
  filter.Finish();

  const std::optional<TSignatureTag> tag = ComputeSignatureTag(m_key, hasher);
  if (!tag) return SSignCheckResult::kOperationError;
  // Tag byte 0 is compared with the digits at tail[2] and tail[3], byte 15 with those at tail[32]
  // and tail[33].
  for (std::size_t i = 0; i < tag->size(); ++i)
    if ((*tag)[i] != ByteFromHexDigits(tail[2 + 2 * i], tail[3 + 2 * i])) return SSignCheckResult::kNotMatched;
  return SSignCheckResult::kMatched;
}

}  // namespace tarvik

#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/archive/LineReader.h"
#include "core/base/FileFolderInfo.h"
#include "core/base/LongRunOperation.h"
#include "core/base/Subscription.h"

namespace tarvik {

// Merges archive files into one: the lines of all files in list order, each
// without its signature, empty lines dropped, every line ending in CR LF and
// keeping its bytes. Streams line by line; a line over the reader's bound
// (CLineReader) is counted as read and nothing of it is written.
// Its progress counts the bytes of the files (their sizes at the start), the
// item being the file at hand; a file that is over counts as its size.
class CMergeFilesOperation : public CLongRunOperation {
 public:
  // The files are the caller's entries; they must outlive the operation.
  CMergeFilesOperation(std::vector<const CFileFolderInfo*> files, std::filesystem::path target);

  // The lines of the file at hand read so far: called on the worker at every
  // cancel test (every 500 lines of a file), just before the test, no lock
  // held; subscribers must not block.
  CNotifier<std::uint64_t>& LinesRead() { return m_linesRead; }

  bool TargetFailed() const { return m_targetFailed; }
  // The system's error number when writing the target failed, 0 otherwise
  // (also when it could not be created).
  int WriteError() const { return m_writeError; }
  // Lines over the bound, not copied, and the largest line buffer of the
  // last run; read after it.
  const SLineReadStats& ReadStats() const { return m_readStats; }
  std::uint64_t LinesDone() const { return m_linesDone.load(std::memory_order_relaxed); }
  std::uint64_t BytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }
  std::size_t FilesDone() const { return m_filesDone.load(std::memory_order_relaxed); }

 protected:
  // 1 when all files were merged; 0 when cancelled (the target keeps the
  // lines written so far) or when the target could not be created or written
  // (TargetFailed() then tells so; a target that a write failed on is
  // removed, and the merge stops there).
  int Work() override;

 private:
  std::vector<const CFileFolderInfo*> m_files;
  std::filesystem::path m_target;
  CNotifier<std::uint64_t> m_linesRead;
  bool m_targetFailed = false;
  int m_writeError = 0;
  SLineReadStats m_readStats;
  std::atomic<std::uint64_t> m_linesDone{0};
  std::atomic<std::uint64_t> m_bytesRead{0};
  std::atomic<std::size_t> m_filesDone{0};
};

}  // namespace tarvik

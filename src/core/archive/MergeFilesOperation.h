#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/base/LongRunOperation.h"
#include "core/base/FileFolderInfo.h"

namespace tarvik {

// Merges archive files into one: the lines of all files in list order, each
// without its signature, empty lines dropped, every line ending in CR LF and
// keeping its bytes. Streams line by line.
// Its progress counts the bytes of the files (their sizes at the start), the
// item being the file at hand; a file that is over counts as its size.
class CMergeFilesOperation : public CLongRunOperation {
 public:
  // The files are the caller's entries; they must outlive the operation.
  CMergeFilesOperation(std::vector<const CFileFolderInfo*> files, std::filesystem::path target);

  // Called on the worker at every cancel test (every 500 lines of a file),
  // just before the test, with the number of lines of the file read so far.
  void SetLineObserver(std::function<void(std::uint64_t)> observer) { m_lineObserver = std::move(observer); }

  bool TargetFailed() const { return m_targetFailed; }
  std::uint64_t LinesDone() const { return m_linesDone.load(std::memory_order_relaxed); }
  std::uint64_t BytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }
  std::size_t FilesDone() const { return m_filesDone.load(std::memory_order_relaxed); }

 protected:
  // 1 when all files were merged; 0 when cancelled (the target keeps the
  // lines written so far) or when the target could not be created or written
  // (TargetFailed() then tells so).
  int Work() override;

 private:
  std::vector<const CFileFolderInfo*> m_files;
  std::filesystem::path m_target;
  std::function<void(std::uint64_t)> m_lineObserver;
  bool m_targetFailed = false;
  std::atomic<std::uint64_t> m_linesDone{0};
  std::atomic<std::uint64_t> m_bytesRead{0};
  std::atomic<std::size_t> m_filesDone{0};
};

}  // namespace tarvik

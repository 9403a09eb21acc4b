#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/archive/LineReader.h"
#include "core/archive/LineWriter.h"
#include "core/base/FileExistsQuestion.h"
#include "core/base/FileFolderInfo.h"
#include "core/base/LongRunOperation.h"
#include "core/base/Subscription.h"

namespace tarvik {

// Writes copies of the selected files into an output folder, with the
// signature cut off every line and empty lines dropped; each written line
// ends in CR LF and keeps its bytes. A target that exists already is written
// only as the operator answers (no Append answers are offered). A line over
// the reader's bound (CLineReader) is counted as read and nothing of it is
// written.
// Its progress counts the bytes of the files (their sizes at the start), the
// item being the file at hand; a file that is over (written, skipped or
// failed) counts as its size.
class CRemoveSignOperation : public CLongRunOperation {
 public:
  // The files are the caller's entries and `question` the caller's object;
  // both must outlive the operation. Without a question an existing target is
  // skipped.
  CRemoveSignOperation(std::vector<const CFileFolderInfo*> files, std::filesystem::path outputFolder,
                       IFileExistsQuestion* question);

  // The lines of the file at hand read so far: called on the worker at every
  // cancel test (every 500 lines of a file), just before the test, no lock
  // held; subscribers must not block.
  CNotifier<std::uint64_t>& LinesRead() { return m_linesRead; }

  // The answers' state of the last run.
  bool OverwriteAll() const { return m_overwriteAll; }
  bool SkipAll() const { return m_skipAll; }
  bool Stopped() const { return m_stopped; }
  // Files that could not be written whole (source not readable, target not
  // creatable, write error).
  std::size_t FailedFiles() const { return m_failedFiles; }
  // Of those, the files a write failed on (a copy stops at its first failed
  // write), and the first of them with the system's reason.
  std::size_t WriteFailedFiles() const { return m_writeFailedFiles; }
  const std::optional<SWriteFailure>& FirstWriteFailure() const { return m_firstWriteFailure; }
  // Lines over the bound, not copied, and the largest line buffer of the
  // last run; read after it.
  const SLineReadStats& ReadStats() const { return m_readStats; }

  std::uint64_t LinesDone() const { return m_linesDone.load(std::memory_order_relaxed); }
  std::size_t FilesDone() const { return m_filesDone.load(std::memory_order_relaxed); }

 protected:
  // 1 unless cancelling was requested (Cancel in the question only stops the
  // remaining files); 0 when cancelled. Lines written before a cancel stay.
  int Work() override;

 private:
  enum class ECopyResult { kWritten, kFailed, kCancelled };
  ECopyResult CopyWithoutSignatures(const CFileFolderInfo& source, const std::filesystem::path& target);

  std::vector<const CFileFolderInfo*> m_files;
  std::filesystem::path m_outputFolder;
  IFileExistsQuestion* m_question;
  CNotifier<std::uint64_t> m_linesRead;
  bool m_overwriteAll = false;
  bool m_skipAll = false;
  bool m_stopped = false;
  std::size_t m_failedFiles = 0;
  std::size_t m_writeFailedFiles = 0;
  std::optional<SWriteFailure> m_firstWriteFailure;
  SLineReadStats m_readStats;
  std::atomic<std::uint64_t> m_linesDone{0};
  std::atomic<std::size_t> m_filesDone{0};
};

}  // namespace tarvik

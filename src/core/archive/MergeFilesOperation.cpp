#include "core/archive/MergeFilesOperation.h"

#include <string>

#include "core/archive/ArchiveLine.h"
#include "core/archive/FileHandle.h"
#include "core/archive/LineReader.h"
#include "core/archive/LineWriter.h"

namespace tarvik {

namespace {
constexpr std::uint64_t kLinesPerCancelCheck = 500;
}  // namespace

CMergeFilesOperation::CMergeFilesOperation(std::vector<const CFileFolderInfo*> files, std::filesystem::path target)
    : m_files(std::move(files)), m_target(std::move(target)) {}

int CMergeFilesOperation::Work() {
  m_targetFailed = false;
  m_readStats = {};
  if (IsCancelled()) return 0;
  const CFileHandle out = CFileHandle::CreateForWriting(m_target);
  if (!out.IsValid()) {
    m_targetFailed = true;
    return 0;
  }
  CLineWriter writer(out);
  // Measured with the target already emptied: as an input it counts nothing.
  const SMeasuredFiles measured = MeasureFiles(m_files);
  Report().Start(EProgressUnit::kBytes, measured.total);
  std::string cut;
  std::string_view line;
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    const CFileFolderInfo* file = m_files[i];
    if (IsCancelled()) return 0;
    Report().BeginItem(file->findData.name, measured.sizes[i]);
    const CFileHandle in = CFileHandle::OpenForReading(file->path);
    // A file that cannot be opened is skipped; so is the target itself, which
    // would otherwise be read while it grows.
    if (!in.IsValid() || in.IsSameFile(out)) {
      Report().EndItem();
      m_filesDone.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    CLineReader reader(in);
    std::uint64_t lines = 0;
    std::uint64_t reported = 0;
    auto tell = [&] {
      const std::uint64_t read = reader.BytesRead() - reported;
      m_bytesRead.fetch_add(read, std::memory_order_relaxed);
      Report().AdvanceItem(read);
      reported = reader.BytesRead();
    };
    // Inside a line over the bound: the progress goes on and Cancel is heard.
    reader.SetStop([&] {
      tell();
      return IsCancelled();
    });
    bool stop = false;
    while (reader.Next(line)) {
      // A line over the bound is counted as read and nothing of it is written.
      if (!reader.TooLong() && CheckArchiveLineInto(line, false, cut)) writer.WriteLine(cut);
      if (++lines % kLinesPerCancelCheck == 0) {
        m_linesDone.fetch_add(kLinesPerCancelCheck, std::memory_order_relaxed);
        tell();
        m_linesRead.Notify(lines);
        if (IsCancelled()) {
          stop = true;
          break;
        }
      }
    }
    m_readStats.Add(reader);
    if (stop || reader.Stopped()) {
      writer.Flush();
      return 0;
    }
    m_linesDone.fetch_add(lines % kLinesPerCancelCheck, std::memory_order_relaxed);
    tell();
    Report().EndItem();
    m_filesDone.fetch_add(1, std::memory_order_relaxed);
  }
  if (!writer.Flush()) {
    m_targetFailed = true;
    return 0;
  }
  return IsCancelled() ? 0 : 1;
}

}  // namespace tarvik

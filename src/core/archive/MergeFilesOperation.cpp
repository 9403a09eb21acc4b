#include "core/archive/MergeFilesOperation.h"

#include <unistd.h>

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
  m_writeError = 0;
  m_readStats = {};
  if (IsCancelled()) return 0;
  CFileHandle out = CFileHandle::CreateForWriting(m_target);
  if (!out.IsValid()) {
    m_targetFailed = true;
    return 0;
  }
  CLineWriter writer(out);
  // A target that could not be written whole goes: a merged file that lacks
  // lines must not pass for a complete one.
  auto fail = [&] {
    m_targetFailed = true;
    m_writeError = writer.Error();
    out.Close();
    ::unlink(m_target.c_str());
    return 0;
  };
  // Cancelled: the target keeps the lines written so far.
  auto cancelled = [&] { return writer.Flush() ? 0 : fail(); };
  // Measured with the target already emptied: as an input it counts nothing.
  const SMeasuredFiles measured = MeasureFiles(m_files);
  Report().Start(EProgressUnit::kBytes, measured.total);
  std::string cut;
  std::string_view line;
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    const CFileFolderInfo* file = m_files[i];
    if (IsCancelled()) return cancelled();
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
    bool writeFailed = false;
    bool stop = false;
    while (reader.Next(line)) {
      // A line over the bound is counted as read and nothing of it is written.
      if (!reader.TooLong() && CheckArchiveLineInto(line, false, cut)) {
        writer.WriteLine(cut);
        if (writer.Failed()) {
          writeFailed = true;
          break;
        }
      }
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
    if (writeFailed) return fail();
    if (stop || reader.Stopped()) return cancelled();
    m_linesDone.fetch_add(lines % kLinesPerCancelCheck, std::memory_order_relaxed);
    tell();
    Report().EndItem();
    m_filesDone.fetch_add(1, std::memory_order_relaxed);
  }
  if (!writer.Flush()) return fail();
  return IsCancelled() ? 0 : 1;
}

}  // namespace tarvik

#include "core/archive/RemoveSignOperation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/archive/ArchiveLine.h"
#include "core/archive/FileHandle.h"
#include "core/archive/LineReader.h"
#include "core/archive/LineWriter.h"

namespace tarvik {

namespace {

constexpr std::uint64_t kLinesPerCancelCheck = 500;

bool IsSameFileAsPath(const CFileHandle& file, const std::filesystem::path& path) {
  struct stat a {
  }, b{};
  return ::fstat(file.fd(), &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

CRemoveSignOperation::CRemoveSignOperation(std::vector<const CFileFolderInfo*> files,
                                           std::filesystem::path outputFolder, IFileExistsQuestion* question)
    : m_files(std::move(files)), m_outputFolder(std::move(outputFolder)), m_question(question) {}

int CRemoveSignOperation::Work() {
  m_overwriteAll = m_skipAll = m_stopped = false;
  m_failedFiles = 0;
  m_writeFailedFiles = 0;
  m_firstWriteFailure.reset();
  m_readStats = {};
  const SMeasuredFiles measured = MeasureFiles(m_files);
  Report().Start(EProgressUnit::kBytes, measured.total);
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    const CFileFolderInfo* file = m_files[i];
    if (IsCancelled()) return 0;
    Report().BeginItem(file->findData.name, measured.sizes[i]);
    const std::filesystem::path target = m_outputFolder / file->findData.name;
    bool write = false;
    std::error_code ec;
    if (m_overwriteAll || !std::filesystem::exists(target, ec)) {
      write = true;
    } else if (m_skipAll || !m_question) {
      write = false;
    } else {
      switch (m_question->AskFileExists(file->findData.name, IFileExistsQuestion::kNoAppendButtons)) {
        case IFileExistsQuestion::kRewriteAll:
          m_overwriteAll = true;
          write = true;
          break;
        case IFileExistsQuestion::kSkip:
          break;
        case IFileExistsQuestion::kSkipAll:
          m_skipAll = true;
          break;
        case IFileExistsQuestion::kCancel:
          m_stopped = true;
          break;
        default:  // Rewrite, and any answer this question does not offer
          write = true;
          break;
      }
    }
    if (m_stopped) break;
    if (write) {
      const ECopyResult result = CopyWithoutSignatures(*file, target);
      if (result == ECopyResult::kCancelled) return 0;
      if (result == ECopyResult::kFailed) ++m_failedFiles;
    }
    // Written, skipped or failed, the file is done with.
    Report().EndItem();
    m_filesDone.fetch_add(1, std::memory_order_relaxed);
  }
  return IsCancelled() ? 0 : 1;
}

CRemoveSignOperation::ECopyResult CRemoveSignOperation::CopyWithoutSignatures(const CFileFolderInfo& source,
                                                                              const std::filesystem::path& target) {
  // The source is opened first: a source that cannot be read leaves an
  // existing target as it is instead of truncating it to nothing.
  const CFileHandle in = CFileHandle::OpenForReading(source.path);
  if (!in.IsValid()) return ECopyResult::kFailed;

  // When the target is the source itself, write a new file beside it and
  // move it over the source at the end; truncating it first would lose it.
  std::filesystem::path writePath = target;
  const bool inPlace = IsSameFileAsPath(in, target);
  CFileHandle out;
  if (inPlace) {
    std::string pattern = (target.parent_path() / ".tarvik-XXXXXX").native();
    out = CFileHandle(::mkostemp(pattern.data(), O_CLOEXEC));
    writePath = pattern;
    struct stat st {};
    if (out.IsValid() && ::fstat(in.fd(), &st) == 0) ::fchmod(out.fd(), st.st_mode & 07777);
  } else {
    out = CFileHandle::CreateForWriting(target);
  }
  if (!out.IsValid()) return ECopyResult::kFailed;
  auto discard = [&] {
    if (inPlace) ::unlink(writePath.c_str());
  };
  if (IsCancelled()) {
    discard();
    return ECopyResult::kCancelled;
  }

  CLineReader reader(in);
  CLineWriter writer(out);
  std::string cut;
  std::string_view line;
  std::uint64_t lines = 0;
  std::uint64_t reported = 0;  // bytes read that the progress has been told of
  auto tell = [&] {
    Report().AdvanceItem(reader.BytesRead() - reported);
    reported = reader.BytesRead();
  };
  // Inside a line over the bound: the progress goes on and Cancel is heard.
  reader.SetStop([&] {
    tell();
    return IsCancelled();
  });
  auto cancelled = [&] {
    m_readStats.Add(reader);
    writer.Flush();
    discard();
    return ECopyResult::kCancelled;
  };
  while (reader.Next(line)) {
    // A line over the bound is counted as read and nothing of it is written.
    if (!reader.TooLong() && CheckArchiveLineInto(line, false, cut)) {
      writer.WriteLine(cut);
      if (writer.Failed()) break;
    }
    m_linesDone.fetch_add(1, std::memory_order_relaxed);
    if (++lines % kLinesPerCancelCheck == 0) {
      tell();
      m_linesRead.Notify(lines);
      if (IsCancelled()) return cancelled();
    }
  }
  if (reader.Stopped()) return cancelled();
  m_readStats.Add(reader);
  tell();
  const bool written = writer.Flush();
  if (!written) {
    ++m_writeFailedFiles;
    if (!m_firstWriteFailure) m_firstWriteFailure = SWriteFailure{target, writer.Error()};
  }
  const bool ok = written && !reader.Failed();
  if (inPlace) {
    if (!ok || ::rename(writePath.c_str(), target.c_str()) != 0) {
      discard();
      return ECopyResult::kFailed;
    }
  }
  return ok ? ECopyResult::kWritten : ECopyResult::kFailed;
}

}  // namespace tarvik

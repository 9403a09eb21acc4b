#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "core/base/LocalFolders.h"
#include "core/devicelink/CardFileRead.h"

namespace tarvik {

// The local file a card file is copied into, from its open to its close:
// the one place that decides how a copy treats the local file system. It
// opens the file locked and never through a symbolic link, gives a
// write-protected file its permissions back afterwards, truncates or resumes
// a file copied in part, takes the chunks of the card read (Sink) and
// reports a write that fails (a full disk) with its errno. A temporary file
// is removed when it goes unless it was completed, that is renamed into
// place in one step.
class CLocalCopyFile {
 public:
  // Where the copy of a card file begins in this file.
  struct SStart {
    // errno when the file could not be cut to nothing (0: none).
    int error = 0;
    // The file already holds the whole card file: nothing is to be read.
    bool complete = false;
    // The card offset the read starts from (the length of a part copied).
    std::uint32_t offset = 0;
  };

  CLocalCopyFile() = default;
  // Closes the file (see Close); an uncompleted temporary file is removed.
  ~CLocalCopyFile();
  CLocalCopyFile(const CLocalCopyFile&) = delete;
  CLocalCopyFile& operator=(const CLocalCopyFile&) = delete;

  // Opens the file `name` of the folder `relative` below `root` for writing,
  // creating it and the folders on its way when missing (see
  // OpenFolderBelow: no link below the root is followed). Returns 0, or
  // the reason it cannot be written: ELOOP for a symbolic link at the name,
  // EISDIR for a folder, EINVAL for anything else that is no regular file,
  // EWOULDBLOCK when another holds the file's lock, otherwise the system's
  // errno (EACCES, EROFS, ...). A file whose owner may not write to it gets
  // that permission for the copy and its permissions back at Close; a
  // planted FIFO does not hold the open up. A file that was open is closed
  // first.
  int Open(const std::filesystem::path& root, const std::filesystem::path& relative, const std::string& name);
  // Makes a new temporary file "tmpXXXXXX" (owner only) in `folder`, the
  // system's temporary folder when empty; that folder must exist (ENOENT
  // otherwise). Returns 0 or the errno.
  int OpenTemporary(const std::filesystem::path& folder = {});

  bool IsOpen() const { return m_fd.IsValid(); }
  // The descriptor, for looking at the file (-1 when closed).
  int Descriptor() const { return m_fd.Get(); }
  // Device and inode of the open file: two names that land on the same file
  // give the same pair ({0, 0} when it cannot be told).
  std::pair<std::uint64_t, std::uint64_t> Identity() const;
  // The length of the file now (0 when it cannot be told).
  std::uint64_t Size() const;

  // How a copy of a card file of `cardSize` bytes goes on from what the file
  // holds. Appending to a file exactly as long as the card file: complete.
  // Rewriting, or a file longer than the card file: the file is cut to
  // nothing and the copy starts at 0. Otherwise the copy resumes at the
  // file's length. The descriptor's position is left at the start.
  SStart Prepare(std::uint64_t cardSize, bool rewrite);

  // Writes the bytes at `offset` of the file, all of them; 0 or the errno of
  // the write that failed (ENOSPC on a full disk; EIO when the system gave
  // none). What was written before the failure stays.
  int Write(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Write as the sink of a card read; valid while this object is.
  ChunkSink Sink();

  // Gives a write-protected file its permissions back (once).
  void RestorePermissions();
  // Restores the permissions and closes the file. A temporary file stays
  // until this object goes, so that it can still be completed or read.
  void Close();

  // A temporary file: flushes it and renames it to `target` in one step,
  // replacing a regular file there. Refused (the errno returned, the
  // temporary kept until this object goes) when the target is a symbolic
  // link (ELOOP), a folder (EISDIR) or anything else that is no regular file
  // (EINVAL), when it lies on another file system (EXDEV), or when this is
  // no temporary file (EINVAL). Afterwards the file is closed and no
  // temporary any more.
  int CompleteAs(const std::filesystem::path& target);
  // The temporary file's path; empty for a file opened with Open or once
  // completed.
  const std::filesystem::path& TemporaryPath() const { return m_temporary; }

 private:
  CUniqueFd m_fd;
  // A write-protected file: the descriptor its permission was given through,
  // and the permissions it had.
  CUniqueFd m_protected;
  mode_t m_originalMode = 0;
  std::filesystem::path m_temporary;
};

}  // namespace tarvik

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/FileAccessQuestion.h"
#include "core/base/FileExistsQuestion.h"
#include "core/base/FileFilter.h"
#include "core/base/LongRunOperation.h"
#include "core/devicelink/FileInfo.h"
#include "core/operations/CopyConsole.h"
#include "core/operations/CopyFailures.h"
#include "core/operations/CopyRequest.h"
#include "core/operations/LocalCopyFile.h"

namespace tarvik {

class CModBusHelper;

// Copies files and folder trees from the memory card into a local folder:
// the engine of the file manager's copy and of the card synchronization.
// Files that exist locally are resumed from their length, rewritten or
// skipped as the options and the operator's answers say. What could not be
// copied is kept for the caller (Failures).
class CCopyFilesFoldersOperation : public CLongRunDeviceOperation {
 public:
  // Where a run is: not started, preparing (listing the card's root when
  // nothing is selected), gathering the files, copying them, finished.
  enum class EPhase : int { kNotStarted = 0, kPreparing = 1, kGathering = 2, kCopying = 3, kFinished = 4 };

  // Bounds of the gathering. A logger with a fault may go on naming entries
  // instead of saying that there are no more, and name folders inside those
  // folders again. A listing ends at a name it already returned, but nested
  // folders would still keep a run listing for ever, so the gathering stops
  // at these bounds and copies what it has listed.
  //
  // Folder levels below the copied folder that are listed. The logger writes
  // its folders two or three levels deep (year, month); eight leave room for
  // folders made by hand, and keep a tree of made-up folders, two to a level,
  // to about five hundred listings.
  static constexpr int kMaxFolderDepth = 8;
  // Entries listed over the whole run. The logger writes one file a day:
  // ten years are under four thousand entries. A logger that names new
  // entries without end is stopped after this many exchanges.
  static constexpr std::size_t kMaxGatheredEntries = 20000;

  CCopyFilesFoldersOperation(CModBusHelper& link, std::uint8_t address, std::unique_ptr<SCopyRequest> request);

  // --- Options, set before Run ---
  // Which files are copied; without a filter (the default) folders are made
  // even when they receive no file.
  void SetFileFilter(EFileFilter filter) { m_filter = filter; }
  // A local file that cannot be opened is skipped without asking.
  void SetSkipSilently(bool on) { m_skipSilently = on; }
  // Hold the device lock for each whole file (the default).
  void SetHoldLock(bool on) { m_holdLock = on; }
  // Every existing file is resumed from its length without asking.
  void SetAppendAll(bool on) { m_appendAllOption = on; }
  void SetFileExistsQuestion(IFileExistsQuestion* question) { m_existsQuestion = question; }
  void SetFileAccessQuestion(IFileAccessQuestion* question) { m_accessQuestion = question; }
  // Where the console lines go (skipped files, listings cut, percentages);
  // none by default, and then nothing is printed. The caller's object; it
  // must outlive the run.
  void SetConsole(ICopyConsole* console) { m_console = console; }

  // --- Progress, readable from any thread ---
  // The run's progress counts bytes of the whole copy once the files are
  // gathered (nothing before: the total is still growing); the item is the
  // file being copied, with its bytes. These read the same counts.
  EPhase Phase() const { return m_phase.load(); }
  std::uint64_t TotalBytes() const { return ProgressTotal(); }
  std::uint64_t FileDone() const { return CurrentItemDone(); }
  std::uint64_t FileSize() const { return CurrentItemSize(); }
  std::uint64_t OverallDone() const { return ProgressDone(); }
  // The card name of the file being copied, fit to be shown.
  std::string CurrentFileName() const { return CurrentItemName(); }

  // What the last run did not manage to copy (for the run's owner once Run
  // has returned; a cancelled run's cancellation is no failure).
  const SCopyFailures& Failures() const { return m_failures; }

  // Whether a name the card sent may become part of a local path: not
  // empty, not "." or "..", no "/" and no NUL byte.
  static bool IsUsableCardName(std::string_view name);
  // Whether `name` passes `filter`.
  static bool PassesFilter(std::string_view name, EFileFilter filter);

 protected:
  // 1 when the run was not cancelled (a copy stopped by the operator counts
  // as not cancelled), 0 when it was.
  int Work() override;

 private:
  struct SCopyItem {
    SFileInfo info;
    // The local folder below the destination (made of local names).
    std::filesystem::path localFolder;
    std::string cardFolder;
  };
  enum class EDecision { kAppend, kRewrite, kSkip };

  // False when the root listing did not end normally (already reported).
  bool Prepare();
  // False when cancelled. `reported`: the request's folder has been reported
  // as listed in part.
  bool Gather(const SCopyRequest& request, const std::filesystem::path& localFolder, bool& found, bool reported);
  // Lists a card folder within what is left of the entry budget; `complete`
  // false (and the folder reported) when the listing did not end normally.
  std::vector<SFileInfo> List(const std::string& cardFolder, bool& complete);
  bool Copy();
  EDecision Decide(const SCopyItem& item, bool exists);
  // Opens the local file `name` of the item's folder (below the
  // destination) for the copy (CLocalCopyFile::Open); false when it is to
  // be skipped, with the reason in `error` (m_stop set when the operator
  // chose to stop). The operator is asked where the options allow.
  bool OpenLocal(const SCopyItem& item, const std::string& name, CLocalCopyFile& file, int& error);
  // Asks what to do about `path` (the answer, or kIgnore without anyone to
  // ask); Abort sets m_stop.
  int AskAccess(const std::filesystem::path& path, IFileAccessQuestion::EProblem problem, int error);
  // Makes a local folder of the tree for a folder of the card that receives
  // no file (the file manager's copy makes even empty ones).
  void MakeLocalFolder(const std::filesystem::path& localFolder);
  void CopyOne(const SCopyItem& item, bool rewrite);
  // A card folder whose listing ended on `error` or was cut short (Success),
  // or whose sub-folders were left unlisted.
  void ListingIncomplete(const std::string& cardFolder, ModbusError error);
  // A file that is not complete locally: a device code or a local errno.
  void FileNotCopied(ModbusError error, int localErrno);
  void Print(std::string_view text) const;

  CModBusHelper& m_link;
  std::uint8_t m_address;
  std::unique_ptr<SCopyRequest> m_request;

  EFileFilter m_filter = EFileFilter::kNoFilter;
  bool m_skipSilently = false;
  bool m_holdLock = true;
  bool m_appendAllOption = false;
  IFileExistsQuestion* m_existsQuestion = nullptr;
  IFileAccessQuestion* m_accessQuestion = nullptr;
  ICopyConsole* m_console = nullptr;

  std::atomic<EPhase> m_phase{EPhase::kNotStarted};
  int m_depth = 0;
  std::size_t m_entriesLeft = kMaxGatheredEntries;
  SCopyFailures m_failures;

  std::vector<SCopyItem> m_copyList;
  // The local files this run has written to, by device and inode, with the
  // card path each one took: a second card name that lands on a file
  // already taken (names that differ only in case on a case-insensitive
  // file system, or that map to the same local name) is not let overwrite it.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> m_takenFiles;
  bool m_rewriteAll = false;
  bool m_appendAll = false;
  bool m_skipAll = false;
  bool m_stop = false;
};

}  // namespace tarvik

/*
 * Copies files and folders from a device's memory card to a local folder in two passes run by
 * Work. Gather first walks the card's folders and fills m_copyList, so the byte total is known
 * before Copy transfers anything. For each file Decide then chooses append, rewrite or skip, and
 * CopyOne opens the local file and reads the rest from the card. A cancelled run returns 0, while
 * an operator's answer that sets m_stop only ends the file loop and still returns 1. What went
 * wrong on the way collects in m_failures.
 */
#include "core/operations/CopyFilesFoldersOperation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "core/base/CodePage.h"
#include "core/base/LocalFolders.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

namespace {

namespace fs = std::filesystem;

// A card path: the folder, a backslash when it has none at its end, the name.
std::string JoinCardPath(const std::string& folder, const std::string& name) {
  // The root "\" already ends in a separator: "\" and "A.CSV" give "\A.CSV", while "\LOG" and
  // "A.CSV" give "\LOG\A.CSV".
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

CFileFolderInfo ItemFromEntry(const SFileInfo& entry) {
  CFileFolderInfo item;
  item.kind = entry.IsDirectory() ? CFileFolderInfo::kFolder : CFileFolderInfo::kFile;
  item.findData.name = entry.name;
  item.findData.attributes = entry.attributes;
  item.findData.size = entry.size;
  item.size = entry.IsDirectory() ? 0 : entry.size;
  return item;
}

// Rounds down, so 999 of 1000 bytes show 99 and a file shows 100 only once all of it is there.
// Sizes come from a 32-bit field, so the multiplication by 100 cannot overflow 64 bits.
unsigned Percent(std::uint64_t done, std::uint64_t size) {
  if (size == 0) return 100;  // nothing to transfer: the file is as complete as it gets
  return static_cast<unsigned>(done * 100 / size);
}

}  // namespace

// A null request becomes an empty one, so m_request can be used without a check; its empty
// selection makes Prepare take the whole card.
CCopyFilesFoldersOperation::CCopyFilesFoldersOperation(CModBusHelper& link, std::uint8_t address,
                                                       std::unique_ptr<SCopyRequest> request)
    : m_link(link), m_address(address), m_request(request ? std::move(request) : std::make_unique<SCopyRequest>()) {}

bool CCopyFilesFoldersOperation::IsUsableCardName(std::string_view name) {
  // "." and ".." name folders that exist already, and in a local path a "/" would start another
  // level and a NUL would end the name.
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool CCopyFilesFoldersOperation::PassesFilter(std::string_view name, EFileFilter filter) {
  std::string_view ending;
  if (filter == EFileFilter::kCsvOnly) {
    ending = ".csv";
  } else if (filter == EFileFilter::kZipOnly) {
    ending = ".zip";
  } else {
    return true;
  }
  if (name.size() < ending.size()) return true;
  return name.substr(name.size() - ending.size()) == ending;
}

void CCopyFilesFoldersOperation::Print(std::string_view text) const {
  if (m_console) m_console->Write(text);
}

int CCopyFilesFoldersOperation::Work() {
  m_phase = EPhase::kPreparing;
  m_copyList.clear();
  // The answers "for all" last for one run. Only appending can be preset, through its option; the
  // other flags start cleared.
  m_appendAll = m_appendAllOption;
  m_rewriteAll = m_skipAll = m_stop = false;
  m_depth = 0;
  m_entriesLeft = kMaxGatheredEntries;
  m_failures = {};
  m_takenFiles.clear();

  const bool rootListed = Prepare();

  m_phase = EPhase::kGathering;
  bool found = false;
  // An incomplete root listing was already reported by List, so Gather is told not to report that
  // folder again. Gather returns false only on a cancel.
  if (!Gather(*m_request, {}, found, !rootListed)) {
    m_phase = EPhase::kFinished;
    return 0;
  }
  Report().SetUnit(EProgressUnit::kBytes);
  // Must follow the gathering, which sums up the sizes, and precede the copying, so that
  // subscribers get the final total before the first byte moves.
  TotalKnown().Notify(ProgressTotal());

  m_phase = EPhase::kCopying;
  const bool completed = Copy();
  m_phase = EPhase::kFinished;
  // 1 means "not cancelled", not "everything copied": files that failed show only in m_failures.
  return completed ? 1 : 0;
}

bool CCopyFilesFoldersOperation::Prepare() {
  // An empty selection means the whole card: the root's entries become the selection. A cancelled
  // run lists nothing and has nothing to report as cut.
  if (!m_request->selection.empty() || IsCancelled()) return true;
  m_request->source = "\\";
  bool complete = true;
  for (const SFileInfo& entry : List(m_request->source, complete)) {
    m_request->selection.push_back(ItemFromEntry(entry));
  }
  return complete;
}

std::vector<SFileInfo> CCopyFilesFoldersOperation::List(const std::string& cardFolder, bool& complete) {
  SListingOutcome outcome;
  std::vector<SFileInfo> entries = m_link.GetDirectoryListing(m_address, JoinCardPath(cardFolder, "*.*"), m_holdLock,
                                                              GetCancelEvent(), &outcome, m_entriesLeft);
  // One budget of entries serves all listings of a run, and what is left is also the limit passed
  // to the next listing. The minimum keeps the unsigned counter from wrapping: with 5 left and 8
  // returned it ends at 0.
  m_entriesLeft -= std::min(entries.size(), m_entriesLeft);
  // A cancel during the listing counts as complete, so that the operator's own cancel is not
  // recorded as a failure.
  complete = IsCancelled() || (outcome.error == ModbusError::Success && !outcome.cut);
  if (!complete) ListingIncomplete(cardFolder, outcome.error);
  return entries;
}

// Takes the files of one folder into m_copyList, then lists each sub-folder and calls itself for
// it. localFolder is relative to the request's destination. found is set only for files directly
// in this folder that pass the filter, and reported tells that this folder's listing is already
// noted as incomplete.
bool CCopyFilesFoldersOperation::Gather(const SCopyRequest& request, const fs::path& localFolder, bool& found,
                                        bool reported) {
  ++m_depth;
  // Lowers the depth again on every way out, the early returns on a cancel included.
  struct SLower {
    int& depth;
    ~SLower() { --depth; }
  } lower{m_depth};
  if (IsCancelled()) return false;

  std::vector<const CFileFolderInfo*> folders;
  for (const CFileFolderInfo& item : request.selection) {
    const std::string& name = item.findData.name;
    if (item.kind == CFileFolderInfo::kFolder && name == "..") {
      // The listing's way up: not part of what is copied.
    } else if (item.kind == CFileFolderInfo::kParent) {
      // Likewise.
    } else if (!IsUsableCardName(name)) {
      Print("\"" + PrintableCardName(name) + "\" skipped due to an unusable name\n");
    } else if (item.kind == CFileFolderInfo::kFolder) {
      // The pointers stay valid because this call's selection is not changed while the sub-folders
      // are walked; each of them gets a request of its own.
      folders.push_back(&item);
    } else if (PassesFilter(name, m_filter)) {
      found = true;
      SCopyItem copy;
      copy.info.name = name;
      copy.info.size = static_cast<std::uint32_t>(item.size);
      copy.info.attributes = static_cast<std::uint8_t>(item.findData.attributes & ~SFileInfo::kDirectory);
      copy.localFolder = localFolder;
      copy.cardFolder = request.source;
      m_copyList.push_back(std::move(copy));
      Report().AddTotal(item.size);
    }
    if (IsCancelled()) return false;
  }

  // The selection itself is at depth 1, so kMaxFolderDepth levels of folders are listed below it.
  if (!folders.empty() && m_depth > kMaxFolderDepth) {
    // The sub-folders lie below the deepest level that is listed.
    if (!reported) ListingIncomplete(request.source, ModbusError::Success);
    // Not a cancel: the files gathered so far and the neighbouring folders are still copied.
    return true;
  }
  for (const CFileFolderInfo* folder : folders) {
    // The budget ran out in a listing that has been reported: what is
    // listed so far is copied.
    if (m_entriesLeft == 0) break;
    SCopyRequest inner;
    const fs::path innerFolder = localFolder / LocalNameFromCardName(folder->findData.name);
    inner.destination = (fs::path(request.destination) / LocalNameFromCardName(folder->findData.name)).string();
    inner.source = JoinCardPath(request.source, folder->findData.name);
    bool complete = true;
    const auto listing = List(inner.source, complete);
    for (const SFileInfo& entry : listing) {
      if (IsCancelled()) return false;
      inner.selection.push_back(ItemFromEntry(entry));
    }
    bool innerFound = false;
    // Sub-folders come first, so by the time the folder itself is made, those below it have been
    // dealt with. With a filter set, folders without matching files are not made.
    if (!Gather(inner, innerFolder, innerFound, !complete)) return false;
    // A folder that receives files is made when its first file is opened.
    if (!innerFound && m_filter == EFileFilter::kNoFilter && !m_stop) MakeLocalFolder(innerFolder);
  }
  return true;
}

void CCopyFilesFoldersOperation::ListingIncomplete(const std::string& cardFolder, ModbusError error) {
  // The first failure has to be recorded before listingIncomplete is set, because Any() is true
  // from then on. Later failures leave the first one's details alone.
  if (!m_failures.Any()) {
    m_failures.firstError = error;
    // Without a device error there is no code to show, so the folder's name is kept for the
    // message instead.
    if (error == ModbusError::Success) m_failures.firstCutFolder = cardFolder;
  }
  m_failures.listingIncomplete = true;
  Print("\"" + PrintableCardName(cardFolder) + "\" listing cut\n");
}

void CCopyFilesFoldersOperation::FileNotCopied(ModbusError error, int localErrno) {
  // As in ListingIncomplete, this check comes before the count is raised. A local errno is kept
  // only when the device exchange itself succeeded.
  if (!m_failures.Any()) {
    m_failures.firstError = error;
    m_failures.firstErrno = error == ModbusError::Success ? localErrno : 0;
  }
  ++m_failures.filesNotCopied;
}

CCopyFilesFoldersOperation::EDecision CCopyFilesFoldersOperation::Decide(const SCopyItem& item, bool exists) {
  if (m_appendAll) return EDecision::kAppend;
  if (m_rewriteAll) return EDecision::kRewrite;
  // A missing file needs no question, as appending to it amounts to a full copy. The check stands
  // before m_skipAll, so "skip all" passes over existing files only.
  if (!exists) return EDecision::kAppend;
  if (m_skipAll) return EDecision::kSkip;
  // Without anyone to ask, an existing file is left as it is.
  const int answer = m_existsQuestion ? m_existsQuestion->AskFileExists(PrintableCardName(item.info.name),
                                                                        IFileExistsQuestion::kAllButtons)
                                      : IFileExistsQuestion::kSkip;
  switch (answer) {
    case IFileExistsQuestion::kAppendAll:
      m_appendAll = true;
      [[fallthrough]];
    case IFileExistsQuestion::kAppend:
      return EDecision::kAppend;
    case IFileExistsQuestion::kRewriteAll:
      m_rewriteAll = true;
      [[fallthrough]];
    case IFileExistsQuestion::kRewrite:
      return EDecision::kRewrite;
    case IFileExistsQuestion::kSkipAll:
      m_skipAll = true;
      return EDecision::kSkip;
    case IFileExistsQuestion::kCancel:
      // The kSkip returned here is not acted on: Copy looks at m_stop first and leaves its loop.
      m_stop = true;
      return EDecision::kSkip;
    default:
      return EDecision::kSkip;
  }
}

bool CCopyFilesFoldersOperation::Copy() {
  for (const SCopyItem& item : m_copyList) {
    if (IsCancelled()) return false;
    // Also catches an abort given while Gather was making folders, before the first file is
    // touched.
    if (m_stop) break;
    const std::string name = LocalNameFromCardName(item.info.name);
    Report().BeginItem(PrintableCardName(item.info.name), item.info.size);

    // Whatever stands at the name counts as there, a link included.
    struct stat st {};
    const fs::path local = fs::path(m_request->destination) / item.localFolder / name;
    const bool exists = ::lstat(local.c_str(), &st) == 0;
    const EDecision decision = Decide(item, exists);
    if (m_stop) break;
    if (decision == EDecision::kSkip) {
      // A skipped file counts as done so that the total can still reach its end; it is not a
      // failure.
      Report().AddDone(item.info.size);
      continue;
    }
    CopyOne(item, decision == EDecision::kRewrite);
  }
  return !IsCancelled();
}

// Tries again for as long as the operator answers "retry". Errors other than the access ones
// listed end the attempt without a question.
void CCopyFilesFoldersOperation::MakeLocalFolder(const fs::path& localFolder) {
  while (true) {
    int error = 0;
    if (OpenFolderBelow(m_request->destination, localFolder, true, error).IsValid()) return;
    const bool denied = error == EACCES || error == EPERM || error == EROFS || error == ELOOP || error == ENOTDIR;
    if (!denied || m_skipSilently || !m_accessQuestion) return;
    if (AskAccess(fs::path(m_request->destination) / localFolder, IFileAccessQuestion::kAccessDenied, error) !=
        IFileAccessQuestion::kRetry) {
      return;
    }
  }
}

int CCopyFilesFoldersOperation::AskAccess(const fs::path& path, IFileAccessQuestion::EProblem problem, int error) {
  if (!m_accessQuestion) return IFileAccessQuestion::kIgnore;
  const int answer = m_accessQuestion->AskFileAccess(path.string(), problem, error);
  // Only notes the abort; the callers return and the file loop ends on the flag.
  if (answer == IFileAccessQuestion::kAbort) m_stop = true;
  return answer;
}

bool CCopyFilesFoldersOperation::OpenLocal(const SCopyItem& item, const std::string& name, CLocalCopyFile& file,
                                           int& error) {
  const fs::path path = fs::path(m_request->destination) / item.localFolder / name;
  const std::string cardPath = JoinCardPath(item.cardFolder, item.info.name);
  while (true) {
    error = file.Open(m_request->destination, item.localFolder, name);
    IFileAccessQuestion::EProblem problem = IFileAccessQuestion::kAccessDenied;
    if (error == 0) {
      // One local file per card file in a run.
      const auto [taken, inserted] = m_takenFiles.emplace(file.Identity(), cardPath);
      // Two card names can lead to the same local file, and the second would then write into the
      // first one's copy. The same card path is let through, since CopyOne opens its file again
      // after a failed write.
      if (inserted || taken->second == cardPath) return true;
      file.Close();
      // Open succeeded and left 0 here; EEXIST gives the question, and the failure record, a
      // reason.
      error = EEXIST;
      problem = IFileAccessQuestion::kNameTaken;
    } else if (error == EWOULDBLOCK) {
      problem = IFileAccessQuestion::kSharingViolation;
    } else if (error == EACCES || error == EPERM || error == EROFS || error == ELOOP || error == ENOTDIR ||
               error == EISDIR || error == EINVAL || error == ENXIO) {
      // Permissions, or a link, a folder or something else that is no file
      // standing in the way.
      problem = IFileAccessQuestion::kAccessDenied;
    } else {
      return false;
    }
    // With nobody to ask, or in a silent run, the file is given up at the first refusal.
    if (m_skipSilently || !m_accessQuestion) return false;
    if (AskAccess(path, problem, error) != IFileAccessQuestion::kRetry) return false;
  }
}

void CCopyFilesFoldersOperation::CopyOne(const SCopyItem& item, bool rewrite) {
  const std::uint64_t size = item.info.size;
  const std::string name = LocalNameFromCardName(item.info.name);
  // Card names reach the terminal with their control characters shown as "?".
  const std::string shown = PrintableCardName(item.info.name);
  // The total before this file, to which a retry returns. Say it is 5000 and 400 bytes arrive
  // before the disk fills: the retry goes back to 5000 and adds the 400 the local file holds, so
  // they are not counted twice.
  const std::uint64_t doneBefore = Report().DoneCounter().load();

  while (true) {
    CLocalCopyFile file;
    int openError = 0;
    if (!OpenLocal(item, name, file, openError)) {
      if (m_stop) return;
      Report().AddDone(size);
      FileNotCopied(ModbusError::Success, openError);
      Print(shown + " skipped due to local access error\n");
      return;
    }

    const CLocalCopyFile::SStart start = file.Prepare(size, rewrite);
    // The local file needs no more data, so it is counted in full and the card is not read.
    if (start.complete) {
      Report().AddDone(size);
      Report().SetItemDone(size);
      Print(shown + " 100%\n");
      return;
    }
    if (start.error != 0) {
      FileNotCopied(ModbusError::Success, start.error);
      Report().AddDone(size);
      Print(shown + " skipped due to local access error\n");
      return;
    }
    // Bytes already held locally count at once: with 400 of 1000 present, both counters move on by
    // 400 and the read starts at offset 400.
    if (start.offset > 0) {
      Report().AddDone(start.offset);
      Report().SetItemDone(start.offset);
    }

    if (m_console) {
      const std::string percent = " " + std::to_string(Percent(CurrentItemDone(), size)) + "%";
      // " 40%" is followed by four backspaces, which put the cursor back so that the next
      // percentage overwrites it.
      Print(shown + percent + std::string(percent.size(), '\b'));
      m_console->PercentageOn();
    }
    // A transfer that breaks off leaves a shorter local file, which the next
    // append resumes; until then the file counts as not copied.
    SCardFileRead read;
    read.cardPath = JoinCardPath(item.cardFolder, item.info.name);
    read.info = item.info;
    read.offset = start.offset;
    read.holdLock = m_holdLock;
    read.totalDone = &Report().DoneCounter();
    read.fileDone = &Report().ItemDoneCounter();
    const SFileReadOutcome outcome = m_link.ReadFile(m_address, read, file.Sink(), GetCancelEvent());
    if (m_console) {
      m_console->PercentageOff();
      Print(" " + std::to_string(Percent(CurrentItemDone(), size)) + "%\n");
    }
    // Comes before the outcome is looked at, so that it also happens after a failed or cancelled
    // read.
    file.RestorePermissions();
    // A cancelled file is not counted as a failure; Copy sees the cancel itself.
    if (outcome.Complete() || IsCancelled()) return;
    // Writing failed (a full disk): what was written stays as the beginning
    // of the file. The operator may make room and go on from there.
    if (outcome.localErrno != 0 && !m_skipSilently && m_accessQuestion) {
      const fs::path path = fs::path(m_request->destination) / item.localFolder / name;
      if (AskAccess(path, IFileAccessQuestion::kWriteFailed, outcome.localErrno) == IFileAccessQuestion::kRetry) {
        file.Close();
        // The next try counts the file from what it holds.
        Report().DoneCounter().store(doneBefore);
        Report().SetItemDone(0);
        // The retry must append even if the file was being rewritten, or it would throw away what
        // was just written.
        rewrite = false;
        continue;
      }
    }
    // Reached after a device error, or a write error without a retry. If the operator aborted,
    // this file is still counted before Copy stops.
    FileNotCopied(outcome.error, outcome.localErrno);
    return;
  }
}

}  // namespace tarvik

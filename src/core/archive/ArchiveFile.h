#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/archive/ArchiveDate.h"
#include "core/archive/ArchiveRecord.h"

namespace tarvik {

// Receives the records of one valid line; returns false to stop reading.
using TArchiveLineSink = std::function<bool(const TArchiveLineRecords&)>;

struct SLineReadStats;

// How a caller follows the reading of a file.
struct SArchiveReadHooks {
  // Grows as the file is read, over-long lines included while they are skipped.
  std::atomic<std::uint64_t>* bytesRead = nullptr;
  // Asked between the chunks of a line over the bound while it is skipped:
  // true ends the reading there (the caller's cancel test).
  std::function<bool()> stopped;
  // Gets the reader's counts when the file is done with.
  SLineReadStats* stats = nullptr;
};

// Reads an archive file line by line and hands the 64 records of every line
// that passes the grammar check to `onLine`, in file order; other lines are
// skipped, and so are lines over the reader's bound (CLineReader), which are
// never held. The date comes from the file's name. Only one line is held at a
// time. Returns false when the file cannot be opened (the caller skips it);
// a read error part way ends the file like its end.
bool ReadArchiveFile(const std::filesystem::path& path, const TArchiveLineSink& onLine,
                     const SArchiveReadHooks& hooks = {});

// The records of a normalized line (as CheckArchiveLine returns it).
void RecordsFromNormalizedLine(std::string_view normalized, const SArchiveDate& date, TArchiveLineRecords& records);

}  // namespace tarvik

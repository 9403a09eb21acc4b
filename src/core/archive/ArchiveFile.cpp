/*
 * Turns an archive file into records: each line is checked and normalized, split into its channel
 * values, stamped with the file's date and the line's time, and handed to the sink. One text
 * buffer and one record array serve all lines, so a sink must copy what it wants to keep.
 */
#include "core/archive/ArchiveFile.h"

#include <string>

#include "core/archive/ArchiveLine.h"
#include "core/archive/FileHandle.h"
#include "core/archive/LineReader.h"

namespace tarvik {

namespace {

std::uint16_t TwoDigits(std::string_view s, std::size_t at) {
  return static_cast<std::uint16_t>((s[at] - '0') * 10 + (s[at + 1] - '0'));
}

}  // namespace

// The line must hold at least its nine characters "hh:mm:ss;": the digits are read unchecked, and
// substr throws beyond the end.
void RecordsFromNormalizedLine(std::string_view line, const SArchiveDate& date, TArchiveLineRecords& records) {
  SArchiveTime time;
  time.year = date.year;
  time.month = date.month;
  time.day = date.day;
  time.hour = TwoDigits(line, 0);
  time.minute = TwoDigits(line, 3);
  time.second = TwoDigits(line, 6);
  std::string_view rest = line.substr(9);
  for (int i = 0; i < kArchiveChannelCount; ++i) {
    std::string_view field = rest;
    if (i + 1 < kArchiveChannelCount) {
      const std::size_t sep = rest.find(';');
      if (sep != std::string_view::npos) {
        field = rest.substr(0, sep);
        rest.remove_prefix(sep + 1);
      } else {
        // The fields have run out; the channels left get an empty field, which parses as the
        // undefined value.
        rest = {};
      }
    }
    SArchiveRecord& record = records[static_cast<std::size_t>(i)];
    record.channel = i;
    record.value = ParseArchiveValue(field);
    record.time = time;
  }
}

bool ReadArchiveFile(const std::filesystem::path& path, const TArchiveLineSink& onLine,
                     const SArchiveReadHooks& hooks) {
  const CFileHandle file = CFileHandle::OpenForReading(path);
  if (!file.IsValid()) return false;
  const SArchiveDate date = ArchiveDateFromFileName(path.filename().native());
  CLineReader reader(file);
  std::uint64_t reported = 0;
  auto report = [&] {
    // Adds just the growth, as the caller's counter may run on over several files: from 4096 to
    // 10000 it adds 5904.
    if (hooks.bytesRead && reader.BytesRead() != reported) {
      hooks.bytesRead->fetch_add(reader.BytesRead() - reported, std::memory_order_relaxed);
      reported = reader.BytesRead();
    }
  };
  reader.SetStop([&] {
    report();
    return hooks.stopped && hooks.stopped();
  });
  std::string normalized;
  TArchiveLineRecords records;
  std::string_view line;
  while (reader.Next(line)) {
    report();
    if (reader.TooLong() || !CheckArchiveLineInto(line, true, normalized)) continue;
    RecordsFromNormalizedLine(normalized, date, records);
    if (!onLine(records)) break;
  }
  report();
  if (hooks.stats) hooks.stats->Add(reader);
  // Also true when the sink or the stop test ended the reading, so a caller must remember a stop
  // itself.
  return true;
}

}  // namespace tarvik

/*
 * Turns row data into the strings the panel shows. FileRowTexts gathers them for one row, using
 * FileDateText for the date and, for a file, SplitFileName and FileSizeText. DateTextSamples
 * derives its samples from a real date text, so they follow any change of that format, and
 * SpaceText builds on GroupedNumber.
 */
#include "core/filemanager/FileRowTexts.h"

#include <ctime>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

SFileNameParts SplitFileName(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {std::string(fileName), {}};
  SFileNameParts parts;
  parts.extension = fileName.substr(dot + 1);
  // "a.tar.gz" splits at its last dot into "a.tar" and "gz".
  parts.name = dot == 0 ? fileName : fileName.substr(0, dot);
  return parts;
}

std::string FileSizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024;
  constexpr std::uint64_t kMega = kKilo * kKilo;
  constexpr std::uint64_t kGiga = kMega * kKilo;
  double value = static_cast<double>(bytes);
  const char* unit = "KB";
  // The limits are strict, so an exact limit stays in the smaller unit: 1048576 bytes give "1024
  // KB", and 1024 bytes give "1024 B".
  if (bytes > kGiga) {
    value /= static_cast<double>(kGiga);
    unit = "GB";
  } else if (bytes > kMega) {
    value /= static_cast<double>(kMega);
    unit = "MB";
  } else if (bytes < kKilo + 1) {
    unit = "B";
  } else {
    value /= static_cast<double>(kKilo);
  }
  std::string text = FormatText("%.2f ", value);
  // The format's trailing space survives the cut and parts number from unit: 2048 bytes go from
  // "2.00 " to "2 " and end as "2 KB".
  for (std::size_t at; (at = text.find(".00")) != std::string::npos;) text.erase(at, 3);
  return text + unit;
}

std::string FileDateText(std::int64_t nanoseconds) {
  constexpr std::int64_t kPerSecond = 1000000000;
  std::int64_t seconds = nanoseconds / kPerSecond;
  // Division rounds toward zero, so times before 1970 need a step down: -1 ns gives 0, then -1,
  // which is 23:59:59 on 31.12.1969.
  if (nanoseconds % kPerSecond < 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  // A year that does not fit the fields makes the conversion fail, and the text is then empty.
  if (!::gmtime_r(&t, &fields)) return {};
  return FormatText("%.2d.%.2d.%.2d %.2d:%.2d:%.2d", fields.tm_mday, fields.tm_mon + 1, fields.tm_year + 1900,
                    fields.tm_hour, fields.tm_min, fields.tm_sec);
}

std::vector<std::string> DateTextSamples() {
  // Any date of four-digit year gives the pattern.
  const std::string pattern = FileDateText(0);
  std::vector<std::string> samples;
  for (char digit = '0'; digit <= '9'; ++digit) {
    std::string sample = pattern;
    for (char& c : sample)
      if (c >= '0' && c <= '9') c = digit;
    samples.push_back(std::move(sample));
  }
  return samples;
}

std::string GroupedNumber(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in where the digits left are a multiple of three: "1234567" gets one with 6
    // left and one with 3 left, giving "1 234 567".
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
    text += digits[i];
  }
  return text;
}

std::string SpaceText(const CLocalization& localization, std::uint64_t freeBytes, std::uint64_t totalBytes) {
  // Whole kilobytes only: 2047 bytes count as 1.
  return FormatText("%s %s %s %s", GroupedNumber(freeBytes / 1024), localization.GetString(IDS_KBYTES_FROM),
                    GroupedNumber(totalBytes / 1024), localization.GetString(IDS_KBYTES_FREE));
}

SFileRowTexts FileRowTexts(const CFileFolderInfo& row) {
  SFileRowTexts texts;
  texts.date = FileDateText(row.findData.creationTime);
  if (row.kind == CFileFolderInfo::kFile) {
    SFileNameParts parts = SplitFileName(row.findData.name);
    texts.name = std::move(parts.name);
    texts.extension = std::move(parts.extension);
    texts.size = FileSizeText(row.size);
  } else {
    // A folder's name is not split, so "lib.old" keeps its dot and the extension stays empty.
    texts.name = row.findData.name;
  }
  // A symbolic link carries an arrow in the type column.
  if (row.link) texts.extension = texts.extension.empty() ? "\u2192" : "\u2192 " + texts.extension;
  return texts;
}

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/FileFolderInfo.h"

namespace tarvik {

class CLocalization;

// The texts of the file manager's rows and labels.

// A file name split for the name and extension columns: the extension is
// what follows the last "."; the name is what precedes it, or the whole name
// when there is no "." or the only one is the first character (".profile"
// shows ".profile" as its name and "profile" as its extension).
struct SFileNameParts {
  std::string name;
  std::string extension;
};
SFileNameParts SplitFileName(std::string_view fileName);

// A byte count with two decimals (".00" dropped) and its unit: bytes up to
// 1024, kilobytes up to 1 MB, megabytes up to 1 GB, gigabytes above
// ("512 B", "1.50 KB", "1024 MB", "1 GB").
std::string FileSizeText(std::uint64_t bytes);

// A time stamp in nanoseconds since 1970 as "dd.mm.yyyy hh:mm:ss", with the
// fields as stored (no time zone applied).
std::string FileDateText(std::int64_t nanoseconds);

// Texts at least as wide as any date FileDateText writes, whatever the
// widths of a font's digits: its pattern with one digit throughout, one text
// for each of the ten digits ("00.00.0000 00:00:00" ... "99.99.9999 99:99:99").
std::vector<std::string> DateTextSamples();

// A number with a space between groups of three digits ("123 456 789").
std::string GroupedNumber(std::uint64_t value);

// Free and total space in kilobytes: "<free> Кбайт(а) из <total> Кбайт(а) свободно".
std::string SpaceText(const CLocalization& localization, std::uint64_t freeBytes, std::uint64_t totalBytes);

// What the columns of a row show: a file its split name, extension, size and
// date; a folder (and "..") its whole name and date, no extension or size.
struct SFileRowTexts {
  std::string name;
  std::string extension;
  std::string size;
  std::string date;

  bool operator==(const SFileRowTexts&) const = default;
};
SFileRowTexts FileRowTexts(const CFileFolderInfo& row);

}  // namespace tarvik

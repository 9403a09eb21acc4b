#pragma once

#include <string>
#include <string_view>

#include "core/archive/ArchiveDate.h"

namespace tarvik {

// Archive lines are Windows-1251 bytes and are handled as bytes throughout:
// "Нет" is CD E5 F2 and "Т.аут" is D2 2E E0 F3 F2.

// Length of the shortest line that can pass the grammar: the time and 64 separators.
inline constexpr std::size_t kShortestArchiveLine = 72;
// ";#", 32 hexadecimal digits and "#".
inline constexpr std::size_t kSignatureFieldLength = 35;

// Cuts the signature off a line given without its line end and, with
// `normalize`, checks the line against the archive grammar and returns it
// normalized: every field holds only digits, a leading minus and a decimal
// comma, and every other value form becomes an empty field. An empty result
// means the line is rejected (or, without `normalize`, that nothing is left).
std::string CheckArchiveLine(std::string_view line, bool normalize);

// The same into a caller's buffer, for loops that must not allocate per line.
// Returns !out.empty().
bool CheckArchiveLineInto(std::string_view line, bool normalize, std::string& out);

// True when the bytes match the archive line grammar as a whole: the time,
// 64 fields each preceded by ";", an optional signature field and an optional
// CR, CR LF or LF.
bool MatchesArchiveGrammar(std::string_view line);

// A field's text as a number, without the user's locale: empty gives
// +infinity (undefined); "," counts as the decimal point; the longest decimal
// number at the start is read; no number there gives 0.
double ParseArchiveValue(std::string_view field);

// Year, month and day from the start of an archive file's name ("2012_05_17.csv"):
// four digits, any separator character, two digits, any separator, two digits.
// Characters are counted as UTF-8 characters, so a separator may be any letter.
SArchiveDate ArchiveDateFromFileName(std::string_view fileName);

}  // namespace tarvik

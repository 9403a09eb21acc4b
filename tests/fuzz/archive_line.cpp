// Archive lines of any bytes: the line check, the grammar matcher (held
// against the grammar as a regular expression), the normalized line's records,
// the value reader, dates from names, key texts and the signed-message filter.

#include <boost/regex.hpp>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/archive/ArchiveFile.h"
#include "core/archive/ArchiveLine.h"
#include "core/archive/SignatureKey.h"
#include "core/archive/SignedMessageFilter.h"

using namespace tarvik;

namespace {

bool MatchesReferenceGrammar(std::string_view line) {
  static const boost::regex grammar(
      "^\\d{2}:\\d{2}:\\d{2}(?:;(?:(?:[+-]?\\d+(?:[\\.,]\\d+)?)|\xCD\xE5\xF2|\xD2\\.\xE0\xF3\xF2|E 0x[A-F0-9]{2}|"
      "\\x00+|nan)?){64}(?:;#[A-F0-9]{32}#)?(?:\\r|\\r?\\n)?$");
  try {
    return boost::regex_match(line.begin(), line.end(), grammar);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (MatchesArchiveGrammar(input) != MatchesReferenceGrammar(input)) std::abort();

  // The input's pieces between ";" as the 64 fields of a line with a time,
  // so that the search reaches whole lines without a seed corpus.
  std::string line = "12:00:00";
  std::string_view rest = input;
  for (int i = 0; i < 64; ++i) {
    const std::size_t sep = rest.find(';');
    line += ';';
    line += rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
  }
  line += rest;
  if (MatchesArchiveGrammar(line) != MatchesReferenceGrammar(line)) std::abort();
  const std::string lineNormalized = CheckArchiveLine(line, true);
  if (!lineNormalized.empty()) {
    TArchiveLineRecords records;
    RecordsFromNormalizedLine(lineNormalized, SArchiveDate{}, records);
    for (const SArchiveRecord& r : records)
      if (std::isnan(r.value)) std::abort();
  }

  const std::string cut = CheckArchiveLine(input, false);
  if (cut.size() > input.size()) std::abort();
  const std::string normalized = CheckArchiveLine(input, true);
  if (!normalized.empty()) {
    TArchiveLineRecords records;
    RecordsFromNormalizedLine(normalized, ArchiveDateFromFileName(input), records);
    for (const SArchiveRecord& r : records)
      if (std::isnan(r.value)) std::abort();
  }

  // A normalized line stays as it is (a signature kept before a CR is the
  // exception: its separator remains as a 65th one).
  if (!normalized.empty() && input.find('#') == std::string_view::npos &&
      CheckArchiveLine(normalized, true) != normalized)
    std::abort();

  if (std::isnan(ParseArchiveValue(input))) std::abort();
  KeyBytesFromText(input);

  // The filter fed in two pieces gives the same message as fed whole.
  std::string whole, pieces;
  {
    CSignedMessageFilter filter([&](const char* d, std::size_t n) { whole.append(d, n); });
    filter.Feed(input.data(), input.size());
    filter.Finish();
  }
  {
    CSignedMessageFilter filter([&](const char* d, std::size_t n) { pieces.append(d, n); });
    const std::size_t half = size / 2;
    filter.Feed(input.data(), half);
    filter.Feed(input.data() + half, size - half);
    filter.Finish();
  }
  if (whole != pieces) std::abort();
  return 0;
}

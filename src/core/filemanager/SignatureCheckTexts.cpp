/*
 * Supplies the texts, columns and rows of the two signature check dialogs. Reading the key and
 * wording a status are handed on to KeyBytesFromText and CCheckDigitalSignOperation.
 * CheckResultRows pairs each path with its status text and sorts the rows by
 * CompareCheckResultPaths, which decodes UTF-8 and folds case as it walks both paths.
 */
#include "core/filemanager/SignatureCheckTexts.h"

#include <algorithm>

#include "StringIds.h"
#include "core/archive/CheckDigitalSignOperation.h"
#include "core/base/Localization.h"

namespace tarvik {

namespace {

// The next code point of a UTF-8 text; a byte that starts no valid sequence
// stands for itself.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  // The number of bytes that follow the lead, or -1 for a byte that cannot lead.
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  // Single bytes, bad leads and sequences cut off by the end of the text all leave here as the
  // byte itself, so the loop below never reads past the end.
  if (extra <= 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return c;
  }
  // With two bytes to follow the mask is 0x3F >> 2 = 0x0F: E2 84 96 gives 2, then 0x84, then
  // 0x2116.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = byte(i + static_cast<std::size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      // Steps over the lead alone, so the byte that did not fit is decoded afresh.
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0x0410 && c <= 0x042F) return c + 32;  // А to Я
  // This range lies 80 below its small letters, not 32: 0x401 becomes 0x451, while 0x410 above
  // becomes 0x430.
  if (c >= 0x0400 && c <= 0x040F) return c + 80;  // Ѐ to Џ, Ё among them
  return c;
}

}  // namespace

SCheckInputTexts CheckInputTexts(const CLocalization& localization) {
  return {localization.GetString(IDS_CHECK_DIGITAL_SIGNATURE), localization.GetString(IDS_CYPHER_KEY),
          localization.GetString(IDS_OK), localization.GetString(IDS_CANCEL)};
}

std::optional<TSignatureKey> CheckKeyFromText(std::string_view text) { return KeyBytesFromText(text); }

SCheckOutputTexts CheckOutputTexts(const CLocalization& localization) {
  return {localization.GetString(IDS_CHECK_DIGITAL_SIGNATURE), localization.GetString(IDS_OK)};
}

const std::array<SCheckResultColumn, 2>& CheckResultColumns() {
  static const std::array<SCheckResultColumn, 2> columns{{{IDS_FILE, 300}, {IDS_CHANEL_STATUS, 200}}};
  return columns;
}

std::string CheckStatusText(const CLocalization& localization, std::int32_t status) {
  return CCheckDigitalSignOperation::StatusText(localization, status);
}

int CompareCheckResultPaths(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = FoldCase(NextCodePoint(a, i));
    const char32_t y = FoldCase(NextCodePoint(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  // One path is a prefix of the other, case aside, and the shorter goes first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  // Reached when the paths differ at most in case. The bytes then decide, so "A" goes before "a",
  // and 0 is left for identical paths.
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

std::vector<SCheckResultRow> CheckResultRows(const std::vector<SSignCheckResult>& results,
                                             const CLocalization& localization) {
  std::vector<SCheckResultRow> rows;
  rows.reserve(results.size());
  for (const SSignCheckResult& result : results)
    rows.push_back({result.path, CheckStatusText(localization, result.status)});
  // The status plays no part in the order.
  std::stable_sort(rows.begin(), rows.end(), [](const SCheckResultRow& a, const SCheckResultRow& b) {
    return CompareCheckResultPaths(a.path, b.path) < 0;
  });
  return rows;
}

}  // namespace tarvik

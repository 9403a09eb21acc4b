/*
 * Orders panel rows by a state word that holds a key bit and a direction bit. A header click
 * rewrites the word, Key reads the key back from it, and Order applies both to a pair of rows.
 * Compare and Sort both rest on Order, but only Compare adds the tie rule for sizes. Texts are
 * compared code point by code point after case folding, with no locale involved.
 */
#include "core/filemanager/FilePanelSort.h"

#include <algorithm>

#include "core/filemanager/FileRowTexts.h"

namespace tarvik {

namespace {

// The next code point of UTF-8 text; a byte that starts no valid sequence
// stands for itself.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // The high bits of the lead byte give the length: 0xD0 >> 5 is 6, so two bytes. 0 marks a byte
  // that cannot lead.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return lead;
  }
  // For two bytes the mask is 0x7F >> 2 = 0x1F: D0 90 gives 0x10 here, then 0x10 << 6 | 0x10 =
  // 0x410.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // Only the lead is consumed, so the byte that broke the sequence is read next as a start of
      // its own.
      ++at;
      return lead;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return cp;
}

char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  // 0xD7 is the multiplication sign and has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;     // Latin-1
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic А to Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Ѐ to Џ, Ё among them
  return c;
}

template <typename T>
int Three(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Compares two UTF-8 texts without regard to the case of Latin, Cyrillic and
// Greek letters: negative, 0 or positive.
int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = FoldCase(NextCodePoint(a, i));
    const char32_t y = FoldCase(NextCodePoint(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  // At least one text is used up here, so a text that is a prefix of the other goes first.
  return Three(a.size() - i, b.size() - j);
}

}  // namespace

bool CFilePanelSort::ClickColumn(EFilePanelColumn column) {
  std::uint32_t key = 0;
  switch (column) {
    case EFilePanelColumn::kName:
      key = kByName;
      break;
    case EFilePanelColumn::kExtension:
      key = kByExtension;
      break;
    case EFilePanelColumn::kSize:
      key = kBySize;
      break;
    case EFilePanelColumn::kDate:
      key = kByDate;
      break;
    case EFilePanelColumn::kImage:
      return false;
  }
  // The current key only has its direction bit flipped; a new key replaces the whole word, which
  // also clears that bit.
  m_state = (m_state & ~kDescending) == key ? m_state ^ kDescending : key;
  return true;
}

std::uint32_t CFilePanelSort::Key() const {
  for (std::uint32_t key : {kByName, kByExtension, kBySize, kByDate})
    if (m_state & key) return key;
  return kByName;
}

int CFilePanelSort::Order(const CFileFolderInfo& a, const CFileFolderInfo& b) const {
  const bool aParent = a.kind == CFileFolderInfo::kParent;
  const bool bParent = b.kind == CFileFolderInfo::kParent;
  // The arguments are swapped because false is less than true: with only `a` the parent,
  // Three(false, true) gives -1.
  if (aParent || bParent) return Three(bParent, aParent);
  const bool aFolder = a.kind == CFileFolderInfo::kFolder;
  const bool bFolder = b.kind == CFileFolderInfo::kFolder;
  if (aFolder != bFolder) return aFolder ? -1 : 1;

  const std::uint32_t key = Key();
  const int direction = Descending() ? -1 : 1;
  if (aFolder) {
    if (key == kByDate) return direction * Three(a.findData.creationTime, b.findData.creationTime);
    const int byName = CompareNoCase(a.findData.name, b.findData.name);
    return key == kByName ? direction * byName : byName;
  }
  int order = 0;
  if (key == kByName || key == kByExtension) {
    // Under the name key "a.txt" and "a.doc" are equal, since only the part before the dot counts.
    const SFileNameParts x = SplitFileName(a.findData.name);
    const SFileNameParts y = SplitFileName(b.findData.name);
    order = key == kByName ? CompareNoCase(x.name, y.name) : CompareNoCase(x.extension, y.extension);
  } else if (key == kBySize) {
    order = Three(a.size, b.size);
  } else {
    order = Three(a.findData.creationTime, b.findData.creationTime);
  }
  return direction * order;
}

int CFilePanelSort::Compare(const CFileFolderInfo& a, const CFileFolderInfo& b) const {
  const int order = Order(a, b);
  const bool files = a.kind == CFileFolderInfo::kFile && b.kind == CFileFolderInfo::kFile;
  if (order == 0 && files && Key() == kBySize) return -1;
  return order;
}

void CFilePanelSort::Sort(std::vector<CFileFolderInfo>& rows) const {
  // Order is used, not Compare: for two files of one size Compare gives -1 both ways round, which
  // is not the strict weak ordering std::stable_sort requires.
  std::stable_sort(rows.begin(), rows.end(),
                   [this](const CFileFolderInfo& a, const CFileFolderInfo& b) { return Order(a, b) < 0; });
}

}  // namespace tarvik

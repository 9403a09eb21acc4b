#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tarvik {

// The text of a one-line entry field and its selection [start, end); equal
// ends are a plain caret. Positions count characters (the texts are ASCII).
struct SEditState {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const SEditState&, const SEditState&) = default;
};

// A key that edits: a typed character, Backspace or Delete.
struct SEditKey {
  enum class EKind { kChar, kBackspace, kDelete };
  EKind kind = EKind::kChar;
  char ch = 0;

  static SEditKey Char(char c) { return {EKind::kChar, c}; }
  static SEditKey Backspace() { return {EKind::kBackspace, 0}; }
  static SEditKey Delete() { return {EKind::kDelete, 0}; }
};

// The hexadecimal field: "0x" and four digits.
inline constexpr std::size_t kMaskPrefixLength = 2;
inline constexpr std::size_t kMaskInputLimit = 6;
// The hash field of the channel table.
inline constexpr std::size_t kHashInputLimit = 8;

// A key in the hexadecimal field, whose "0x" prefix the keyboard cannot reach:
// only hexadecimal digits (typed in upper case), Backspace and Delete edit;
// a selection that reaches into the prefix is first cut back to begin after
// it. Returns the new text with the caret after the edit, or none when the key
// is ignored. Typing never makes the text longer than `inputLimit` (0: no
// limit); a text the owner set longer stays as it is.
std::optional<SEditState> ApplyMaskEditKey(const SEditState& state, SEditKey key,
                                           std::size_t inputLimit = kMaskInputLimit);

// Whether the hash field takes a typed character: Latin letters, digits,
// space, "-", ".", "/" and "_".
bool HashEditAccepts(char32_t ch);

// Whether typing one character over `selected` characters of a text of
// `length` characters keeps it within `inputLimit` (0: no limit).
bool FitsInputLimit(std::size_t length, std::size_t selected, std::size_t inputLimit);

}  // namespace tarvik

/*
 * Works out what a key does to the text of an entry field, without a widget: the editing of the
 * hexadecimal field, the characters of the hash field and the length rule. ApplyMaskEditKey leaves
 * its input alone and returns a complete new state; none means the key is ignored.
 */
#include "core/config/InputMasks.h"

#include <algorithm>

namespace tarvik {

namespace {

constexpr std::size_t kFirstDigit = kMaskPrefixLength;  // position of the first digit

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

SEditState Caret(std::string text, std::size_t position) { return {std::move(text), position, position}; }

// Removes [start, end) and leaves the caret there.
SEditState Erase(const SEditState& state, std::size_t start, std::size_t end) {
  std::string text = state.text;
  text.erase(start, end - start);
  return Caret(std::move(text), start);
}

}  // namespace

std::optional<SEditState> ApplyMaskEditKey(const SEditState& state, SEditKey key, std::size_t inputLimit) {
  const std::size_t length = state.text.size();
  // The ends may come reversed or lie past the text: 9 and 1 on "0x12" become 1..4.
  std::size_t start = std::min({state.start, state.end, length});
  const std::size_t end = std::min(std::max(state.start, state.end), length);
  const bool selection = start != end;

  switch (key.kind) {
    case SEditKey::EKind::kChar: {
      if (!IsHexDigit(key.ch)) return std::nullopt;
      if (!selection) {
        if (start < kFirstDigit) return std::nullopt;
      } else if (start <= kFirstDigit) {
        if (end <= kFirstDigit) return std::nullopt;
        // With all of "0x12" selected, typing "a" replaces only "12" and gives "0xA".
        start = kFirstDigit;
      }
      // Checked after the cut, so selected prefix characters, which stay, do not count as room.
      if (!FitsInputLimit(length, end - start, inputLimit)) return std::nullopt;
      std::string text = state.text;
      text.replace(start, end - start, 1, Upper(key.ch));
      return Caret(std::move(text), start + 1);
    }
    case SEditKey::EKind::kBackspace:
      if (start <= kFirstDigit) {
        if (end <= kFirstDigit) return std::nullopt;
        return Erase(state, kFirstDigit, end);
      }
      return selection ? Erase(state, start, end) : Erase(state, start - 1, start);
    case SEditKey::EKind::kDelete:
      if (start <= kFirstDigit) {
        if (selection) {
          if (end <= kFirstDigit) return std::nullopt;
          return Erase(state, kFirstDigit, end);
        }
        // A caret inside the prefix would delete part of "0x"; right behind it, Delete takes the
        // first digit.
        if (start != kFirstDigit) return std::nullopt;
      }
      if (selection) return Erase(state, start, end);
      // At the end of the text the key counts as handled, with nothing changed.
      if (start >= length) return Caret(state.text, start);
      return Erase(state, start, start + 1);
  }
  return std::nullopt;
}

bool HashEditAccepts(char32_t ch) {
  return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9') || ch == U' ' ||
         ch == U'-' || ch == U'.' || ch == U'/' || ch == U'_';
}

bool FitsInputLimit(std::size_t length, std::size_t selected, std::size_t inputLimit) {
  // The inner min keeps the unsigned subtraction from wrapping. With 6 characters and a limit of
  // 6, typing needs at least one selected.
  return inputLimit == 0 || length - std::min(selected, length) + 1 <= inputLimit;
}

}  // namespace tarvik

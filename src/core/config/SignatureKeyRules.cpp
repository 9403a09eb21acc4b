/*
 * Shapes the text of the two key fields and turns it into key bytes or files. Typed text and the
 * build's default key go through the same decoder, upper-casing and cut, so both end in the same
 * form. Saving and writing rest on an exact comparison of the two texts. Failures come back as
 * localized texts for the caller to show, and the functions keep no state between calls.
 */
#include "core/config/SignatureKeyRules.h"

#include "StringIds.h"
#include "core/base/Localization.h"

#ifndef TARVIK_DEFAULT_SIGNATURE_KEY
#error "TARVIK_DEFAULT_SIGNATURE_KEY (32 hexadecimal digits) must be defined by the build"
#endif

namespace tarvik {

namespace {

constexpr bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

constexpr bool IsValidDefaultKey(std::string_view text) {
  if (text.size() != kKeyTextLimit) return false;
  for (char c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}

// Checked while compiling, so a build with a malformed default key stops here and no test is
// needed at run time.
static_assert(IsValidDefaultKey(TARVIK_DEFAULT_SIGNATURE_KEY),
              "TARVIK_DEFAULT_SIGNATURE_KEY must be 32 hexadecimal digits");

// The length of the UTF-8 sequence that starts with `lead`, and its code
// point; a byte that starts no valid sequence counts as one character.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& cp) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xC0 && lead < 0xE0) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead < 0xF8) {
    length = 4, cp = lead & 0x07;
  } else {
    cp = lead;
    return 1;
  }
  // A sequence cut off by the end of the text counts as a single stray byte, so the loop below
  // never reads past the end.
  if (at + length > text.size()) {
    cp = lead;
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) {
      cp = lead;
      return 1;
    }
    // Each continuation byte adds six bits: D1 91 gives 0x11, then 0x11 * 64 + 0x11 = 0x451, which
    // is ё.
    cp = (cp << 6) | (next & 0x3F);
  }
  return length;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Covers only the ranges listed; other characters pass unchanged. 0xF7 is the division sign, and
// 0xFF is left out because 0xFF - 0x20 would give ß.
char32_t UpperCase(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - 0x20;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // Latin-1 letters
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;            // а..я
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;            // ѐ..џ, ё among them
  return cp;
}

}  // namespace

std::string KeyFieldText(std::string_view typed) {
  std::string text;
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < typed.size()) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(typed, at, cp);
    // Characters from 0x10000 up take a surrogate pair in UTF-16, hence two units.
    const std::size_t width = cp >= 0x10000 ? 2 : 1;
    // Ends the text at the first character that does not fit: with 31 units used, a two-unit
    // character would make 33, so the result stays at 31.
    if (units + width > kKeyTextLimit) break;
    units += width;
    // A stray byte such as 0xE9 has the same number as é; without this branch it would be
    // upper-cased and re-encoded as two bytes.
    if (length == 1 && static_cast<unsigned char>(typed[at]) >= 0x80) {
      text += typed[at];  // not a character: kept as it came
    } else {
      AppendUtf8(text, UpperCase(cp));
    }
    at += length;
  }
  return text;
}

std::string DefaultSignatureKeyText() { return KeyFieldText(TARVIK_DEFAULT_SIGNATURE_KEY); }

std::optional<SKeyMismatch> KeyConfirmationMismatch(std::string_view key, std::string_view confirmation,
                                                    const CLocalization& localization) {
  if (key == confirmation) return std::nullopt;
  return SKeyMismatch{localization.GetString(IDS_FORMAT_ERROR_TITLE), localization.GetString(IDS_NO_KEYS_MATCH)};
}

SKeyWrite KeyToWrite(std::string_view key, std::string_view confirmation, const CLocalization& localization) {
  SKeyWrite write;
  write.mismatch = KeyConfirmationMismatch(key, confirmation, localization);
  // The text is converted only once both fields agree, so a mismatch and a key are never returned
  // together.
  if (!write.mismatch) write.key = KeyBytesFromText(key);
  return write;
}

std::optional<std::string> SaveKeyFileFromField(const std::filesystem::path& path, std::string_view keyText,
                                                const CLocalization& localization) {
  if (WriteKeyFile(path, KeyBytesFromText(keyText))) return std::nullopt;
  return localization.GetString(IDS_FILE_OPEN_ERROR);
}

SKeyFileLoad LoadKeyFileIntoFields(const std::filesystem::path& path, const CLocalization& localization) {
  SKeyFileLoad load;
  // Exactly one outcome is filled in: the key text on success, the error text otherwise.
  if (const auto key = ReadKeyFile(path)) {
    load.keyText = KeyTextFromBytes(*key);
  } else {
    load.error = localization.GetString(IDS_FILE_OPEN_ERROR);
  }
  return load;
}

}  // namespace tarvik

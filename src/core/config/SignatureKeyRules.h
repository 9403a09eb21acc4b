#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/archive/SignatureKey.h"

namespace tarvik {

class CLocalization;

// The rules of the signature-key controls of the archiving parameters page:
// a key field and a confirmation field (password fields), "...", generate,
// save to a file and write into the logger.
//
// What the buttons do, in order:
// - Generate: GenerateKey; its text goes into both fields (nothing happens
//   when no key could be made).
// - "...": the open-file dialog (kKeyFileExtension, kKeyFileFilter, the file
//   must exist), then LoadKeyFileIntoFields.
// - Save to file: KeyConfirmationMismatch (a mismatch shows its balloon on the
//   confirmation field and ends the action), the save-file dialog (asking
//   before overwriting and before creating), then SaveKeyFileFromField.
// - Write to the logger: KeyToWrite, then the write of the key.
// - Defaults of the global block: DefaultSignatureKeyText into both fields.

// The fields hold at most 32 characters (UTF-16 units, as the fields count).
inline constexpr std::size_t kKeyTextLimit = 32;
inline constexpr std::string_view kKeyFileExtension = ".key";
inline constexpr std::string_view kKeyFileFilter = "Key files|*.key||";

// Typed text as a key field keeps it: letters in upper case (Latin and
// Cyrillic), cut after 32 UTF-16 units (a character is never split).
std::string KeyFieldText(std::string_view typed);

// The key the defaults put into both fields: 32 hexadecimal digits fixed by
// the build (TARVIK_DEFAULT_SIGNATURE_KEY), in upper case.
std::string DefaultSignatureKeyText();

// The balloon shown on the confirmation field when the two fields differ.
struct SKeyMismatch {
  std::string title;  // "Неверные введенные данные"
  std::string text;   // "Ключи не совпадают"
};

// The confirmation test that starts both Save to file and Write to the
// logger: the two texts must be exactly equal. None when they are.
std::optional<SKeyMismatch> KeyConfirmationMismatch(std::string_view key, std::string_view confirmation,
                                                    const CLocalization& localization);

// Write to the logger: a mismatch shows its balloon; a confirmed text that
// gives no key (an empty one) ends the action silently; otherwise the 16
// bytes are written.
struct SKeyWrite {
  std::optional<SKeyMismatch> mismatch;
  std::optional<TSignatureKey> key;
};
SKeyWrite KeyToWrite(std::string_view key, std::string_view confirmation, const CLocalization& localization);

// Save to file, after the confirmation and the file dialog: the key file
// gets the 16 bytes of the key text, or stays empty when the text gives no
// key. The text of the message box when the file cannot be created, else
// none.
std::optional<std::string> SaveKeyFileFromField(const std::filesystem::path& path, std::string_view keyText,
                                                const CLocalization& localization);

// "..." after the file dialog: the key text for both fields, or the text of
// the message box when the file cannot be opened.
struct SKeyFileLoad {
  std::optional<std::string> keyText;
  std::string error;
};
SKeyFileLoad LoadKeyFileIntoFields(const std::filesystem::path& path, const CLocalization& localization);

}  // namespace tarvik

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

class CLocalization;

// The main window's caption: "Конфигуратор Tarvik", and once the logger has
// identified itself "Конфигуратор Tarvik   Текущее устройство: NAME" (three
// blanks after the program's name). The name is remembered, so that a
// relabelling rebuilds the caption in the new language with it.
class CMainWindowCaption {
 public:
  explicit CMainWindowCaption(const CLocalization& localization);

  // The identification's answer (nothing when it failed). A non-empty name
  // becomes part of the caption, shown with control characters as "?";
  // returns the new caption, or nothing when it stays.
  std::optional<std::string> OnIdentification(const std::optional<std::string>& name);
  // The language changed: the caption in the active language.
  const std::string& Relabel();

  const std::string& Text() const { return m_text; }
  // The name shown (empty while none is).
  const std::string& DeviceName() const { return m_name; }

  static std::string CaptionText(const CLocalization& localization, std::string_view deviceName);

 private:
  const CLocalization& m_localization;
  std::string m_name;
  std::string m_text;
};

}  // namespace tarvik

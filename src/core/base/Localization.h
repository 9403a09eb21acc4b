#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/StringId.h"

namespace tarvik {

// Every text the program shows or prints. The number selects the built-in
// (Russian) text, the key a replacement in the active language file.
class CLocalization {
 public:
  using Table = std::map<std::string, std::string>;

  // Only the built-in texts: no languages.
  CLocalization() = default;
  // Loads every "*.xml" of `folder` in file-name order; a missing folder
  // gives no languages.
  explicit CLocalization(const std::filesystem::path& folder);

  // The active language's text for `key` when it has one (also an empty one),
  // else the built-in text of `number` (empty when the table lacks it).
  std::string GetString(std::string_view key, int number) const;
  std::string GetString(SStringId id) const { return GetString(id.key, id.number); }

  // Activates the language of exactly this name; any other name (or an empty
  // one) activates the built-in texts.
  void SetLanguage(const std::string& name);
  std::string GetLanguageName() const;
  // Language names in file-name order.
  const std::vector<std::string>& GetLanguages() const { return m_names; }

  static std::string BuiltinString(int number);

  // The language folder: "Localization" beside the executable when it exists,
  // else the one in the installed data folder (found from the executable's
  // place, else the folder the build was configured for).
  static std::filesystem::path DefaultFolder();

 private:
  std::map<std::string, std::shared_ptr<const Table>> m_languages;
  std::vector<std::string> m_names;

  mutable std::mutex m_activeLock;  // GetString runs on any thread
  std::shared_ptr<const Table> m_active;
  std::string m_activeName;
};


// Folder of the running executable (empty when it cannot be found).
std::filesystem::path ExecutableFolder();

}  // namespace tarvik

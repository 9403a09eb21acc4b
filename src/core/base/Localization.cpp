/*
 * Supplies the program's texts from two sources: a compiled-in table looked up by number and
 * language files looked up by key. The constructor loads the files once; afterwards SetLanguage
 * only switches which loaded table is active, and GetString asks that table before the built-in
 * one. The active table and its name change together under one lock, while the loaded tables stay
 * unchanged after construction. The folder helpers locate the files from the running program's
 * place.
 */
#include "core/base/Localization.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <system_error>
#include <unordered_map>

#include "core/base/XML.h"

namespace tarvik {

extern const char kBuiltinStringTable[];
extern const std::size_t kBuiltinStringTableSize;

namespace {

// Turns a backslash followed by n, r, t, a quote or a backslash into the single character it
// stands for. An unknown pair such as \q is kept as both characters, and a lone backslash at the
// end is kept too.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const char e = text[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '"':
        out += '"';
        break;
      case '\'':
        out += '\'';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += e;
        break;
    }
  }
  return out;
}

// number -> text, parsed once from the compiled-in table.
const std::unordered_map<int, std::string>& BuiltinTable() {
  // A local static is initialized once even when several threads arrive first together, and it is
  // only read after that, so lookups need no lock.
  static const std::unordered_map<int, std::string> table = [] {
    std::unordered_map<int, std::string> t;
    std::string_view data(kBuiltinStringTable, kBuiltinStringTableSize);
    while (!data.empty()) {
      std::size_t end = data.find('\n');
      std::string_view line = data.substr(0, end);
      // The line is consumed before the checks below can skip it; otherwise a skipped line would
      // be read forever. A last line without a line feed takes all that remains.
      data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::size_t tab1 = line.find('\t');
      if (tab1 == std::string_view::npos) continue;
      // In a line made of 7, tab, KEY, tab, Hi the tabs are at 1 and 5, so the text starts at 6.
      // The middle column is not used.
      const std::size_t tab2 = line.find('\t', tab1 + 1);
      if (tab2 == std::string_view::npos) continue;
      int number = 0;
      const auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab1, number);
      if (ec != std::errc() || ptr != line.data() + tab1) continue;  // the header line
      // The first line with a number wins; later duplicates are ignored.
      t.try_emplace(number, Unescape(line.substr(tab2 + 1)));
    }
    return t;
  }();
  return table;
}

bool HasXmlExtension(const std::filesystem::path& p) { return EqualsNoCase(p.extension().string(), ".xml"); }

}  // namespace

std::string CLocalization::BuiltinString(int number) {
  const auto& table = BuiltinTable();
  const auto it = table.find(number);
  return it == table.end() ? std::string() : it->second;
}

CLocalization::CLocalization(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // The error_code forms do not throw: a folder that cannot be opened gives no files, and an error
  // midway ends the scan with the files found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (HasXmlExtension(it->path()) && it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the menu order and the winner among equal names
  // repeatable.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });

  CXML xml;
  for (const auto& file : files) {
    if (!xml.Load(file)) continue;  // not XML (or too large): skipped silently
    const std::string name = file.stem().string();
    auto table = std::make_shared<Table>();
    for (CXML::Node resource = CXML::GetChild(xml.Root(), "resource"); resource;
         resource = CXML::GetNextSibling(resource, "resource")) {
      const CXML::Node key = CXML::GetChild(resource, "key");
      const CXML::Node value = CXML::GetChild(resource, "value");
      if (!key || !value) continue;  // incomplete entries replace nothing
      (*table)[CXML::GetText(key)] = CXML::GetText(value);
    }
    // Two files can only share a name when they differ in the case of the
    // extension; the first one keeps its place in the menu, the later wins.
    if (m_languages.find(name) == m_languages.end()) m_names.push_back(name);
    m_languages[name] = std::move(table);
  }
}

std::string CLocalization::GetString(std::string_view key, int number) const {
  // The lock covers only the copy of the pointer. That copy keeps the table alive during the
  // lookup even if SetLanguage switches languages meanwhile.
  std::shared_ptr<const Table> active;
  {
    std::lock_guard lock(m_activeLock);
    active = m_active;
  }
  if (active) {
    const auto it = active->find(std::string(key));
    if (it != active->end()) return it->second;
  }
  return BuiltinString(number);
}

void CLocalization::SetLanguage(const std::string& name) {
  std::shared_ptr<const Table> table;
  std::string activeName;
  if (!name.empty()) {
    const auto it = m_languages.find(name);
    if (it != m_languages.end()) {
      table = it->second;
      activeName = name;
    }
  }
  // Both values are ready by now, so the lock spans just the two moves. For an unknown name both
  // are empty, and GetString falls through to the built-in text.
  std::lock_guard lock(m_activeLock);
  m_active = std::move(table);
  m_activeName = std::move(activeName);
}

std::string CLocalization::GetLanguageName() const {
  std::lock_guard lock(m_activeLock);
  return m_activeName;
}

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  // Linux's link to the running binary, so the result does not depend on the current folder.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path CLocalization::DefaultFolder() {
  std::error_code ec;
  const auto exe = ExecutableFolder();
  const auto beside = exe / "Localization";
  if (std::filesystem::is_directory(beside, ec)) return beside;
  // Installed: <prefix>/bin/tarvik and <prefix>/share/tarvik/Localization,
  // whatever prefix the package chose.
  const auto installed = exe.parent_path() / "share" / "tarvik" / "Localization";
  // With no known executable folder this path would be relative to the current folder, so it is
  // not tried.
  if (!exe.empty() && std::filesystem::is_directory(installed, ec)) return installed;
  return std::filesystem::path(TARVIK_DATA_DIR) / "Localization";
}

}  // namespace tarvik

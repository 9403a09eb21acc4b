#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/base/HelpFile.h"
#include "core/base/Localization.h"

using namespace tarvik;

namespace {

std::filesystem::path SourceDir() {
  const char* dir = std::getenv("TARVIK_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(TARVIK_TEST_SOURCE_DIR);
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

}  // namespace

TEST(HelpFile, LanguageDocumentThenBuiltinInTheFirstFolderHoldingOne) {
  TempDir dir;
  // "build": only the built-in language's document; "installed": both.
  dir.Write("build/Tarvik.html", "ru");
  dir.Write("installed/Tarvik.html", "ru");
  dir.Write("installed/Tarvik.English.html", "en");
  dir.Write("installed/Tarvik...html", "dots");
  dir.Write("only-english/Tarvik.English.html", "en");
  std::filesystem::create_directories(dir / "empty/Tarvik.Folder.html");
  const auto build = dir / "build";
  const auto installed = dir / "installed";
  const auto empty = dir / "empty";
  const auto missing = dir / "missing";

  struct Case {
    std::vector<std::filesystem::path> folders;
    std::string language;
    std::filesystem::path expected;
  };
  const std::vector<Case> cases = {
      {{missing, installed, build}, "", installed / "Tarvik.html"},
      {{missing, installed, build}, "English", installed / "Tarvik.English.html"},
      // A language without its own document reads the built-in one.
      {{installed}, "Deutsch", installed / "Tarvik.html"},
      // The first folder that holds a document wins, even without the language's.
      {{build, installed}, "English", build / "Tarvik.html"},
      {{dir / "only-english", installed}, "English", dir / "only-english" / "Tarvik.English.html"},
      {{dir / "only-english", installed}, "", installed / "Tarvik.html"},
      // A folder named like a document is no document.
      {{empty, installed}, "Folder", installed / "Tarvik.html"},
      // Names that would leave the folder are never used.
      {{installed}, "..", installed / "Tarvik.html"},
      {{installed}, ".", installed / "Tarvik.html"},
      {{installed}, "../installed/Tarvik.English", installed / "Tarvik.html"},
      // Nothing anywhere: the built-in document of the last folder.
      {{missing, empty}, "English", empty / "Tarvik.html"},
      {{}, "English", "Tarvik.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindHelpFile(c.folders, c.language), c.expected) << "language '" << c.language << "'";
  }
}

TEST(HelpFile, FoldersBesideTheProgramThenInstalledThenConfigured) {
  const auto exe = ExecutableFolder();
  ASSERT_FALSE(exe.empty());
  const std::vector<std::filesystem::path> expected = {
      exe / "help", exe.parent_path() / "share/tarvik/help", std::filesystem::path(TARVIK_DATA_DIR) / "help"};
  EXPECT_EQ(HelpFolders(), expected);
}

// Every language the program ships has its help document, and every document
// has the same sections, each link inside it leading to one of them.
TEST(HelpFile, ShippedDocumentsCoverEveryLanguageWithTheSameSections) {
  const auto help = SourceDir() / "resources/help";
  std::vector<std::filesystem::path> documents = {FindHelpFile({help}, "")};
  CLocalization languages(SourceDir() / "resources/Localization");
  ASSERT_FALSE(languages.GetLanguages().empty());
  for (const auto& language : languages.GetLanguages()) {
    documents.push_back(FindHelpFile({help}, language));
    EXPECT_NE(documents.back(), documents.front()) << language << " has no help document";
  }
  const std::regex id(R"re(\bid="([^"]+)")re");
  const std::regex link(R"re(href="#([^"]*)")re");
  const auto sections = Matches(TempDir::Read(documents.front()), id);
  EXPECT_GE(sections.size(), 10u);
  for (const auto& document : documents) {
    const std::string text = TempDir::Read(document);
    EXPECT_EQ(Matches(text, id), sections) << document;
    for (const auto& target : Matches(text, link)) {
      EXPECT_TRUE(sections.count(target)) << document << " links to a missing #" << target;
    }
    EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << document;
  }
}

// What the documents say of the file manager is what it does: the card list
// fills by itself when the tab opens with the link up, and a merge may take
// one of its own files as the result (it replaces that file only at the end).
TEST(HelpFile, ShippedDocumentsTellWhenTheCardIsListedAndThatAMergeMayReplaceOneOfItsFiles) {
  struct SCase {
    const char* language;
    const char* section;
    const char* says;
    const char* saysNoMore;  // empty: nothing
  } const cases[] = {
      {"", "tab-files",
       "Карта читается сама, когда вкладка открывается при установленной связи с регистратором", ""},
      {"", "merge", "Результатом можно выбрать и один из склеиваемых файлов",
       "Не выбирайте для результата один из склеиваемых файлов"},
      {"English", "tab-files", "The card is read by itself when the tab is opened while the link to the logger is up",
       ""},
      {"English", "merge", "One of the merged files may be chosen as the result too",
       "Do not choose one of the merged files as the result"},
  };
  const auto help = SourceDir() / "resources/help";
  for (const SCase& c : cases) {
    const std::string text = TempDir::Read(FindHelpFile({help}, c.language));
    // The section runs from its heading to the next heading; the text is
    // compared with its line breaks and runs of blanks as single spaces.
    const std::size_t start = text.find(std::string("id=\"") + c.section + "\"");
    ASSERT_NE(start, std::string::npos) << c.language << " #" << c.section;
    const std::size_t end = text.find("<h", start);
    const std::string section = std::regex_replace(text.substr(start, end - start), std::regex(R"(\s+)"), " ");
    EXPECT_NE(section.find(c.says), std::string::npos) << c.language << " #" << c.section << ": " << c.says;
    if (*c.saysNoMore) {
      EXPECT_EQ(section.find(c.saysNoMore), std::string::npos) << c.language << " #" << c.section << ": " << c.saysNoMore;
    }
  }
}

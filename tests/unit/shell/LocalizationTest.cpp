/*
 * Checks how CLocalization finds interface texts: language files from a directory laid over
 * built-in Russian texts. The first tests write small XML files into a temporary directory,
 * construct the object on it, choose a language by file name and read texts back, so both the
 * choice of files and the fallback for a single text are seen. The last test works on the shipped
 * resources instead, walking the string table and comparing the English text of each row with the
 * built-in one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "StringIds.h"
#include "TempDir.h"
#include "shell/Localization.h"
#include "shell/XML.h"

using namespace tarvik;

namespace {

// Key and value go in unescaped, so they must not hold XML markup characters.
std::string Resource(const std::string& key, const std::string& value) {
  return "<resource><key>" + key + "</key><value>" + value + "</value></resource>";
}

std::filesystem::path SourceDir() {
  // The environment variable wins over the compiled-in path. Set but empty, it gives an empty
  // path, and the resources are then looked up relative to the working directory.
  const char* dir = std::getenv("TARVIK_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(TARVIK_TEST_SOURCE_DIR);
}

}  // namespace

TEST(Localization, BuiltinTextsWithEscapes) {
  TempDir dir;
  // The directory is never created; construction must cope with that and leave the built-in texts
  // usable.
  CLocalization loc(dir / "missing");
  EXPECT_TRUE(loc.GetLanguages().empty());
  EXPECT_EQ(loc.GetString(IDS_FILE_ERROR), "Ошибка файла");
  EXPECT_EQ(loc.GetString(IDS_COPY_QUESTION),
            "Файл \"%s\" уже существует. Выберите действие, которое необходимо применить.");
  EXPECT_NE(loc.GetString(IDS_ADJUST_WARNING_TEXT).find("прибора.\r\n\r\nВы"), std::string::npos);
  // Both keys of a shared number give its built-in text.
  EXPECT_EQ(loc.GetString(IDS_RS_232), "RS-232");
  EXPECT_EQ(loc.GetString(IDS_SRS_232), "RS-232");
  EXPECT_EQ(loc.GetString("IDS_NOT_THERE", 9999), "");
  // Tooltips that had no text of their own have one now.
  EXPECT_FALSE(loc.GetString(IDS_INDIVIDUAL_PARAMS_TOOLTIP_INDEX).empty());
}

TEST(Localization, LanguageFilesInNameOrderWithTheirRules) {
  TempDir dir;
  // Written first but expected last, which shows that the order comes from the names.
  dir.Write("Zulu.xml", "<root>" + Resource("IDS_FILE", "Zfile") + "</root>");
  // Element names in any case; the later duplicate wins; an empty value is
  // an empty text; a nested resource is not seen; an incomplete one is skipped.
  dir.Write("Alpha.xml", "<?xml version=\"1.0\"?><Lang><Resource><KEY>IDS_FILE</KEY><VALUE>first</VALUE></Resource>" +
                             Resource("IDS_FILE", "File") + Resource("IDS_HELP", "") + "<group>" +
                             Resource("IDS_LANGUAGE", "nested") + "</group>" +
                             "<resource><key>IDS_FILE_EXIT</key></resource>" + "<resource><value>x</value></resource>" +
                             "</Lang>");
  dir.Write("Empty.xml", "<nothing/>");
  dir.Write("Broken.xml", "<root><resource>");
  // The explicit length is needed because the data starts with a NUL, at which a plain literal
  // would end: 4 escaped bytes and 7 letters make 11.
  dir.Write("Binary.xml", std::string("\x00\xff\xfe\x01garbage", 11));
  dir.Write("notes.txt", "<root/>");

  CLocalization loc(dir.path());
  EXPECT_EQ(loc.GetLanguages(), (std::vector<std::string>{"Alpha", "Empty", "Zulu"}));

  loc.SetLanguage("Alpha");
  EXPECT_EQ(loc.GetLanguageName(), "Alpha");
  EXPECT_EQ(loc.GetString(IDS_FILE), "File");
  EXPECT_EQ(loc.GetString(IDS_HELP), "");
  // Fallback works per text: Alpha stays active while a key it does not supply takes the built-in
  // text.
  EXPECT_EQ(loc.GetString(IDS_LANGUAGE), "Язык");
  EXPECT_EQ(loc.GetString(IDS_FILE_EXIT), "Выход");

  loc.SetLanguage("Empty");  // listed, but every text is built-in
  EXPECT_EQ(loc.GetLanguageName(), "Empty");
  EXPECT_EQ(loc.GetString(IDS_FILE), "Файл");

  // Zulu is made active before each name, so a failed switch is seen to drop to the built-in texts
  // instead of keeping the previous language.
  for (const char* name : {"alpha", "", "Broken", "Nope"}) {
    loc.SetLanguage("Zulu");
    loc.SetLanguage(name);
    EXPECT_EQ(loc.GetLanguageName(), "") << name;
    EXPECT_EQ(loc.GetString(IDS_FILE), "Файл") << name;
  }
}

TEST(Localization, OversizedFileIsSkipped) {
  TempDir dir;
  const auto big = dir.Write("Big.xml", "<root>" + Resource("IDS_FILE", "Big") + "</root>");
  std::filesystem::resize_file(big, CXML::kMaxFileSize + 1);  // sparse: costs no disk
  CLocalization loc(dir.path());
  EXPECT_TRUE(loc.GetLanguages().empty());
}

// The shipped English file translates every key and keeps every directive.
TEST(Localization, EnglishFileIsComplete) {
  const auto source = SourceDir();
  CLocalization loc(source / "resources" / "Localization");
  loc.SetLanguage("English");
  // Must stop the test here: without English each lookup would fall back to Russian, and the
  // comparisons below would compare a text with itself.
  ASSERT_EQ(loc.GetLanguageName(), "English");

  std::ifstream table(source / "resources" / "strings.tsv");
  std::string line;
  std::getline(table, line);  // header
  // Matches "%d" or "%-5.1f", but not "%ld", since "l" is in neither set.
  const std::regex directive("%[-0-9.]*[sdufxX]");
  int keys = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number, key;
    std::getline(fields, number, '\t');
    std::getline(fields, key, '\t');
    // Throws on a row without a leading number, a blank one included, which fails the test.
    const int n = std::stoi(number);
    const std::string english = loc.GetString(key, n);
    const std::string russian = CLocalization::BuiltinString(n);
    EXPECT_FALSE(english.empty()) << key;
    // The matches keep their order, so a translation that swaps "%s" and "%d" fails as well as one
    // that loses a directive.
    auto directives = [&directive](const std::string& s) {
      std::vector<std::string> out;
      for (std::sregex_iterator it(s.begin(), s.end(), directive), end; it != end; ++it) out.push_back(it->str());
      return out;
    };
    EXPECT_EQ(directives(english), directives(russian)) << key;
    ++keys;
  }
  // A table that cannot be opened yields no rows, and without this check the test would pass
  // having compared nothing.
  EXPECT_GT(keys, 300);
}

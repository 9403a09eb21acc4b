#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "StringIds.h"
#include "TempDir.h"
#include "core/base/Localization.h"
#include "core/base/XML.h"

using namespace tarvik;

namespace {

std::string Resource(const std::string& key, const std::string& value) {
  return "<resource><key>" + key + "</key><value>" + value + "</value></resource>";
}

std::filesystem::path SourceDir() {
  const char* dir = std::getenv("TARVIK_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(TARVIK_TEST_SOURCE_DIR);
}

}  // namespace

TEST(Localization, BuiltinTextsWithEscapes) {
  TempDir dir;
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
  dir.Write("Binary.xml", std::string("\x00\xff\xfe\x01garbage", 11));
  dir.Write("notes.txt", "<root/>");

  CLocalization loc(dir.path());
  EXPECT_EQ(loc.GetLanguages(), (std::vector<std::string>{"Alpha", "Empty", "Zulu"}));

  loc.SetLanguage("Alpha");
  EXPECT_EQ(loc.GetLanguageName(), "Alpha");
  EXPECT_EQ(loc.GetString(IDS_FILE), "File");
  EXPECT_EQ(loc.GetString(IDS_HELP), "");
  EXPECT_EQ(loc.GetString(IDS_LANGUAGE), "Язык");
  EXPECT_EQ(loc.GetString(IDS_FILE_EXIT), "Выход");

  loc.SetLanguage("Empty");  // listed, but every text is built-in
  EXPECT_EQ(loc.GetLanguageName(), "Empty");
  EXPECT_EQ(loc.GetString(IDS_FILE), "Файл");

  for (const char* name : {"alpha", "", "Broken", "Nope"}) {
    loc.SetLanguage("Zulu");
    loc.SetLanguage(name);
    EXPECT_EQ(loc.GetLanguageName(), "") << name;
    EXPECT_EQ(loc.GetString(IDS_FILE), "Файл") << name;
  }
}

// Language files are read up to the size limit; a larger one is skipped as a
// broken one is. A file at the limit may hold a great many resources, all
// of which count, and values nested as deep as the size allows.
TEST(Localization, SizeLimit) {
  TempDir dir;
  const std::uintmax_t limit = CXML::kMaxFileSize;
  // A language of exactly `size` bytes: many resources, a deeply nested value,
  // and a last resource whose value fills the rest.
  auto language = [](std::uintmax_t size) {
    std::string xml = "<l>";
    for (int i = 0; i < 8000; ++i) xml += Resource("IDS_K" + std::to_string(i), std::to_string(i));
    xml += "<resource><key>IDS_HELP</key><value>";
    for (int i = 0; i < 20000; ++i) xml += "<i>h";
    for (int i = 0; i < 20000; ++i) xml += "</i>";
    xml += "</value></resource>";
    const std::string last = Resource("IDS_FILE", "");
    xml += last.substr(0, last.size() - 19);
    const std::string tail = "</value></resource></l>";
    xml += std::string(size - xml.size() - tail.size(), 'f') + tail;
    return xml;
  };
  const struct {
    const char* name;
    std::uintmax_t size;
    bool listed;
  } cases[] = {{"Under", limit - 1, true}, {"At", limit, true}, {"Over", limit + 1, false}, {"Far", 16 * limit, false}};
  for (const auto& c : cases) {
    const std::string xml = language(c.size);
    ASSERT_EQ(xml.size(), c.size);
    dir.Write(std::string(c.name) + ".xml", xml);
  }
  CLocalization loc(dir.path());
  EXPECT_EQ(loc.GetLanguages(), (std::vector<std::string>{"At", "Under"}));
  for (const char* name : {"At", "Under"}) {
    loc.SetLanguage(name);
    EXPECT_EQ(loc.GetString("IDS_K0", 0), "0") << name;
    EXPECT_EQ(loc.GetString("IDS_K7999", 0), "7999") << name;
    EXPECT_EQ(loc.GetString(IDS_HELP), std::string(20000, 'h')) << name;
    const std::string file = loc.GetString(IDS_FILE);
    EXPECT_GT(file.size(), limit / 3) << name;
    EXPECT_EQ(file, std::string(file.size(), 'f')) << name;
  }
}

// The shipped English file translates every key and keeps every directive.
TEST(Localization, EnglishFileIsComplete) {
  const auto source = SourceDir();
  CLocalization loc(source / "resources" / "Localization");
  loc.SetLanguage("English");
  ASSERT_EQ(loc.GetLanguageName(), "English");

  std::ifstream table(source / "resources" / "strings.tsv");
  std::string line;
  std::getline(table, line);  // header
  const std::regex directive("%[-0-9.]*[sdufxX]");
  int keys = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number, key;
    std::getline(fields, number, '\t');
    std::getline(fields, key, '\t');
    const int n = std::stoi(number);
    const std::string english = loc.GetString(key, n);
    const std::string russian = CLocalization::BuiltinString(n);
    EXPECT_FALSE(english.empty()) << key;
    auto directives = [&directive](const std::string& s) {
      std::vector<std::string> out;
      for (std::sregex_iterator it(s.begin(), s.end(), directive), end; it != end; ++it) out.push_back(it->str());
      return out;
    };
    EXPECT_EQ(directives(english), directives(russian)) << key;
    ++keys;
  }
  EXPECT_GT(keys, 300);
}

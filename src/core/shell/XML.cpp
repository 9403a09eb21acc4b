/*
 * Reads, queries, builds and writes one pugixml document. Load and LoadString both drop the old
 * document first and leave it empty on failure, so a failed read never keeps earlier data. Save
 * hands the text that ToString produces to WriteFileAtomically. The static look-ups accept an
 * empty node and answer it with empty text, an empty node or zero.
 */
#include "shell/XML.h"

#include <system_error>

#include "shell/AtomicFile.h"

namespace tarvik {

// Folds only the ASCII letters A to Z, byte by byte and without the locale: "Font" equals "FONT",
// while UTF-8 letters outside ASCII must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

namespace {
constexpr unsigned kParseOptions = pugi::parse_default;
}

bool CXML::Load(const std::filesystem::path& path) {
  m_doc.reset();
  // The error code overloads report a failure here without throwing, and the size is checked
  // before an oversized file could be read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileSize) return false;
  const pugi::xml_parse_result result = m_doc.load_file(path.c_str(), kParseOptions, pugi::encoding_auto);
  // Text without a document element counts as a failure, so Root() is a real element after true.
  if (!result || !m_doc.document_element()) {
    m_doc.reset();
    return false;
  }
  return true;
}

bool CXML::LoadString(std::string_view text) {
  m_doc.reset();
  const pugi::xml_parse_result result = m_doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
  if (!result || !m_doc.document_element()) {
    m_doc.reset();
    return false;
  }
  return true;
}

namespace {
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};
}  // namespace

std::string CXML::ToString() const {
  StringWriter writer;
  m_doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(writer.out);
}

bool CXML::Save(const std::filesystem::path& path) const { return WriteFileAtomically(path, ToString()); }

// Descends through child elements recursively and skips other nodes such as comments: text "a", an
// element holding "b", then text "c" gives "abc".
std::string CXML::GetText(Node node) {
  // The text content of a node: every text and CDATA piece below it, in order.
  std::string text;
  if (!node) return text;
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    } else if (child.type() == pugi::node_element) {
      text += GetText(child);
    }
  }
  return text;
}

std::string CXML::GetName(Node node) { return node ? std::string(node.name()) : std::string(); }

CXML::Node CXML::GetChild(Node parent, std::string_view name, std::size_t n) {
  if (!parent) return Node();
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    // n counts down over matching elements only: with children Item, Other, ITEM, the name "item"
    // and n = 1 give the third child.
    if (child.type() != pugi::node_element || !EqualsNoCase(child.name(), name)) continue;
    if (n == 0) return child;
    --n;
  }
  return Node();
}

std::size_t CXML::CountResources(Node parent) {
  std::size_t count = 0;
  if (!parent) return 0;
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && EqualsNoCase(child.name(), "resource")) ++count;
  }
  return count;
}

CXML::Node CXML::CreateElement(std::string_view name, Node parent) {
  const std::string n(name);
  if (!parent) {
    // Resetting destroys the whole tree, so nodes obtained earlier from this document must not be
    // used afterwards.
    m_doc.reset();
    return m_doc.append_child(n.c_str());
  }
  return parent.append_child(n.c_str());
}

CXML::Node CXML::CreateTextElement(std::string_view name, std::string_view text, Node parent) {
  Node node = CreateElement(name, parent);
  if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
  return node;
}

}  // namespace tarvik

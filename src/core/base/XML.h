#pragma once

#include <cstddef>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace tarvik {

// One XML document with the helpers the settings and language files need:
// element look-up without regard to case, text content, creation in order.
// Documents are written without declaration and without white space, UTF-8.
class CXML {
 public:
  using Node = pugi::xml_node;

  // Files larger than this are not settings or language files; they are refused
  // as unreadable ones are, without being read. A settings file with every
  // channel named is some tens of KB and a complete language file about as
  // much (twice that in UTF-16); 1 MB leaves room for many times that. It
  // also bounds what a file costs: the document takes up to about 16 bytes
  // per byte of markup (an element of 4 bytes, "<a/>", is a node of 64),
  // so a file at the limit needs some 20 MB while it is read.
  static constexpr std::uintmax_t kMaxFileSize = 1024 * 1024;

  // Loads a file; the previous document is dropped first. True when the file
  // parsed; its document element then becomes the root.
  bool Load(const std::filesystem::path& path);
  bool LoadString(std::string_view text);
  // The document as it is written to disk.
  std::string ToString() const;
  // Writes the document through a temporary file and an atomic rename.
  bool Save(const std::filesystem::path& path) const;

  Node Root() const { return m_doc.document_element(); }

  // The text content of a node: every text and CDATA piece below it, in order.
  static std::string GetText(Node node);
  static std::string GetName(Node node);
  // The first child element of `parent` whose name equals `name` without
  // regard to case; an empty node when there is none.
  static Node GetChild(Node parent, std::string_view name);
  // The next element after `node` among its siblings with the same name rule.
  // With GetChild, a loop over all children of one name in a single pass.
  static Node GetNextSibling(Node node, std::string_view name);

  // Appends a new element to `parent`; without a parent it becomes the
  // document element (replacing any previous one).
  Node CreateElement(std::string_view name, Node parent = Node());
  // Appends an element holding `text`, made safe for XML first (XmlSafeText):
  // a written document always parses again, also with a strict parser.
  Node CreateTextElement(std::string_view name, std::string_view text, Node parent);

 private:
  pugi::xml_document m_doc;
};

bool EqualsNoCase(std::string_view a, std::string_view b);

// What takes the place of a character that an XML 1.0 document cannot hold.
inline constexpr char kXmlReplacementCharacter = '?';

// Whether every character of a UTF-8 text can stand in an XML 1.0 document:
// tab, line feed, carriage return and U+0020 to U+10FFFF except the
// surrogates, U+FFFE and U+FFFF. Control characters (NUL, ESC, ...) and bytes
// that are no UTF-8 cannot.
bool IsXmlSafeText(std::string_view text);
// The text with each character that cannot (each byte of a broken UTF-8
// sequence on its own) replaced by kXmlReplacementCharacter.
std::string XmlSafeText(std::string_view text);

}  // namespace tarvik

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
  // instead of being read into memory.
  static constexpr std::uintmax_t kMaxFileSize = 64u * 1024 * 1024;

  // Loads a file; the previous document is dropped first. True when the file
  // parsed; its document element then becomes the root.
  bool Load(const std::filesystem::path& path);
  bool LoadString(std::string_view text);
  // The document as it is written to disk.
  std::string ToString() const;
  // Writes the document through a temporary file and an atomic rename.
  bool Save(const std::filesystem::path& path) const;

  Node Root() const { return m_doc.document_element(); }

  static std::string GetText(Node node);
  static std::string GetName(Node node);
  // The n-th (0-based) child element of `parent` whose name equals `name`
  // without regard to case; an empty node when there is none.
  static Node GetChild(Node parent, std::string_view name, std::size_t n = 0);
  static std::size_t CountResources(Node parent);

  // Appends a new element to `parent`; without a parent it becomes the
  // document element (replacing any previous one).
  Node CreateElement(std::string_view name, Node parent = Node());
  // Appends an element holding `text`.
  Node CreateTextElement(std::string_view name, std::string_view text, Node parent);

 private:
  pugi::xml_document m_doc;
};

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace tarvik

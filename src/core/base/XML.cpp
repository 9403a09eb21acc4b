#include "core/base/XML.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "core/base/AtomicFile.h"

namespace tarvik {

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

// The length of the well-formed UTF-8 sequence at `i` and its code point;
// 0 when the bytes there are no such sequence (overlong forms, surrogates
// and values past U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& code) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  std::size_t length = 0;
  char32_t lowest = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    code = b0 & 0x1F;
    lowest = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    code = b0 & 0x0F;
    lowest = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    code = b0 & 0x07;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The Char production of XML 1.0.
bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

constexpr unsigned kParseOptions = pugi::parse_default;

// The whole content of a regular file of at most `limit` bytes; nullopt for
// anything else (missing, not a regular file, larger, unreadable). The limit
// holds even for a file that grows while it is read.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::uintmax_t limit) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  struct SCloser {
    int fd;
    ~SCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > limit) {
    return std::nullopt;
  }
  // One byte more than the file has, where the end of the file shows.
  std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t size = 0;
  while (true) {
    if (size == text.size()) {
      // The file has grown since: read on, up to one byte over the limit.
      if (size > limit) return std::nullopt;
      text.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(limit + 1, size * 2)));
    }
    const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    size += static_cast<std::size_t>(n);
  }
  if (size > limit) return std::nullopt;
  text.resize(size);
  return text;
}

}  // namespace

bool IsXmlSafeText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, i, code);
    if (length == 0 || !IsXmlCharacter(code)) return false;
    i += length;
  }
  return true;
}

std::string XmlSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, i, code);
    if (length == 0) {
      safe.push_back(kXmlReplacementCharacter);
      ++i;
      continue;
    }
    if (IsXmlCharacter(code)) {
      safe.append(text.substr(i, length));
    } else {
      safe.push_back(kXmlReplacementCharacter);
    }
    i += length;
  }
  return safe;
}

bool CXML::Load(const std::filesystem::path& path) {
  m_doc.reset();
  const std::optional<std::string> text = ReadSmallFile(path, kMaxFileSize);
  return text && LoadString(*text);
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

std::string CXML::GetText(Node node) {
  std::string text;
  if (!node) return text;
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
  // Depth first without recursion, into one string: elements may be nested
  // as deep as the file's size allows.
  Node n = node.first_child();
  while (n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      text += n.value();
    } else if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != node && !n.next_sibling()) n = n.parent();
    if (n == node) break;
    n = n.next_sibling();
  }
  return text;
}

std::string CXML::GetName(Node node) { return node ? std::string(node.name()) : std::string(); }

namespace {
CXML::Node FirstNamedFrom(CXML::Node node, std::string_view name) {
  for (; node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element && EqualsNoCase(node.name(), name)) return node;
  }
  return CXML::Node();
}
}  // namespace

CXML::Node CXML::GetChild(Node parent, std::string_view name) {
  return parent ? FirstNamedFrom(parent.first_child(), name) : Node();
}

CXML::Node CXML::GetNextSibling(Node node, std::string_view name) {
  return node ? FirstNamedFrom(node.next_sibling(), name) : Node();
}

CXML::Node CXML::CreateElement(std::string_view name, Node parent) {
  const std::string n(name);
  if (!parent) {
    m_doc.reset();
    return m_doc.append_child(n.c_str());
  }
  return parent.append_child(n.c_str());
}

CXML::Node CXML::CreateTextElement(std::string_view name, std::string_view text, Node parent) {
  Node node = CreateElement(name, parent);
  // The writer would put a control character as a character reference
  // ("&#27;"), which XML 1.0 does not allow, and a NUL would cut the text.
  if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(XmlSafeText(text).c_str());
  return node;
}

}  // namespace tarvik

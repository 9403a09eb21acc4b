#include "core/base/CodePage.h"

#include <array>

#include "core/base/Charset.h"

namespace tarvik {

namespace {

// U+F700 + byte, in UTF-8: EF 9C 80 + byte (the byte's upper bits in the
// second byte, its lower six in the third).
constexpr unsigned kStandInBase = 0xF700;

void AppendStandIn(std::string& out, unsigned char byte) {
  const unsigned cp = kStandInBase + byte;
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

// The byte a stand-in at `p` (three bytes left at least) stands for, or -1.
int StandInAt(std::string_view s, std::size_t p) {
  if (p + 3 > s.size()) return -1;
  const auto b0 = static_cast<unsigned char>(s[p]);
  const auto b1 = static_cast<unsigned char>(s[p + 1]);
  const auto b2 = static_cast<unsigned char>(s[p + 2]);
  if (b0 != 0xEF || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return -1;
  const unsigned cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
  if (cp < kStandInBase || cp > kStandInBase + 0xFF) return -1;
  return static_cast<int>(cp - kStandInBase);
}

// Each byte of the code page as UTF-8; empty for a byte without a character.
const std::array<std::string, 256>& ByteTable() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (unsigned b = 1; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const std::string utf8 = ConvertCharset(std::string_view(&c, 1), "UTF-8", TARVIK_DEVICE_CODEPAGE);
      // A single '?' for any byte but '?' itself means no character.
      if (!utf8.empty() && (utf8 != "?" || b == '?')) t[b] = utf8;
    }
    t[0] = std::string(1, '\0');
    return t;
  }();
  return table;
}

}  // namespace

std::string ToDeviceText(std::string_view utf8) { return ConvertCharset(utf8, TARVIK_DEVICE_CODEPAGE, "UTF-8"); }

std::string FromDeviceText(std::string_view bytes) { return ConvertCharset(bytes, "UTF-8", TARVIK_DEVICE_CODEPAGE); }

std::string FromDeviceName(std::string_view bytes) {
  const auto& table = ByteTable();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (table[b].empty()) {
      AppendStandIn(out, b);
    } else {
      out += table[b];
    }
  }
  return out;
}

std::string ToDevicePath(std::string_view utf8) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t p = 0; p < utf8.size();) {
    const int byte = StandInAt(utf8, p);
    if (byte < 0) {
      ++p;
      continue;
    }
    out += ToDeviceText(utf8.substr(from, p - from));
    out += static_cast<char>(byte);
    p += 3;
    from = p;
  }
  out += ToDeviceText(utf8.substr(from));
  return out;
}

namespace {

// The name with its stand-ins as "?" and its control characters (C0, DEL,
// and the C1 controls U+0080..U+009F, CSI among them, in UTF-8) as `control`.
std::string NameWithout(std::string_view name, char control) {
  std::string out;
  for (std::size_t p = 0; p < name.size();) {
    if (StandInAt(name, p) >= 0) {
      out += '?';
      p += 3;
      continue;
    }
    const auto b = static_cast<unsigned char>(name[p]);
    if (b < 0x20 || b == 0x7F) {
      out += control;
      ++p;
    } else if (b == 0xC2 && p + 1 < name.size() && static_cast<unsigned char>(name[p + 1]) >= 0x80 &&
               static_cast<unsigned char>(name[p + 1]) <= 0x9F) {
      out += control;
      p += 2;
    } else {
      out += name[p++];
    }
  }
  return out;
}

}  // namespace

std::string LocalNameFromCardName(std::string_view name) { return NameWithout(name, '_'); }

std::string PrintableCardName(std::string_view name) { return NameWithout(name, '?'); }

}  // namespace tarvik

#include "devicelink/CodePage.h"

#include <iconv.h>

#include <cerrno>

namespace tarvik {

namespace {

// Converts with iconv, putting `replacement` for each character or byte that
// cannot be converted; `inputIsUtf8` decides how far a bad character reaches.
std::string Convert(std::string_view in, const char* to, const char* from, bool inputIsUtf8) {
  std::string out;
  if (in.empty()) return out;
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out += '?';
    std::size_t skip = 1;
    if (inputIsUtf8) {
      const auto lead = static_cast<unsigned char>(*src);
      if (lead >= 0xC0) {
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        for (std::size_t k = 1; k < skip; ++k) {
          if (k >= srcLeft || (static_cast<unsigned char>(src[k]) & 0xC0) != 0x80) {
            skip = k;
            break;
          }
        }
      }
    }
    if (skip > srcLeft) skip = srcLeft;
    src += skip;
    srcLeft -= skip;
  }
  ::iconv_close(cd);
  return out;
}

}  // namespace

std::string ToDeviceText(std::string_view utf8) { return Convert(utf8, TARVIK_DEVICE_CODEPAGE, "UTF-8", true); }

std::string FromDeviceText(std::string_view bytes) { return Convert(bytes, "UTF-8", TARVIK_DEVICE_CODEPAGE, false); }

}  // namespace tarvik

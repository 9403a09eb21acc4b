/*
 * Feeds the text through iconv in pieces of up to 1024 output bytes; when a sequence fails, it
 * writes the replacement, steps over the bad bytes and goes on in the same loop.
 */
#include "core/base/Charset.h"

#include <iconv.h>

#include <cerrno>

#include "core/base/XML.h"

namespace tarvik {

std::string ConvertCharset(std::string_view in, const char* to, const char* from) {
  std::string out;
  if (in.empty()) return out;
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  const bool utf8Input = EqualsNoCase(from, "UTF-8");
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    // E2BIG only means the buffer is full; iconv has already advanced src past what it converted.
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out += '?';
    // Skip the whole UTF-8 sequence of the character that did not convert.
    std::size_t skip = 1;
    const auto lead = static_cast<unsigned char>(*src);
    if (utf8Input && lead >= 0xC0) {
      skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      for (std::size_t k = 1; k < skip; ++k) {
        // A broken sequence is skipped only as far as it is valid: for E2 82 41 skip starts at 3,
        // but 41 is no continuation byte, so skip becomes 2 and the 41 is still converted.
        if (k >= srcLeft || (static_cast<unsigned char>(src[k]) & 0xC0) != 0x80) {
          skip = k;
          break;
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

}  // namespace tarvik

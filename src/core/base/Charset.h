#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// Converts a text between character sets with iconv. A character the target
// lacks, or an input sequence that is no character, becomes one "?"; nothing
// else is lost. An unknown character set leaves the text as it is.
std::string ConvertCharset(std::string_view text, const char* to, const char* from);

}  // namespace tarvik

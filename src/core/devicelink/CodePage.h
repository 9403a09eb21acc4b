#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// Texts sent to or read from the logger are 8-bit in its code page
// (Windows-1251 unless the build says otherwise); inside the program they are
// UTF-8. A character the code page lacks becomes "?"; so does a byte that
// stands for no character.
std::string ToDeviceText(std::string_view utf8);
std::string FromDeviceText(std::string_view bytes);

}  // namespace tarvik

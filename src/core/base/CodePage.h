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

// Card names must come back to the logger byte for byte, also the bytes that
// stand for no character of the code page (0x98 in Windows-1251). Such a byte
// becomes the private-use character U+F700 + byte in the name, and a card
// path turns it back into the byte; everything else converts as above.
std::string FromDeviceName(std::string_view bytes);
std::string ToDevicePath(std::string_view utf8);

// A card name as a local file name: the private-use stand-ins become "?",
// the control characters (C0, DEL and C1) "_".
std::string LocalNameFromCardName(std::string_view name);
// A card name fit for a terminal or a window: the stand-ins and the control
// characters become "?".
std::string PrintableCardName(std::string_view name);

}  // namespace tarvik

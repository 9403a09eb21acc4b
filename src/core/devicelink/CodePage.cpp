/*
 * Converts logger texts to and from UTF-8; each call names the target charset before the source.
 */
#include "devicelink/CodePage.h"

#include "shell/Charset.h"

namespace tarvik {

std::string ToDeviceText(std::string_view utf8) { return ConvertCharset(utf8, TARVIK_DEVICE_CODEPAGE, "UTF-8"); }

std::string FromDeviceText(std::string_view bytes) { return ConvertCharset(bytes, "UTF-8", TARVIK_DEVICE_CODEPAGE); }

}  // namespace tarvik

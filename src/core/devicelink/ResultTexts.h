#pragma once

#include <string>

#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"

namespace tarvik {

class CLocalization;

// The text of a transaction result code (empty for success; "Неопознаная
// ошибка" for a code without a text of its own).
std::string ResultCodeText(const CLocalization& localization, ModbusError code);
// The text of a modem status 1..4 (empty for the others).
std::string ModemStatusText(const CLocalization& localization, ModemStatus status);
// What the status pane shows after an operation: the code's text followed,
// for modem statuses 1 to 4, by ", " (when the code has a text) and the
// modem's text.
std::string ResultText(const CLocalization& localization, ModbusError code, ModemStatus modemStatus);

}  // namespace tarvik

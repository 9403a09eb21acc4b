#include "core/devicelink/ResultTexts.h"

#include <utility>

#include "StringIds.h"
#include "core/base/Localization.h"

namespace tarvik {

std::string ResultCodeText(const CLocalization& localization, int code) {
  static const std::pair<int, SStringId> kTexts[] = {
      {1, IDS_MODBUS_ERROR_INVALID_FUNCTION},
      {2, IDS_MODBUS_ERROR_INVALID_DATA_ADDRESS},
      {3, IDS_MODBUS_ERROR_INVALID_DATA},
      {7, IDS_MODBUS_ERROR_ACTION_IN_PROGRESS},
      {8, IDS_MODBUS_ERROR_BUSY},
      {9, IDS_MODBUS_ERROR_USB_CONNECTED},
      {16, IDS_MODBUS_ERROR_DIRECTORY_LIST_ERROR},
      {17, IDS_MODBUS_ERROR_NO_FILES},
      {18, IDS_MODBUS_ERROR_NO_MORE_FILES},
      {19, IDS_MODBUS_ERROR_FILE_READ_ERROR},
      {20, IDS_MODBUS_ERROR_FILE_OFFSET_ERROR},
      {21, IDS_MODBUS_ERROR_FILE_DELETE_ERROR},
      {22, IDS_MODBUS_ERROR_MEMORY_CARD_STATUS_READ_ERROR},
      {32, IDS_WRITE_ERROR},
      {33, IDS_READ_ERROR},
      {34, IDS_UNINITIALIZED},
      {35, IDS_ERROR_PORT_NOT_OPENED},
      {36, IDS_CHECKSUM_ERROR},
      {37, IDS_INVALID_ANSWER_SLAVE_ADDRESS},
      {38, IDS_INVALID_ANSWER_FUNCTION},
      {39, IDS_INVALID_ANSWER_DATA},
      {40, IDS_MODBUS_ERROR_TIMEOUT_ERROR},
      {41, IDS_MODBUS_ERROR_OPERATION_CANCELLED},
  };
  if (code == 0) return {};
  for (const auto& [c, id] : kTexts) {
    if (c == code) return localization.GetString(id);
  }
  return localization.GetString(IDS_MODBUS_ERROR_UNKNOWN_ERROR);
}

std::string ModemStatusText(const CLocalization& localization, int status) {
  switch (status) {
    case 1:
      return localization.GetString(IDS_MODEM_ERROR_TIMEOUT);
    case 2:
      return localization.GetString(IDS_MODEM_ERROR_READ_ERROR);
    case 3:
      return localization.GetString(IDS_MODEM_ERROR_WRITE_ERROR);
    case 4:
      return localization.GetString(IDS_MODEM_ERROR_INVALID_ANSWER);
    default:
      return {};
  }
}

std::string ResultText(const CLocalization& localization, int code, int modemStatus) {
  std::string text = ResultCodeText(localization, code);
  const std::string modem = ModemStatusText(localization, modemStatus);
  if (!modem.empty()) {
    if (!text.empty()) text += ", ";
    text += modem;
  }
  return text;
}

}  // namespace tarvik

/*
 * Words the outcome of an operation in the active language. ResultCodeText looks the transaction
 * code up in a table, ModemStatusText covers the modem side, and ResultText joins the two. An
 * empty string from either means there is nothing to tell, and ResultText relies on that to place
 * its separator.
 */
#include "core/devicelink/ResultTexts.h"

#include <utility>

#include "StringIds.h"
#include "core/base/Localization.h"

namespace tarvik {

std::string ResultCodeText(const CLocalization& localization, ModbusError code) {
  using E = ModbusError;
  // Built once, on the first call, and holds string ids only; the text is fetched on every call.
  // The search stops at the first match, so a second row for the same code would have no effect.
  static const std::pair<ModbusError, SStringId> kTexts[] = {
      {E::IllegalFunction, IDS_MODBUS_ERROR_INVALID_FUNCTION},
      {E::IllegalDataAddress, IDS_MODBUS_ERROR_INVALID_DATA_ADDRESS},
      {E::IllegalDataValue, IDS_MODBUS_ERROR_INVALID_DATA},
      {E::ActionInProgress, IDS_MODBUS_ERROR_ACTION_IN_PROGRESS},
      {E::DeviceBusy, IDS_MODBUS_ERROR_BUSY},
      {E::UsbConnected, IDS_MODBUS_ERROR_USB_CONNECTED},
      {E::DirectoryListError, IDS_MODBUS_ERROR_DIRECTORY_LIST_ERROR},
      {E::NoFiles, IDS_MODBUS_ERROR_NO_FILES},
      {E::NoMoreFiles, IDS_MODBUS_ERROR_NO_MORE_FILES},
      {E::FileReadError, IDS_MODBUS_ERROR_FILE_READ_ERROR},
      {E::FileOffsetError, IDS_MODBUS_ERROR_FILE_OFFSET_ERROR},
      {E::FileDeleteError, IDS_MODBUS_ERROR_FILE_DELETE_ERROR},
      {E::CardStatusReadError, IDS_MODBUS_ERROR_MEMORY_CARD_STATUS_READ_ERROR},
      {E::WriteFailed, IDS_WRITE_ERROR},
      {E::ReadFailed, IDS_READ_ERROR},
      {E::NotInitialized, IDS_UNINITIALIZED},
      {E::PortNotOpened, IDS_ERROR_PORT_NOT_OPENED},
      {E::CrcError, IDS_CHECKSUM_ERROR},
      {E::WrongSlaveAddress, IDS_INVALID_ANSWER_SLAVE_ADDRESS},
      {E::WrongFunction, IDS_INVALID_ANSWER_FUNCTION},
      {E::InvalidAnswerData, IDS_INVALID_ANSWER_DATA},
      {E::Timeout, IDS_MODBUS_ERROR_TIMEOUT_ERROR},
      {E::Cancelled, IDS_MODBUS_ERROR_OPERATION_CANCELLED},
  };
  // Success has no row in the table, so without this test it would be shown as an unknown error.
  if (code == E::Success) return {};
  for (const auto& [c, id] : kTexts) {
    if (c == code) return localization.GetString(id);
  }
  return localization.GetString(IDS_MODBUS_ERROR_UNKNOWN_ERROR);
}

std::string ModemStatusText(const CLocalization& localization, ModemStatus status) {
  switch (status) {
    case ModemStatus::Timeout:
      return localization.GetString(IDS_MODEM_ERROR_TIMEOUT);
    case ModemStatus::ReadError:
      return localization.GetString(IDS_MODEM_ERROR_READ_ERROR);
    case ModemStatus::WriteError:
      return localization.GetString(IDS_MODEM_ERROR_WRITE_ERROR);
    case ModemStatus::InvalidAnswer:
      return localization.GetString(IDS_MODEM_ERROR_INVALID_ANSWER);
    // Success, NoModemChannel, PortNotOpened and Cancelled add no text, so a port that is not open
    // on both sides is named once, by the transaction code.
    default:
      return {};
  }
}

std::string ResultText(const CLocalization& localization, ModbusError code, ModemStatus modemStatus) {
  std::string text = ResultCodeText(localization, code);
  const std::string modem = ModemStatusText(localization, modemStatus);
  if (!modem.empty()) {
    // A successful code with a modem read error shows the modem's text alone, without a leading
    // comma.
    if (!text.empty()) text += ", ";
    text += modem;
  }
  return text;
}

}  // namespace tarvik

#pragma once

#include <cstdint>

namespace tarvik {

// Outcome of a device exchange. 1 to 9 are exception codes sent by the logger,
// 16 to 22 errors of its file service, 32 to 41 errors of the link itself.
enum class ModbusError : std::uint8_t {
  Success = 0,
  IllegalFunction = 1,
  IllegalDataAddress = 2,
  IllegalDataValue = 3,
  DeviceFailure = 4,
  ActionInProgress = 7,
  DeviceBusy = 8,
  UsbConnected = 9,
  DirectoryListError = 16,
  NoFiles = 17,
  NoMoreFiles = 18,
  FileReadError = 19,
  FileOffsetError = 20,
  FileDeleteError = 21,
  CardStatusReadError = 22,
  WriteFailed = 32,
  ReadFailed = 33,
  NotInitialized = 34,
  PortNotOpened = 35,
  CrcError = 36,
  WrongSlaveAddress = 37,
  WrongFunction = 38,
  InvalidAnswerData = 39,
  Timeout = 40,
  Cancelled = 41,
};

// True for the exception codes the logger may send (1, 2, 3, 4, 7, 8, 9).
constexpr bool IsDeviceExceptionCode(std::uint8_t code) { return (code >= 1 && code <= 4) || (code >= 7 && code <= 9); }

constexpr int ToInt(ModbusError e) { return static_cast<int>(e); }

}  // namespace tarvik

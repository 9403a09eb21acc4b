#include <gtest/gtest.h>

#include <optional>

#include "core/devicelink/DeviceBatch.h"

using namespace tarvik;

// Every result code, on a direct line (modem status 0): a batch ends where
// the link is lost or the operator cancelled, and goes on after an answer of
// any kind.
TEST(DeviceBatch, WhichResultCodesEndABatch) {
  const struct {
    ModbusError code;
    bool ends;
  } cases[] = {
      {ModbusError::Success, false},
      // The logger answered with a refusal.
      {ModbusError::IllegalFunction, false},
      {ModbusError::IllegalDataAddress, false},
      {ModbusError::IllegalDataValue, false},
      {ModbusError::DeviceFailure, false},
      {ModbusError::ActionInProgress, false},
      {ModbusError::DeviceBusy, false},
      {ModbusError::UsbConnected, false},
      {ModbusError::DirectoryListError, false},
      {ModbusError::NoFiles, false},
      {ModbusError::NoMoreFiles, false},
      {ModbusError::FileReadError, false},
      {ModbusError::FileOffsetError, false},
      {ModbusError::FileDeleteError, false},
      {ModbusError::CardStatusReadError, false},
      // No answer, or no line to carry one.
      {ModbusError::WriteFailed, true},
      {ModbusError::ReadFailed, true},
      {ModbusError::NotInitialized, true},
      {ModbusError::PortNotOpened, true},
      {ModbusError::Timeout, true},
      // An answer came, if a garbled one: the logger is there.
      {ModbusError::CrcError, false},
      {ModbusError::WrongSlaveAddress, false},
      {ModbusError::WrongFunction, false},
      {ModbusError::InvalidAnswerData, false},
      // One Cancel ends the whole batch.
      {ModbusError::Cancelled, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsBatch(c.code, ModemStatus::Success), c.ends) << ToInt(c.code);
    EXPECT_EQ(EndsBatch(SDeviceOutcome{true, c.code, ModemStatus::Success}), c.ends) << ToInt(c.code);
    EXPECT_EQ(IsLinkLostResult(c.code, ModemStatus::Success), c.ends && c.code != ModbusError::Cancelled)
        << ToInt(c.code);
  }
  // A call that did not fail ends nothing, whatever its code says.
  EXPECT_FALSE(EndsBatch(SDeviceOutcome{false, ModbusError::Timeout, ModemStatus::Success}));
}

// On a modem line its status counts as well, whatever the Modbus code says.
TEST(DeviceBatch, WhichModemStatusesEndABatch) {
  const struct {
    ModemStatus modem;
    bool ends;
  } cases[] = {
      {ModemStatus::Success, false},       {ModemStatus::Timeout, true},        {ModemStatus::ReadError, true},
      {ModemStatus::WriteError, true},     {ModemStatus::InvalidAnswer, false}, {ModemStatus::NoModemChannel, true},
      {ModemStatus::PortNotOpened, true},  {ModemStatus::Cancelled, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsBatch(ModbusError::Success, c.modem), c.ends) << ToInt(c.modem);
    EXPECT_EQ(EndsBatch(ModbusError::CrcError, c.modem), c.ends) << ToInt(c.modem);
    EXPECT_TRUE(EndsBatch(ModbusError::Timeout, c.modem)) << ToInt(c.modem);
  }
}

// After one command: only a failed one ends the batch, by its codes; a
// command the operator cancelled (no request comes back) ends it too.
TEST(DeviceBatch, AfterOneCommand) {
  auto request = [](bool failed, ModbusError code, ModemStatus modem = ModemStatus::Success) {
    SDeviceRequest r;
    r.failed = failed;
    r.resultCode = code;
    r.modemStatus = modem;
    return r;
  };
  const struct {
    SDeviceRequest done;
    EBatch expected;
  } cases[] = {
      {request(false, ModbusError::Success), EBatch::kGoOn},
      // Codes left over from an earlier exchange do not count.
      {request(false, ModbusError::Timeout), EBatch::kGoOn},
      {request(true, ModbusError::Timeout), EBatch::kEnd},
      {request(true, ModbusError::PortNotOpened), EBatch::kEnd},
      {request(true, ModbusError::Cancelled), EBatch::kEnd},
      {request(true, ModbusError::IllegalDataValue), EBatch::kGoOn},
      {request(true, ModbusError::CrcError), EBatch::kGoOn},
      {request(true, ModbusError::Success, ModemStatus::Timeout), EBatch::kEnd},
      {request(true, ModbusError::Success, ModemStatus::InvalidAnswer), EBatch::kGoOn},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BatchAfter(c.done), c.expected) << ToInt(c.done.resultCode) << "/" << ToInt(c.done.modemStatus);
    SDeviceRequest copy = request(c.done.failed, c.done.resultCode, c.done.modemStatus);
    EXPECT_EQ(BatchAfter(std::optional<SDeviceRequest>(std::move(copy))), c.expected);
  }
  EXPECT_EQ(BatchAfter(std::optional<SDeviceRequest>()), EBatch::kEnd);
}

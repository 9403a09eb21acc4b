/*
 * Sends one command to the logger's stored address for any block of the page, and converts between
 * Qt's date types and the logger's clock record.
 */
#include "gui/config/ArchivingPageShared.h"

#include "core/base/AppSettings.h"

namespace tarvik {

std::optional<SDeviceRequest> SArchivingPageShared::Run(DeviceCommand command, DeviceInput input, EBatch* batch) {
  SDeviceRequest request;
  request.command = command;
  request.address = static_cast<std::uint8_t>(settings.device_address);
  request.input = std::move(input);
  auto done = RunDeviceCommand(&page, device, std::move(request));
  // Must be taken before the next line drops the failed request: the empty result no longer tells
  // a failure from a command that did not run.
  if (batch) *batch = BatchAfter(done);
  if (done && done->failed) return std::nullopt;
  return done;
}

namespace archiving {

STarvikDateTime FromQt(const QDate& date, const QTime& time) {
  STarvikDateTime t;
  t.year = static_cast<std::uint16_t>(date.year());
  t.month = static_cast<std::uint16_t>(date.month());
  t.day = static_cast<std::uint16_t>(date.day());
  t.hour = static_cast<std::uint16_t>(time.hour());
  t.minute = static_cast<std::uint16_t>(time.minute());
  t.second = static_cast<std::uint16_t>(time.second());
  return t;
}

// A date that does not exist, such as month 0, gives an invalid QDateTime.
QDateTime ToQt(const STarvikDateTime& t) {
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

}  // namespace archiving

}  // namespace tarvik

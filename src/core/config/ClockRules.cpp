/*
 * Fills the logger's clock records field by field, from a point in time converted to local time or
 * from two picker records.
 */
#include "core/config/ClockRules.h"

namespace tarvik {

STarvikDateTime LocalDateTime(std::time_t moment) {
  std::tm local{};
  STarvikDateTime t;
  // A moment that cannot be converted gives the record's default values.
  if (!localtime_r(&moment, &local)) return t;
  t.second = static_cast<std::uint16_t>(local.tm_sec);
  t.minute = static_cast<std::uint16_t>(local.tm_min);
  t.hour = static_cast<std::uint16_t>(local.tm_hour);
  t.day = static_cast<std::uint16_t>(local.tm_mday);
  // std::tm counts months from 0 and years from 1900: tm_mon 0 with tm_year 124 gives month 1 of
  // 2024.
  t.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  t.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  return t;
}

STarvikDateTime LocalDateTimeNow() { return LocalDateTime(std::time(nullptr)); }

STarvikDateTime PickedDateTime(const STarvikDateTime& date, const STarvikDateTime& time) {
  STarvikDateTime t;
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  t.hour = time.hour;
  t.minute = time.minute;
  t.second = time.second;
  return t;
}

}  // namespace tarvik

#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "StringIds.h"
#include "TempDir.h"
#include "core/base/Localization.h"
#include "core/devicelink/StatusLine.h"
#include "core/devicelink/StatusMessageLine.h"

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

const std::string kSignature = "0x000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";

// A state as the logger's registers give it.
STarvikState State(std::uint16_t cause, std::uint16_t netError, std::uint16_t flags) {
  std::array<std::uint16_t, kTarvikStateCount> regs{};
  regs[0] = cause;
  regs[1] = netError;
  for (int i = 0; i < 16; ++i) regs[2 + i] = static_cast<std::uint16_t>(((2 * i) << 8) | (2 * i + 1));
  regs[18] = flags;
  return DecodeTarvikState(regs);
}

std::string Line(const std::string& causes, const std::string& netError, const std::string& flags) {
  return "Причина последнего старта: " + causes + ".\tПоследняя сетевая ошибка: " + netError +
         ".\tСигнатура памяти: " + kSignature + ".\tФлаги статуса: " + flags + ".\t";
}

}  // namespace

TEST(StatusLine, StateLine) {
  const CLocalization localization;
  const struct {
    std::uint16_t cause, netError, flags;
    std::string expected;
  } cases[] = {
      // The software reset comes before the hard reset; FLASH failure and no
      // memory card are joined by "; ".
      {0x05, 12, 0x8002, Line("Прогр. сброс, Аппар. сброс", "12", "Отказ FLASH; Карта памяти отсутствует")},
      {0x3F, 65535, 0x800F,
       Line("Прогр. сброс, Аппар. сброс, Вкл. питания, Независимый сторожевой таймер, Window сторожевой таймер, "
            "Падение напряжения",
            "65535",
            "По умолчанию; Отказ FLASH; Переключатель архивирования выключен; Потеря данных архивирования; "
            "Карта памяти отсутствует")},
      {0x02, 0, 0, Line("Вкл. питания", "0", "не установлены")},
      // No known cause; a flag without a name of its own is no "not set".
      {0x40, 7, 0x0010, Line("", "7", "")},
      {0x00, 1, 0x0011, Line("", "1", "По умолчанию")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StateLineText(localization, State(c.cause, c.netError, c.flags)), c.expected)
        << std::hex << c.cause << "/" << c.flags;
  }
}

TEST(StatusLine, LabelsOfTheActiveLanguageAreShownAsTheyAre) {
  TempDir dir;
  dir.Write("English.xml",
            "<language><resource><key>IDS_LAST_NET_ERR</key><value>Net error %d</value></resource>"
            "<resource><key>IDS_STATUS_FLAGS</key><value>Flags</value></resource>"
            "<resource><key>IDS_STATE_FLAGS_NOT_SET</key><value>none</value></resource></language>");
  CLocalization localization(dir.path());
  localization.SetLanguage("English");
  const std::string line = StateLineText(localization, State(0, 3, 0));
  EXPECT_NE(line.find("\tNet error %d: 3.\t"), std::string::npos) << line;
  EXPECT_NE(line.find("\tFlags: none.\t"), std::string::npos) << line;
}

TEST(StatusLine, MemoryCardPresence) {
  const struct {
    std::uint16_t flags;
    bool present;
  } cases[] = {{0x0000, true}, {0x0002, true}, {0x7FFF, true}, {0x8000, false}, {0x8002, false}, {0xFFFF, false}};
  for (const auto& c : cases) EXPECT_EQ(IsMemoryCardPresent(c.flags), c.present) << std::hex << c.flags;
}

TEST(StatusMessageLine, ResultTexts) {
  const CLocalization localization;
  const auto t0 = CStatusMessageLine::Clock::time_point{} + 1h;
  const struct {
    ModbusError code;
    ModemStatus modem;
    const char* text;
  } cases[] = {
      {ModbusError::Timeout, ModemStatus::Timeout, "Истек таймаут операции устройства, таймаут модема"},
      {ModbusError::Success, ModemStatus::WriteError, "ошибка записи в порт для модема"},
      {ModbusError::CrcError, ModemStatus::Success, "Ошибка контрольной суммы"},
      {ModbusError::Timeout, ModemStatus::NoModemChannel, "Истек таймаут операции устройства"},
      {ModbusError::DeviceFailure, ModemStatus::Cancelled, "Неопознаная ошибка"},
  };
  for (const auto& c : cases) {
    CStatusMessageLine line;
    EXPECT_EQ(line.OnResult(localization, c.code, c.modem, t0), c.text) << ToInt(c.code) << "/" << ToInt(c.modem);
  }
}

// Code 40 on a modem connection with modem status 1 stays for at least 7.5 s
// even when a good exchange follows at once.
TEST(StatusMessageLine, AnErrorStaysForSevenAndAHalfSeconds) {
  const CLocalization localization;
  const auto t0 = CStatusMessageLine::Clock::time_point{} + 1h;
  const std::string timeout = "Истек таймаут операции устройства, таймаут модема";
  CStatusMessageLine line;

  EXPECT_EQ(line.OnResult(localization, ModbusError::Timeout, ModemStatus::Timeout, t0), timeout);
  const struct {
    std::chrono::milliseconds after;
    bool cleared;
  } successes[] = {{0ms, false}, {1ms, false}, {7499ms, false}, {7500ms, true}};
  for (const auto& s : successes) {
    CStatusMessageLine copy = line;
    const auto shown = copy.OnResult(localization, ModbusError::Success, ModemStatus::Success, t0 + s.after);
    EXPECT_EQ(shown.has_value(), s.cleared) << s.after.count();
    EXPECT_EQ(copy.Text(), s.cleared ? "" : timeout) << s.after.count();
  }

  // A new error shows at once and holds the line for its own 7.5 s.
  EXPECT_EQ(line.OnResult(localization, ModbusError::CrcError, ModemStatus::Success, t0 + 5s),
            "Ошибка контрольной суммы");
  EXPECT_FALSE(line.OnText("", t0 + 12s));
  EXPECT_EQ(line.Text(), "Ошибка контрольной суммы");
  EXPECT_EQ(line.OnText("", t0 + 12500ms), "");
  // Once empty, more successes change nothing.
  EXPECT_FALSE(line.OnText("", t0 + 20s));
}

TEST(StatusMessageLine, LinkStoppedClearsTheLine) {
  const auto t0 = CStatusMessageLine::Clock::time_point{} + 1h;
  CStatusMessageLine line;
  EXPECT_TRUE(line.MayClear(t0));
  line.OnText("Порт не открыт", t0);
  EXPECT_FALSE(line.MayClear(t0 + 1s));
  line.Clear();
  EXPECT_EQ(line.Text(), "");
}

#include <gtest/gtest.h>

#include <algorithm>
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

// A screen of fixed-pitch characters: every character (not byte) one unit
// wide; a cut keeps what fits before an ellipsis.
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    if ((text[i] & 0xC0) != 0x80 && seen++ == count) break;
  }
  return text.substr(0, i);
}

STextMetrics FixedPitch() {
  STextMetrics m;
  m.width = [](const std::string& text) { return static_cast<int>(Characters(text)); };
  m.elide = [](const std::string& text, int width) -> std::string {
    if (static_cast<int>(Characters(text)) <= width) return text;
    if (width < 1) return "";
    return FirstCharacters(text, static_cast<std::size_t>(width - 1)) + "\u2026";
  };
  return m;
}

TEST(StatusLine, ItemsInTheirOrderAndTheTwoRows) {
  const CLocalization localization;
  const StateLineItems items = MakeStateLineItems(localization, State(0x05, 12, 0x8002));
  EXPECT_EQ(items[0],
            (SStateLineItem{"Причина последнего старта", "Причина последнего старта: Прогр. сброс, Аппар. сброс."}));
  EXPECT_EQ(items[1], (SStateLineItem{"Последняя сетевая ошибка", "Последняя сетевая ошибка: 12."}));
  EXPECT_EQ(items[2], (SStateLineItem{"Сигнатура памяти", "Сигнатура памяти: " + kSignature + "."}));
  EXPECT_EQ(items[3], (SStateLineItem{"Флаги статуса", "Флаги статуса: Отказ FLASH; Карта памяти отсутствует."}));
  EXPECT_EQ(MakeStateLineRows(items),
            (StateLineRows{
                "Причина последнего старта: Прогр. сброс, Аппар. сброс.    Последняя сетевая ошибка: 12.",
                "Сигнатура памяти: " + kSignature + ".    Флаги статуса: Отказ FLASH; Карта памяти отсутствует."}));
}

// Every start cause set: the causes give way, the network error stays; the
// signature gives way to the flags; only a row too narrow for the second
// item and the first one's label cuts the second item too.
TEST(StatusLine, RowsThatDoNotFitGiveWayFromTheirFirstItem) {
  const CLocalization localization;
  const StateLineItems items = MakeStateLineItems(localization, State(0x3F, 65535, 0x8002));
  const StateLineRows full = MakeStateLineRows(items);
  const struct {
    int width;
    StateLineRows rows;
  } cases[] = {
      {1000, full},
      // The longer row just fits; the shorter one as well.
      {static_cast<int>(Characters(full[0])), full},
      {80,
       {"Причина последнего старта: Прогр. сброс, Ап\u2026    Последняя сетевая ошибка: 65535.",
        "Сигнатура памяти: 0x00\u2026    Флаги статуса: Отказ FLASH; Карта памяти отсутствует."}},
      // Each first item down to its label and an ellipsis.
      {40,
       {"Причина последнего старта: \u2026    Последн\u2026", "Сигнатура памяти: \u2026    Флаги статуса: О\u2026"}},
      // No room for a second item at all.
      {20, {"Причина последнего \u2026", "Сигнатура памяти: 0\u2026"}},
      {0, {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitStateLineRows(items, c.width, FixedPitch()), c.rows) << c.width;
}

// Whatever the width and the state, each row fits it, and the second item of
// a row stays whole while the row leaves the first item its label.
TEST(StatusLine, FittedRowsNeverExceedTheirWidth) {
  const CLocalization localization;
  const STextMetrics metrics = FixedPitch();
  for (const STarvikState& state : {State(0x3F, 65535, 0x800F), State(0x00, 0, 0), State(0x05, 12, 0x8002)}) {
    const StateLineItems items = MakeStateLineItems(localization, state);
    for (int width = 0; width <= 260; ++width) {
      const StateLineRows rows = FitStateLineRows(items, width, metrics);
      for (int r = 0; r < 2; ++r) {
        const SStateLineItem& first = items[static_cast<std::size_t>(2 * r)];
        const SStateLineItem& second = items[static_cast<std::size_t>(2 * r + 1)];
        const std::string& row = rows[static_cast<std::size_t>(r)];
        EXPECT_LE(metrics.width(row), width) << width << ": " << row;
        const int needed = metrics.width(first.label + ": \u2026" + kStateLineGap + second.text);
        if (width >= needed) {
          EXPECT_TRUE(row.ends_with(kStateLineGap + second.text)) << width << ": " << row;
        }
      }
    }
  }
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

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/devicelink/LiveValueText.h"

using namespace tarvik;

namespace {

SChannelOperationalParameters Entry(std::int32_t state, std::int32_t type, std::uint32_t value,
                                    std::int32_t netError = 0) {
  SChannelOperationalParameters e;
  e.state = state;
  e.value_type = type;
  e.value = value;
  e.net_error = netError;
  return e;
}

}  // namespace

TEST(LiveValueText, ValuesByTypeAndDecimalPosition) {
  const CLocalization localization;
  const struct {
    std::int32_t type;
    std::uint32_t value;
    std::int32_t position;
    const char* text;
  } cases[] = {
      {1, 250, -1, "25"},
      {1, 12345, 0, "12345"},
      // The single-precision product shows the float's rounding.
      {1, 12345, -2, "123.449997"},
      {4, std::bit_cast<std::uint32_t>(2.5f), 0, "2.5"},
      {4, std::bit_cast<std::uint32_t>(-0.125f), 1, "-1.25"},
      {0, 0xFFFF, 0, "-1"},
      {0, 0x12348000, -3, "-32.768002"},  // signed 16-bit from the low half only
      {1, 0xABCD0001, 2, "100"},
      {2, 0xFFFFFFFE, 0, "-2"},
      {3, 0xFFFFFFFE, 0, "4294967296"},  // the float nearest to 2^32 - 2
      {3, 7, 3, "7000"},
      {1, 5, 5, "500000"},
      {1, 5, -5, "0.00005"},
      // Only the low 16 bits of the position count.
      {1, 250, 0x10000 - 1, "25"},
      {1, 250, 0x10000, "250"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LiveValueText(localization, Entry(0, c.type, c.value), true, c.position), c.text)
        << c.type << " " << c.value << " " << c.position;
  }
}

TEST(LiveValueText, States) {
  const CLocalization localization;
  const struct {
    SChannelOperationalParameters entry;
    bool known;
    const char* text;
  } cases[] = {
      {Entry(0, 1, 250), false, "Множитель неизвестен"},
      {Entry(0, 9, 250), true, ""},  // a value type the logger does not have
      {Entry(1, 1, 250), false, "Канал отключен"},
      {Entry(2, 1, 250), true, "Таймаут"},
      {Entry(3, 1, 250), true, "Перегрузка"},
      {Entry(4, 1, 250), true, "Обрыв"},
      {Entry(-1, 1, 250), true, "Значение не определено"},
      {Entry(5, 1, 250, 13), false, "Сетевая ошибка: 13"},
      {Entry(-2, 1, 250), true, ""},
      {SChannelOperationalParameters{}, true, ""},  // not read yet
      {Entry(6, 1, 250), true, ""},
      {Entry(15, 1, 250), true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LiveValueText(localization, c.entry, c.known, -1), c.text) << c.entry.state << " " << c.known;
  }
}

// The stored copy's decimal position scales the value once the channel's
// configuration is known (it was read from the logger or written to it).
TEST(LiveValueText, ChannelsOfTheSettings) {
  const CLocalization localization;
  SAppSettings settings;
  settings.archiving_channels[2].format_float_digits = -1;
  settings.archiving_channels[5].format_float_digits = -2;
  settings.channel_synchronized[5] = true;
  const auto entry = Entry(0, 1, 250);

  EXPECT_FALSE(IsChannelConfigurationKnown(settings, 2));
  EXPECT_EQ(ChannelLiveValueText(localization, settings, 2, entry), "Множитель неизвестен");
  EXPECT_TRUE(IsChannelConfigurationKnown(settings, 5));
  EXPECT_EQ(ChannelLiveValueText(localization, settings, 5, entry), "2.5");
  settings.channel_synchronized[2] = true;
  EXPECT_EQ(ChannelLiveValueText(localization, settings, 2, entry), "25");
  // A state other than 0 needs no configuration.
  EXPECT_EQ(ChannelLiveValueText(localization, settings, 7, Entry(2, 1, 250)), "Таймаут");
  // A channel outside the 64 is never known.
  EXPECT_FALSE(IsChannelConfigurationKnown(settings, 64));
  EXPECT_EQ(ChannelLiveValueText(localization, settings, 64, entry), "Множитель неизвестен");
}

TEST(LiveValueText, GridPlaces) {
  const struct {
    std::size_t channel;
    SLiveGridPlace place;
  } cases[] = {{0, {0, 0, 1}}, {3, {0, 6, 7}}, {4, {1, 0, 1}}, {37, {9, 2, 3}}, {63, {15, 6, 7}}};
  for (const auto& c : cases) EXPECT_EQ(LiveGridPlace(c.channel), c.place) << c.channel;

  // The 64 channels fill the 16 rows, each cell once.
  std::set<std::pair<int, int>> cells;
  for (std::size_t channel = 0; channel < 64; ++channel) {
    const SLiveGridPlace p = LiveGridPlace(channel);
    EXPECT_LT(p.row, kLiveGridRows);
    EXPECT_LT(p.valueColumn, kLiveGridColumns);
    cells.insert({p.row, p.numberColumn});
    cells.insert({p.row, p.valueColumn});
  }
  EXPECT_EQ(cells.size(), 128u);
}

TEST(LiveValuesInterval, TypedTextAndTimerPeriod) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> expected;
  };
  const Case cases[] = {
      {"1000", 1000},  {" 250 ", 250}, {"0", 0},           {"65535", 65535}, {"99999", 65535},
      {"", {}},        {"12a", {}},    {"-5", {}},          {"123456", {}},   {"1 0", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLiveValuesInterval(c.text), c.expected) << c.text;
  // Never below the least interval, whatever the settings hold.
  EXPECT_EQ(LiveValuesTimerPeriod(0), 200);
  EXPECT_EQ(LiveValuesTimerPeriod(199), 200);
  EXPECT_EQ(LiveValuesTimerPeriod(200), 200);
  EXPECT_EQ(LiveValuesTimerPeriod(5000), 5000);
  EXPECT_EQ(LiveValuesIntervalInForce(0), 200);
  EXPECT_EQ(LiveValuesIntervalInForce(65535), 65535);
}

// Setting the interval: one below the least is raised to it, and the field
// is told so (its balloon); a text that is no number changes nothing.
TEST(LiveValuesInterval, SettingClampsToTheLeastInterval) {
  struct Case {
    const char* text;
    SLiveValuesIntervalEntry expected;
  };
  const Case cases[] = {
      {"0", {200, true}},      {"1", {200, true}},      {"199", {200, true}},  {" 50 ", {200, true}},
      {"200", {200, false}},   {"201", {201, false}},   {"1000", {1000, false}}, {"99999", {65535, false}},
      {"", {std::nullopt, false}}, {"-5", {std::nullopt, false}}, {"1 0", {std::nullopt, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(EnterLiveValuesInterval(c.text), c.expected) << c.text;
}

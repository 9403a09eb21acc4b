// The names by which a load tells the operator which values it changed, and
// its message.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/config/LoadedSettingsLimits.h"

using namespace tarvik;

namespace {

// A name is the page or group caption, a colon and the field caption; a few settings, such as the
// connection type, have one caption only. An index of -1 marks a value that belongs to no row.
// Other indexes count from 0 and are shown from 1, so delay with index 63 is named as channel 64.
TEST(LoadedSettingsLimits, FieldsAreNamedAsThePagesNameThem) {
  const struct {
    SLimitedValue value;
    std::string name;
  } cases[] = {
      {{"device_address", -1}, "Параметры сети: Адрес устройства"},
      {{"device_address_arch", -1}, "Настройки RS2 (Tarvik/Приборы): Адрес устройства"},
      {{"polling_interval", -1}, "Общие параметры архивации: Период опроса, мс"},
      {{"stop_bits_count", -1}, "Настройки RS2 (Tarvik/Приборы): Стоп бит"},
      {{"phone_number", -1}, "Модем: Номер телефона"},
      {{"modem_baud_rate", -1}, "Модем: Скорость обмена"},
      {{"connection_type", -1}, "Способ подключения"},
      {{"tcp_address", -1}, "TCP (сервер последовательного порта): Адрес сервера (узел:порт)"},
      {{"digital_signature", -1}, "Цифровая подпись"},
      {{"operational_data_read_interval", -1}, "Результат измерения: Интервал"},
      {{"net_address", 4}, "Канал 5: Адрес"},
      {{"delay", 63}, "Канал 64: Таймаут"},
      {{"in_use", 0}, "Канал 1: Опрос"},
      {{"filter", 1}, "Токовый вход 2: Фильтр"},
      {{"start", 2}, "Архивирование по расписанию: Диапазон 3 с"},
      {{"end", 0}, "Архивирование по расписанию: Диапазон 1 по"},
      {{"period", -1}, "Синхронизация: Периодическая синхронизация, ч"},
  };
  const CLocalization localization;
  for (const auto& c : cases) EXPECT_EQ(LimitedValueName(c.value, localization), c.name) << c.value.element;
}

TEST(LoadedSettingsLimits, MessageListsTheFieldsAndCountsTheRest) {
  const CLocalization localization;
  // Each name takes its own line under the heading, and no newline follows the last one.
  EXPECT_EQ(LimitedValuesMessage({{"device_address", -1}, {"chain", 2}}, localization),
            "Значения, которые не помещаются в свои поля, изменены:\n"
            "Параметры сети: Адрес устройства\n"
            "Канал 3: Группа");
  std::vector<SLimitedValue> many;
  // Of these 64 values the first 20 are listed by name and the other 64 - 20 = 44 are only
  // counted.
  for (int i = 0; i < 64; ++i) many.push_back({"delay", i});
  const std::string text = LimitedValuesMessage(many, localization);
  // The newlines on both sides pin a complete line, so channel 20 is known to be listed in full.
  EXPECT_NE(text.find("\nКанал 20: Таймаут\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Канал 21:"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\nи ещё 44")) << text;

  TempDir dir;
  // Holds just the three texts this message needs. The colon and space between page and field are
  // in none of them, so they come from the code, while the heading brings its own colon.
  dir.Write("English.xml",
            "<l><resource><key>IDS_LOADED_VALUES_CHANGED</key><value>Changed:</value></resource>"
            "<resource><key>IDS_NETWORK_CONFIG_PARAMETERS</key><value>Network</value></resource>"
            "<resource><key>IDS_DEVICE_ADDRESS</key><value>Address</value></resource></l>");
  CLocalization english(dir.path());
  english.SetLanguage("English");
  EXPECT_EQ(LimitedValuesMessage({{"device_address", -1}}, english), "Changed:\nNetwork: Address");
}

}  // namespace

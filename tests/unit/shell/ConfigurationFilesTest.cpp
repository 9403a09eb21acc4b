#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>
#include <regex>
#include <sstream>
#include <tuple>

#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/shell/ConfigurationFiles.h"

using namespace tarvik;

namespace {

// The record as the window holds it while the operator has stopped the link.
SAppSettings StoppedRecord() {
  SAppSettings s;
  s.device_address = 16;
  s.link_started = s.link_started_saved = false;
  s.channel_synchronized[3] = true;
  s.global_parameters_synchronized = true;
  s.schedule_synchronized = true;
  s.net_parameters_synchronized = true;
  s.current_channels_synchronized = true;
  s.last_valid_values = 12;
  return s;
}

// The settings document with the defaults, each `path` (from the root,
// XPath) holding `text` instead, as a file.
struct SFileValue {
  std::string path;
  std::string text;
};
std::string DocumentWith(const std::vector<SFileValue>& values) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(SettingsToXml(SAppSettings{}).c_str()));
  for (const SFileValue& v : values) {
    pugi::xml_node node = doc.select_node(("/config/" + v.path).c_str()).node();
    EXPECT_TRUE(node) << v.path;
    node.text().set(v.text.c_str());
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

std::string TextAt(const pugi::xml_document& doc, const std::string& path) {
  return doc.select_node(("/config/" + path).c_str()).node().text().get();
}

// The element and list item (from 0) a path names.
SLimitedValue ValueAt(const std::string& path) {
  static const std::regex last(R"(([a-z_]+)(\[(\d+)\])?/([a-z_]+)$)");
  std::smatch m;
  if (!std::regex_search(path, m, last)) return {path, -1};
  return {m[4].str(), m[3].matched ? std::stoi(m[3].str()) - 1 : -1};
}

// The strict rule of XML 1.0 for what a document holds: well-formed UTF-8,
// and no character, written or referred to ("&#27;"), outside its Char
// production. Checked on the bytes, without the parser the program uses.
bool HoldsOnlyXmlCharacters(const std::string& bytes, std::string* why) {
  auto isChar = [](std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) {
      *why = "byte " + std::to_string(b) + " at " + std::to_string(i);
      return false;
    }
    std::uint32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        *why = "broken sequence at " + std::to_string(i);
        return false;
      }
      c = (c << 6) | (next & 0x3F);
    }
    const std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < lowest[length] || (c >= 0xD800 && c <= 0xDFFF) || !isChar(c)) {
      *why = "character " + std::to_string(c) + " at " + std::to_string(i);
      return false;
    }
    i += static_cast<std::size_t>(length);
  }
  static const std::regex reference(R"(&#(x[0-9A-Fa-f]+|[0-9]+);)");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), reference); it != std::sregex_iterator(); ++it) {
    const std::string digits = (*it)[1].str();
    const unsigned long c = digits[0] == 'x' ? std::stoul(digits.substr(1), nullptr, 16) : std::stoul(digits);
    if (!isChar(static_cast<std::uint32_t>(c))) {
      *why = "reference " + it->str();
      return false;
    }
  }
  return true;
}

}  // namespace

TEST(ConfigurationFiles, BlockFlagsAreMemoryOnly) {
  SAppSettings settings = StoppedRecord();
  const std::string xml = SettingsToXml(settings);
  EXPECT_EQ(xml, SettingsToXml(SAppSettings{}));
  const auto clone = CloneSettings(settings);
  EXPECT_TRUE(clone->global_parameters_synchronized && clone->schedule_synchronized &&
              clone->net_parameters_synchronized && clone->current_channels_synchronized);
  EXPECT_EQ(clone->last_valid_values, 12);
  // Reading a file leaves them alone.
  EXPECT_TRUE(ReadSettingsXml(settings, xml));
  EXPECT_TRUE(settings.global_parameters_synchronized);
  EXPECT_EQ(settings.last_valid_values, 12);
}

TEST(ConfigurationFiles, SaveWritesWhatThePanelsShowAndLeavesTheRecord) {
  TempDir dir;
  SAppSettings settings = StoppedRecord();
  const std::string before = SettingsToXml(settings);
  const auto file = dir / "site.cfg";
  ASSERT_TRUE(SaveConfigurationFile(settings, file, [&settings] {
    settings.device_address = 33;
    settings.archiving_channels[0].name = "Давление";
  }));

  SAppSettings written;
  ASSERT_TRUE(ReadSettingsFile(written, file));
  EXPECT_EQ(written.device_address, 33);
  EXPECT_EQ(written.archiving_channels[0].name, "Давление");
  EXPECT_EQ(SettingsToXml(settings), before);
  EXPECT_FALSE(settings.link_started);
  EXPECT_FALSE(settings.link_started_saved);
  EXPECT_TRUE(settings.channel_synchronized[3]);
}

TEST(ConfigurationFiles, LoadShowsTheFileThenMarksItChangedOverTheOldRecord) {
  TempDir dir;
  const auto file = dir.Write("site.cfg", "<config><device_address>44</device_address></config>");
  SAppSettings settings = StoppedRecord();
  const std::string before = SettingsToXml(settings);
  int shownAddress = 0;
  int markedAddress = 0;
  std::string order;
  ASSERT_TRUE(LoadConfigurationFile(
      settings, file,
      [&] {
        shownAddress = settings.device_address;
        order += "show ";
      },
      [&] {
        markedAddress = settings.device_address;
        order += "mark";
      }));
  EXPECT_EQ(order, "show mark");
  EXPECT_EQ(shownAddress, 44);   // the panels show the file
  EXPECT_EQ(markedAddress, 16);  // and are compared with what the logger has
  EXPECT_EQ(SettingsToXml(settings), before);
  EXPECT_FALSE(settings.link_started);
  // The loaded blocks no longer match the logger; the channels keep their
  // flags, and so do the blocks a load does not mark.
  EXPECT_FALSE(settings.global_parameters_synchronized);
  EXPECT_FALSE(settings.current_channels_synchronized);
  EXPECT_TRUE(settings.schedule_synchronized);
  EXPECT_TRUE(settings.net_parameters_synchronized);
  EXPECT_TRUE(settings.channel_synchronized[3]);
  EXPECT_EQ(settings.last_valid_values, 12);
}

TEST(ConfigurationFiles, FailuresAreReportedAndChangeNothing) {
  TempDir dir;
  SAppSettings settings = StoppedRecord();
  const std::string before = SettingsToXml(settings);
  bool called = false;
  auto call = [&called] { called = true; };

  for (const auto& bad : {dir / "missing.cfg", dir.Write("broken.cfg", "not <xml")}) {
    EXPECT_FALSE(LoadConfigurationFile(settings, bad, call, call)) << bad;
    EXPECT_FALSE(called);
    EXPECT_EQ(SettingsToXml(settings), before);
  }

  EXPECT_FALSE(SaveConfigurationFile(settings, dir / "no-such-folder" / "x.cfg",
                                     [&settings] { settings.device_address = 77; }));
  EXPECT_EQ(SettingsToXml(settings), before);
}

// A file whose every value is out of its field's range: each comes in as the
// file has it and is shown (and later written) as its field would have
// clamped it when typed. The load names exactly these fields; loading what
// it made changes nothing more.
TEST(ConfigurationFiles, EveryValueOutOfItsFieldsRangeIsClampedAndNamed) {
  struct SRow {
    std::string path;
    std::string in;
    std::string out;
  };
  const std::string longName = "Давление в котле номер двенадцать, нижняя точка";  // 47 characters
  const std::string first31 = "Давление в котле номер двенадца";
  const std::vector<SRow> rows = {
      {"language", "English\x01", "English?"},
      {"com_port", "ttyUSB0\x1b", "ttyUSB0?"},
      {"connection_type", "7", "0"},
      {"port_speed", "12", "3"},
      {"device_address", "70000", "247"},
      {"call_delay", "51", "50"},
      {"phone_number", "5551234\rATS0=1\rAT&W", ""},
      {"modem_delay", "10001", "10000"},
      {"modem_baud_rate", "-1", "3"},
      {"port_speed_arch", "10", "3"},
      {"device_address_arch", "0", "1"},
      {"call_delay_arch", "65546", "50"},  // 10 in 16 bits: the file's number counts
      {"stop_bits_count", "2", "0"},
      {"parity", "3", "0"},
      {"mode", "3", "0"},
      {"polling_interval", "1", "2"},
      {"archive_period", "70000", "65535"},
      {"overflow_behavior", "2", "0"},
      {"clock_correction", "-10001", "-10000"},
      {"master_spy", "65536", "65535"},  // 0 (off) in 16 bits
      {"digital_signature", "2", "1"},
      {"operational_data_read_interval", "70000", "65535"},
      {"modem_repeat_count", "3", "4"},
      {"tcp_address", "logger:99999", ""},
      {"tcp_recent", "a.example:1 bad a.example:1 [::1]:2", "a.example:1 [::1]:2"},
      {"tcp_mode", "5", "0"},
      {"tcp_allowance_ms", "20000", "10000"},
      {"archiving_settings/archiving_channel[1]/archiving_state", "2", "1"},
      {"archiving_settings/archiving_channel[1]/name", "Pump\x1b[0m", "Pump?[0m"},
      {"archiving_settings/archiving_channel[1]/protocol", "7", "0"},
      {"archiving_settings/archiving_channel[1]/net_address", "70000", "247"},
      {"archiving_settings/archiving_channel[1]/delay", "5", "10"},
      {"archiving_settings/archiving_channel[1]/datatype", "13", "0"},
      {"archiving_settings/archiving_channel[1]/format_float_digits", "7", "5"},
      {"archiving_settings/archiving_channel[1]/crash", "2", "0"},
      {"archiving_settings/archiving_channel[1]/bound", "-1", "0"},
      {"archiving_settings/archiving_channel[1]/function", "2", "0"},
      {"archiving_settings/archiving_channel[1]/register_address", "65536", "0"},
      {"archiving_settings/archiving_channel[1]/chain", "33", "32"},
      {"archiving_settings/archiving_channel[1]/address_length", "2", "0"},
      {"archiving_settings/archiving_channel[1]/hash", "-1", "0"},
      {"archiving_settings/archiving_channel[1]/in_use", "5", "1"},
      {"archiving_settings/archiving_channel[1]/index", "40000", "32767"},
      {"archiving_settings/archiving_channel[2]/net_address", "-3", "247"},  // a negative one counts as large
      {"archiving_settings/archiving_channel[2]/format_float_digits", "-9", "0"},  // a float type
      {"archiving_settings/archiving_channel[5]/format_float_digits", "-9", "-5"},
      {"archiving_settings/archiving_channel[2]/index", "-2", "65535"},
      {"archiving_settings/archiving_channel[2]/delay", "4294967306", "65535"},  // 10 in 32 bits
      {"archiving_settings/archiving_channel[64]/name", longName, first31},
      {"current_settings/current_channel[1]/meter_range", "3", "0"},
      {"current_settings/current_channel[1]/filter", "50", "100"},
      {"current_settings/current_channel[1]/min_phisical", "nan", "0.000000"},
      {"current_settings/current_channel[4]/filter", "65636", "65535"},  // 100 in 16 bits
      {"archiving_schedule/ranges/range[2]/start", "24:60:60", "23:59:59"},
      {"archiving_schedule/ranges/range[4]/end", "65560:0:0", "23:0:0"},  // 24 in 16 bits
      {"synchronization/period", "256", "24"},                           // 0 in 8 bits
      {"synchronization/folder", "/data/\x1b", "/data/?"},
      {"synchronization/files", "3", "0"},
  };
  // Channel 2 holds a float type; channels 3 and 4 are Ravlen channels with
  // 11-bit and 8-bit addresses: their numbers take those limits.
  const std::vector<SRow> ravlen = {
      {"archiving_settings/archiving_channel[3]/net_address", "5000", "2039"},
      {"archiving_settings/archiving_channel[4]/net_address", "300", "254"},
  };
  std::vector<SFileValue> file;
  for (const SRow& r : rows) file.push_back({r.path, r.in});
  for (const SRow& r : ravlen) file.push_back({r.path, r.in});
  file.push_back({"archiving_settings/archiving_channel[2]/datatype", "4"});
  file.push_back({"archiving_settings/archiving_channel[3]/protocol", "2"});
  file.push_back({"archiving_settings/archiving_channel[3]/address_length", "1"});
  file.push_back({"archiving_settings/archiving_channel[4]/protocol", "2"});

  TempDir dir;
  const auto path = dir.Write("site.cfg", DocumentWith(file));
  SAppSettings settings;
  std::string shown;
  std::vector<SLimitedValue> limited;
  ASSERT_TRUE(LoadConfigurationFile(
      settings, path, [&] { shown = SettingsToXml(settings); }, [] {}, &limited));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(shown.c_str()));
  std::vector<SLimitedValue> expected;
  for (const std::vector<SRow>* table : {&rows, &ravlen}) {
    for (const SRow& r : *table) {
      EXPECT_EQ(TextAt(doc, r.path), r.out) << r.path << " = " << r.in;
      expected.push_back(ValueAt(r.path));
    }
  }
  auto order = [](const SLimitedValue& a, const SLimitedValue& b) {
    return std::tie(a.element, a.item) < std::tie(b.element, b.item);
  };
  std::sort(expected.begin(), expected.end(), order);
  std::sort(limited.begin(), limited.end(), order);
  EXPECT_EQ(limited, expected);

  // What the load made is within every limit: loading it again keeps it.
  const auto again = LoadSettingsFileWithinLimits(settings, dir.Write("again.cfg", shown));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, std::vector<SLimitedValue>{});
}

// A file whose values fit changes nothing and names nothing.
TEST(ConfigurationFiles, ValuesWithinTheirLimitsAreKept) {
  TempDir dir;
  SAppSettings fitting;
  fitting.device_address = 247;
  fitting.clock_correction = -10000;
  fitting.phone_number = "+7 495-123,45";
  fitting.archiving_channels[5].protocol = 2;
  fitting.archiving_channels[5].address_length = 1;
  fitting.archiving_channels[5].net_address = 2039;
  fitting.archiving_channels[6].datatype = 9;
  fitting.archiving_channels[6].format_float_digits = 0;
  fitting.archiving_channels[7].name = std::string(31, 'x');
  fitting.period = 24;
  SAppSettings settings;
  const auto limited = LoadSettingsFileWithinLimits(settings, dir.Write("fit.cfg", SettingsToXml(fitting)));
  ASSERT_TRUE(limited.has_value());
  EXPECT_EQ(*limited, std::vector<SLimitedValue>{});
  EXPECT_EQ(SettingsToXml(settings), SettingsToXml(fitting));
  EXPECT_FALSE(LoadSettingsFileWithinLimits(settings, dir / "missing.cfg").has_value());
}

// A configuration file with control bytes and broken UTF-8 in its texts
// (ESC written as it is and as "&#27;", a character reference to U+FFFF, a
// byte that is no UTF-8): once loaded, settings.cfg holds only what XML 1.0
// can, parses again, and the names hold "?" where those characters were.
TEST(ConfigurationFiles, ControlBytesInTextsNeverReachSettingsCfg) {
  TempDir dir;
  const auto file = dir.Write("site.cfg",
                              "<config><archiving_settings><archiving_channel><name>Pump\x1b[31m</name>"
                              "</archiving_channel><archiving_channel><name>A&#27;B&#xFFFF;C</name>"
                              "</archiving_channel><archiving_channel><name>x\xff\x01y</name>"
                              "</archiving_channel></archiving_settings>"
                              "<synchronization><folder>/data/&#7;</folder></synchronization></config>");
  SAppSettings settings;
  const auto settingsCfg = dir / "settings.cfg";
  ASSERT_TRUE(LoadConfigurationFile(
      settings, file, [&] { ASSERT_TRUE(WriteSettingsFile(settings, settingsCfg)); }, [] {}));
  const std::string written = TempDir::Read(settingsCfg);
  std::string why;
  EXPECT_TRUE(HoldsOnlyXmlCharacters(written, &why)) << why;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(written.c_str()));
  EXPECT_STREQ(doc.select_node("/config/archiving_settings/archiving_channel[1]/name").node().text().get(),
               "Pump?[31m");
  EXPECT_STREQ(doc.select_node("/config/archiving_settings/archiving_channel[2]/name").node().text().get(), "A?B?C");
  EXPECT_STREQ(doc.select_node("/config/archiving_settings/archiving_channel[3]/name").node().text().get(), "x??y");
  EXPECT_STREQ(doc.select_node("/config/synchronization/folder").node().text().get(), "/data/?");

  // A record that holds such characters itself is written as safely.
  SAppSettings held;
  held.archiving_channels[0].name = std::string("N\0\x1b", 3);
  held.language = "\x08";
  ASSERT_TRUE(WriteSettingsFile(held, settingsCfg));
  EXPECT_TRUE(HoldsOnlyXmlCharacters(TempDir::Read(settingsCfg), &why)) << why;
}

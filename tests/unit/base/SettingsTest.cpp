/*
 * Checks the settings record on its way to an XML document and back: the exact default document,
 * round trips through a file, and how the reader takes odd, oversized or broken input. Many tests
 * compare records through the text SettingsToXml gives, so members that are not stored need checks
 * of their own. A failed read must leave the defaults, and a failed write the previous file. The
 * others cover the file's location, cloning, and equality of channels and of stored settings. Two
 * tests change the process's file-size limit or environment and put it back before they end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/base/XML.h"

using namespace tarvik;

namespace {

std::string Xml(const SAppSettings& s) { return SettingsToXml(s); }

// Parses over a fresh default record, so what the document leaves out shows up as a default. The
// expectation does not stop the test: after a failed parse the record is still returned and the
// checks that follow run on it.
SAppSettings Read(const std::string& xml) {
  SAppSettings s;
  EXPECT_TRUE(ReadSettingsXml(s, xml)) << xml;
  return s;
}

}  // namespace

TEST(Settings, DefaultsAndTheirDocument) {
  const SAppSettings s;
  EXPECT_EQ(s.archiving_channels[0].name, "Канал 1");
  EXPECT_EQ(s.archiving_channels[63].name, "Канал 64");
  const std::string xml = Xml(s);
  // No declaration and no white space; the elements in their fixed order.
  EXPECT_EQ(xml.rfind("<config><language/><com_port>ttyUSB0</com_port><connection_type>1</connection_type>"
                      "<port_speed>3</port_speed><device_address>16</device_address><call_delay>1</call_delay>"
                      "<phone_number/><modem_delay>1000</modem_delay><modem_baud_rate>3</modem_baud_rate>"
                      "<port_speed_arch>3</port_speed_arch><device_address_arch>16</device_address_arch>"
                      "<call_delay_arch>1</call_delay_arch><stop_bits_count>0</stop_bits_count><parity>0</parity>"
                      "<mode>0</mode><polling_interval>1000</polling_interval><archive_period>10</archive_period>"
                      "<overflow_behavior>0</overflow_behavior><clock_correction>0</clock_correction>"
                      "<master_spy>0</master_spy><digital_signature>0</digital_signature>"
                      "<operational_data_read_interval>10000</operational_data_read_interval>"
                      "<modem_repeat_count>4</modem_repeat_count><archiving_settings><archiving_channel>"
                      "<archiving_state>0</archiving_state><name>Канал 1</name><protocol>0</protocol>"
                      "<net_address>16</net_address><delay>1000</delay><datatype>0</datatype>"
                      "<format_float_digits>0</format_float_digits><crash>0</crash><bound>0</bound>"
                      "<function>0</function><register_address>0</register_address><chain>0</chain>"
                      "<address_length>0</address_length><hash>0</hash><in_use>0</in_use><index>65535</index>"
                      "</archiving_channel>",
                      0),
            0u);
  // These limits are written with six decimals, unlike a channel's bound, which is written as a
  // whole number. The element names are matched letter by letter, odd spellings included.
  EXPECT_NE(xml.find("<current_settings><current_channel><meter_range>0</meter_range><filter>100</filter>"
                     "<min_phisical>0.000000</min_phisical><max_phisical>100.000000</max_phisical>"
                     "</current_channel>"),
            std::string::npos);
  // Hours, minutes and seconds are written without leading zeros, so midnight is 0:0:0.
  EXPECT_NE(xml.find("<archiving_schedule><continious>1</continious><ranges><range><enabled>1</enabled>"
                     "<start>0:0:0</start><end>5:0:0</end></range>"),
            std::string::npos);
  const std::string tail =
      "<range><enabled>1</enabled><start>18:0:0</start><end>23:0:0</end></range></ranges>"
      "</archiving_schedule><synchronization><on_start>0</on_start><background>0</background>"
      "<periodical>0</periodical><period>1</period><folder/><files>0</files></synchronization></config>";
  // Stops the test if the document is shorter than the tail: the subtraction below would wrap
  // round to a huge position and substr would throw.
  ASSERT_GE(xml.size(), tail.size());
  EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
}

TEST(Settings, EveryStoredMemberSurvivesAFile) {
  TempDir dir;
  SAppSettings s;
  s.language = "English";
  // Holds markup characters and quotes, so the name survives only if the writer escapes them and
  // the reader turns them back.
  s.com_port = "serial/by-id/usb-FTDI <&> \"x\"";
  s.connection_type = 0;
  s.port_speed = 9;
  s.device_address = 65535;
  s.phone_number = "+7 (495) 123";
  s.tcp_address = "[2001:db8::7]:4001";
  s.tcp_recent = "[2001:db8::7]:4001 logger.example:23";
  s.tcp_mode = 1;
  s.tcp_allowance_ms = 750;
  s.modem_delay = 2500;
  s.clock_correction = -17;
  s.archiving_channels[5].name = "Давление & <котёл>";
  s.archiving_channels[5].format_float_digits = -3;
  s.archiving_channels[5].hash = -559038737;
  // A whole number on purpose: the fraction of a bound is not written, so 12.7 would come back as
  // 12 and the channel comparison at the end would fail.
  s.archiving_channels[5].bound = -7.0f;
  // The two limits have few binary digits after the point, so six decimals hold them exactly and
  // the round trip loses nothing.
  s.current_channels[2].min_phisical = -12.5f;
  s.current_channels[2].max_phisical = 1234.25f;
  s.archiving_schedule.continious = false;
  s.archiving_schedule.ranges[3] = {false, {7, 8, 9}, {10, 11, 12}};
  s.on_start = s.background = s.periodical = true;
  s.period = 255;
  s.folder = "/data/Тарвик";
  s.files = 2;

  const auto path = dir / "settings.cfg";
  ASSERT_TRUE(WriteSettingsFile(s, path));
  SAppSettings back;
  ASSERT_TRUE(ReadSettingsFile(back, path));
  // Comparing the two documents covers the stored members at once; the channel comparison after it
  // also checks the values in memory.
  EXPECT_EQ(Xml(back), Xml(s));
  EXPECT_EQ(back.archiving_channels[5], s.archiving_channels[5]);
}

TEST(Settings, TolerantReader) {
  const SAppSettings defaults;
  {
    // Only a language: nothing else moves; any root name; any case.
    const SAppSettings s = Read("<whatever><Language>Deutsch</Language></whatever>");
    EXPECT_EQ(s.language, "Deutsch");
    SAppSettings expected;
    expected.language = "Deutsch";
    EXPECT_EQ(Xml(s), Xml(expected));
  }
  {
    // Numbers out of range or with stray text do not make the document unreadable: each is taken
    // as far as it goes, and the document as a whole is still accepted.
    const SAppSettings s = Read(
        "<config><archiving_settings><archiving_channel><bound>12.7</bound><net_address>70000</net_address>"
        "<delay>-1</delay><hash>3735928559</hash><name></name></archiving_channel></archiving_settings>"
        "<device_address>-2</device_address><port_speed>  12abc</port_speed><parity>abc</parity>"
        "<call_delay>99999999999999999999999</call_delay></config>");
    EXPECT_FLOAT_EQ(s.archiving_channels[0].bound, 12.7f);
    // The record keeps 12.7 as read; the fraction is dropped, not rounded, when the bound is
    // written.
    EXPECT_EQ(Xml(s).find("<bound>12</bound>") != std::string::npos, true);
    // Not cut to 16 bits, unlike device_address below.
    EXPECT_EQ(s.archiving_channels[0].net_address, 70000);
    EXPECT_EQ(s.archiving_channels[0].delay, -1);
    // The hash is held signed: 3735928559 is stored as 3735928559 - 4294967296 = -559038737, and
    // the cast turns it back for the comparison.
    EXPECT_EQ(static_cast<std::uint32_t>(s.archiving_channels[0].hash), 3735928559u);
    EXPECT_EQ(s.archiving_channels[0].name, "");
    EXPECT_EQ(s.device_address, 65534);  // the low 16 bits
    // Leading blanks are skipped and the number ends at the first character that is no digit, so "
    // 12abc" gives 12.
    EXPECT_EQ(s.port_speed, 12);
    EXPECT_EQ(s.parity, 0);
    EXPECT_EQ(s.call_delay, 0xFFFF);  // saturated, then narrowed
  }
  {
    const SAppSettings s = Read(
        "<config><synchronization><period>300</period><files>x</files><on_start>true</on_start>"
        "<background>1</background></synchronization><archiving_schedule><continious>0</continious><ranges>"
        "<range><start>7:30</start><end>8:15:5</end></range>"
        "<range><end>22:1:2</end></range>"
        "<range><start> 1:2:3</start><end>1:2:x</end></range>"
        "</ranges></archiving_schedule></config>");
    // Only the low 8 bits fit the member: 300 - 256 = 44.
    EXPECT_EQ(s.period, 44);
    EXPECT_EQ(s.files, 0u);
    // The word "true" does not switch a flag on; the "1" given for the background flag does.
    EXPECT_FALSE(s.on_start);
    EXPECT_TRUE(s.background);
    EXPECT_FALSE(s.archiving_schedule.continious);
    const auto& r = s.archiving_schedule.ranges;
    EXPECT_EQ(r[0].start, defaults.archiving_schedule.ranges[0].start);  // two numbers only: unchanged
    EXPECT_EQ(r[0].end, (CArchivingScheduleParameters::STime{8, 15, 5}));
    // This range gives only its end, so its start keeps the default.
    EXPECT_EQ(r[1].start, defaults.archiving_schedule.ranges[1].start);
    EXPECT_EQ(r[1].end, (CArchivingScheduleParameters::STime{22, 1, 2}));
    EXPECT_EQ(r[2].start, (CArchivingScheduleParameters::STime{1, 2, 3}));
    // "1:2:x" yields two numbers of three. The time is left as it was, not half updated to 1:2.
    EXPECT_EQ(r[2].end, defaults.archiving_schedule.ranges[2].end);
    EXPECT_EQ(r[3], defaults.archiving_schedule.ranges[3]);
  }
  {
    std::string channels;
    // The file holds more channels than the 64 checked here. They are placed in document order,
    // the first at index 0 and the 64th at index 63, and the six after that must not shift or
    // overwrite them.
    for (int i = 1; i <= 70; ++i)
      channels += "<archiving_channel><chain>" + std::to_string(i) + "</chain></archiving_channel>";
    const SAppSettings s = Read("<config><archiving_settings>" + channels + "</archiving_settings></config>");
    EXPECT_EQ(s.archiving_channels[0].chain, 1);
    EXPECT_EQ(s.archiving_channels[63].chain, 64);
  }
}

// What a file wrote for each integer stays known, although the record holds
// it cut to its member's width: the pages' limits need the number itself.
TEST(Settings, NumbersAsTheFileWroteThem) {
  SAppSettings s;
  // Filled by the reader alongside the record. Of is then asked with members of that same record
  // and gives the number as the file had it, or the member's present value if the file gave none.
  CSettingsFileNumbers numbers;
  ASSERT_TRUE(ReadSettingsXml(s,
                              "<config><device_address>70000</device_address><call_delay>-2</call_delay>"
                              "<clock_correction>99999999999</clock_correction>"
                              "<archiving_settings><archiving_channel/><archiving_channel><delay>65546</delay>"
                              "</archiving_channel></archiving_settings><archiving_schedule><ranges><range>"
                              "<start>65560:70:1</start></range></ranges></archiving_schedule>"
                              "<synchronization><period>300</period></synchronization></config>",
                              &numbers));
  EXPECT_EQ(s.device_address, 4464);  // the low 16 bits, as before
  EXPECT_EQ(numbers.Of(s.device_address), 70000);
  EXPECT_EQ(numbers.Of(s.call_delay), -2);
  // Needs more than 32 bits, so the numbers are kept in a type wider than that.
  EXPECT_EQ(numbers.Of(s.clock_correction), 99999999999);
  EXPECT_EQ(numbers.Of(s.archiving_channels[1].delay), 65546);
  // 65560 - 65536 = 24: the cut hour gives no hint of how far out of range the file's number was.
  EXPECT_EQ(s.archiving_schedule.ranges[0].start.hour, 24);
  EXPECT_EQ(numbers.Of(s.archiving_schedule.ranges[0].start.hour), 65560);
  EXPECT_EQ(numbers.Of(s.archiving_schedule.ranges[0].start.minute), 70);
  EXPECT_EQ(s.period, 44);
  EXPECT_EQ(numbers.Of(s.period), 300);
  // A member the file did not give is its own value.
  EXPECT_EQ(numbers.Of(s.modem_delay), 1000);
  // The empty first channel element still takes index 0 and leaves the default delay there, which
  // is why the 65546 belongs to index 1.
  EXPECT_EQ(numbers.Of(s.archiving_channels[0].delay), 1000);
}

// Text that XML 1.0 cannot hold: control characters other than tab, line
// feed and carriage return, U+FFFE and U+FFFF, surrogates, and bytes that
// are no UTF-8; each becomes one "?".
TEST(Settings, XmlSafeText) {
  // Well-formed but forbidden characters cost one "?" each, so the three bytes of U+FFFE give one.
  // Bytes that form no valid UTF-8 cost one "?" per byte, so the three bytes of the surrogate give
  // three. The texts are std::string because one of them holds a NUL.
  const struct {
    std::string text;
    std::string safe;
  } cases[] = {
      {"Канал 1", "Канал 1"},
      {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
      {"A\x1b[2JB", "A?[2JB"},
      {std::string("A\0B", 3), "A?B"},
      {"\x01\x08\x0b\x0c\x1f\x7f", "?????\x7f"},
      {"x\xef\xbf\xbe\xef\xbf\xbfy", "x??y"},           // U+FFFE, U+FFFF
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},                   // U+FFFD stays
      {"\xed\xa0\x80", "???"},                             // a surrogate
      {"\xc0\xaf", "??"},                                   // an overlong "/"
      {"\xd0", "?"},                                        // cut short
      {"\xff\xfe" "A", "??A"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},           // beyond U+FFFF
      {"\xf4\x90\x80\x80", "????"},                         // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlSafeText(c.text), c.safe) << c.text;
    // The two functions must agree: a text counts as safe exactly when XmlSafeText leaves it
    // unchanged.
    EXPECT_EQ(IsXmlSafeText(c.text), c.safe == c.text) << c.text;
  }
}

// What is written never holds a character reference XML 1.0 forbids
// ("&#27;") nor a text cut at a NUL.
TEST(Settings, WrittenTextsHoldOnlyXmlCharacters) {
  SAppSettings s;
  // The explicit length, 13, carries the text past the NUL; built from the literal alone, the
  // string would end after its 8 characters "Pump", escape, "[0m".
  s.archiving_channels[2].name = std::string("Pump\x1b[0m\0tail", 13);
  s.folder = "/data/\x01x";
  s.com_port = "tty\x7fS0";
  const std::string xml = Xml(s);
  // Forbidden characters must be replaced before escaping, or they would appear as numeric
  // references.
  EXPECT_EQ(xml.find("&#"), std::string::npos);
  SAppSettings back = Read(xml);
  EXPECT_EQ(back.archiving_channels[2].name, "Pump?[0m?tail");
  EXPECT_EQ(back.folder, "/data/?x");
  EXPECT_EQ(back.com_port, "tty\x7fS0");  // DEL is an XML character
}

TEST(Settings, UnreadableFilesLeaveTheDefaults) {
  TempDir dir;
  const std::string defaults = Xml(SAppSettings());
  std::vector<std::filesystem::path> files = {
      dir / "missing.cfg",
      dir.Write("empty.cfg", ""),
      dir.Write("text.cfg", "language=English\n"),
      dir.Write("binary.cfg", std::string("\0\1\2\xff<config>", 12)),
      dir.Write("cut.cfg", "<config><language>English</language><com_port>tty"),
  };
  const auto huge = dir.Write("huge.cfg", "<config><language>English</language></config>");
  // Growing the file pads it with zero bytes, so it begins with a well-formed document and is one
  // byte over the limit.
  std::filesystem::resize_file(huge, CXML::kMaxFileSize + 1);
  files.push_back(huge);
  std::filesystem::create_directory(dir / "folder.cfg");
  files.push_back(dir / "folder.cfg");

  // A failed read is all or nothing: the cut file has a complete language element before the
  // break, and still the language must not reach the record.
  for (const auto& file : files) {
    SAppSettings s;
    EXPECT_FALSE(ReadSettingsFile(s, file)) << file;
    EXPECT_EQ(Xml(s), defaults) << file;
  }
}

// A settings file is read up to the size limit and treated as unreadable
// beyond it, whatever it holds.
TEST(Settings, SizeLimit) {
  TempDir dir;
  const std::string defaults = Xml(SAppSettings());
  // A well-formed document of exactly `size` bytes: the port name fills it.
  const std::string head = "<config><language>English</language><com_port>";
  const std::string tail = "</com_port></config>";
  // The fixed text takes 46 + 20 = 66 bytes, so a document of 1000 bytes would need a port name of
  // 934 letters.
  const auto portSize = [&](std::uintmax_t size) { return size - head.size() - tail.size(); };
  const std::uintmax_t limit = CXML::kMaxFileSize;
  const struct {
    std::uintmax_t size;
    bool read;
  } cases[] = {{limit - 1, true}, {limit, true}, {limit + 1, false}, {4 * limit, false}};
  for (const auto& c : cases) {
    const auto path = dir.Write("settings.cfg", head + std::string(portSize(c.size), 'p') + tail);
    SAppSettings s;
    EXPECT_EQ(ReadSettingsFile(s, path), c.read) << c.size;
    if (c.read) {
      EXPECT_EQ(s.language, "English") << c.size;
      // Compared inside EXPECT_TRUE so that a failure does not print the whole port name.
      EXPECT_TRUE(s.com_port == std::string(portSize(c.size), 'p')) << c.size;
    } else {
      EXPECT_EQ(Xml(s), defaults) << c.size;
    }
  }
}

// Documents near the limit in the shapes that cost the most: elements nested
// as deep as the size allows, and a great many elements side by side.
TEST(Settings, DeepAndWideDocumentsWithinTheLimit) {
  TempDir dir;
  // com_port holds a text piece at every level of a deep nesting, before and
  // after each inner element; its text is all the pieces in document order.
  std::string nested;
  std::string expected;
  // One level takes 9 bytes: "<b>" and a letter on the way in, "</b>" and a letter on the way out.
  // The 100 bytes held back leave room for the 38 bytes of the enclosing elements.
  const std::size_t depth = (CXML::kMaxFileSize - 100) / 9;
  for (std::size_t i = 0; i < depth; ++i) {
    const char piece = static_cast<char>('a' + i % 26);
    nested += "<b>";
    nested += piece;
    expected += piece;
  }
  // Capital letters follow the closing tags, so a misplaced piece shows. With three levels the
  // text is <b>a<b>b<b>c</b>A</b>B</b>C and the expected value is abcABC.
  for (std::size_t i = 0; i < depth; ++i) {
    const char piece = static_cast<char>('A' + i % 26);
    nested += "</b>";
    nested += piece;
    expected += piece;
  }
  std::string wide;
  // Each empty element takes 4 bytes. The 200 held back cover the enclosing tags, the port name
  // and the ten further elements, 40 bytes, which the cases below put after the piece that
  // matters.
  for (std::size_t i = 0; i < (CXML::kMaxFileSize - 200) / 4; ++i) wide += "<a/>";

  const struct {
    const char* name;
    std::string xml;
    std::string port;
  } cases[] = {
      {"deep", "<config><com_port>" + nested + "</com_port></config>", expected},
      {"wide", "<config>" + wide + "<COM_PORT>ttyUSB3</COM_PORT>" + wide.substr(0, 40) + "</config>", "ttyUSB3"},
      {"wide within", "<config><com_port>" + wide + "tty<a>USB</a>" + wide.substr(0, 40) + "4</com_port></config>",
       "ttyUSB4"},
  };
  for (const auto& c : cases) {
    // Guards the test itself: a document over the limit would be refused for its size and would
    // say nothing about its shape.
    ASSERT_LE(c.xml.size(), CXML::kMaxFileSize) << c.name;
    SAppSettings s;
    ASSERT_TRUE(ReadSettingsFile(s, dir.Write("settings.cfg", c.xml))) << c.name;
    EXPECT_TRUE(s.com_port == c.port) << c.name << ": " << s.com_port.size() << " bytes";
  }
}

TEST(Settings, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  const auto path = dir / "settings.cfg";
  SAppSettings s;
  s.language = "First";
  ASSERT_TRUE(WriteSettingsFile(s, path));
  const std::string before = TempDir::Read(path);

  // A write that runs out of room half way (the file-size limit stands for a
  // full disk) must not touch settings.cfg nor leave a temporary file.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write beyond the limit fails with an error; by default the signal
  // would end the test process.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered, so the process can raise it again without privileges. The
  // document is longer than 512 bytes, so the write fails after it has begun.
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  s.language = "Second";
  const bool written = WriteSettingsFile(s, path);
  // The limit holds for the whole process, so it is lifted before the result is checked and before
  // anything else has to write a file.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(written);
  EXPECT_EQ(TempDir::Read(path), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // The one entry is settings.cfg; a temporary file left behind would make it two.
  EXPECT_EQ(entries, 1);

  // A folder that does not exist and an empty path are reported as a plain false.
  EXPECT_FALSE(WriteSettingsFile(s, dir / "no" / "such" / "folder" / "settings.cfg"));
  EXPECT_FALSE(WriteSettingsFile(s, std::filesystem::path()));
}

TEST(Settings, LocationFollowsXdg) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied now because the setenv and unsetenv calls below may invalidate the pointers getenv
  // returned. The pointers themselves are later tested only for null.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";

  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(GetSettingsFilePath(), std::filesystem::path("/cfg/RAVLEN/Конфигуратор Tarvik/settings.cfg"));
  EXPECT_EQ(GetSettingsFilePath(false), std::filesystem::path("/cfg/RAVLEN/Конфигуратор Tarvik"));
  // The XDG rules accept only absolute paths, so a relative value is ignored and the location
  // falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/op", 1);
  EXPECT_EQ(GetSettingsFilePath(), std::filesystem::path("/home/op/.config/RAVLEN/Конфигуратор Tarvik/settings.cfg"));
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  // With neither variable there is no location. The empty path is one WriteSettingsFile refuses,
  // so nothing lands in the current folder.
  EXPECT_TRUE(GetSettingsFilePath().empty());

  // A variable that was not set before stays unset, as the calls above left it; otherwise tests
  // that run later in this process would see a changed environment.
  if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

TEST(Settings, CloneKeepsAllButTheLinkFlags) {
  SAppSettings s;
  s.language = "English";
  s.application_mode = 1;
  s.link_started = s.link_started_saved = false;
  s.polling_allowed = false;
  s.polling_allowed_saved = false;
  s.channel_synchronized[7] = true;
  s.archiving_channels[3].hash_source = "T1";
  const auto clone = CloneSettings(s);
  // The documents do not show run-time members such as the polling flags and channel_synchronized,
  // so these are checked one by one below.
  EXPECT_EQ(Xml(*clone), Xml(s));
  EXPECT_EQ(clone->application_mode, 1);
  EXPECT_FALSE(clone->polling_allowed);
  EXPECT_FALSE(clone->polling_allowed_saved);
  EXPECT_TRUE(clone->channel_synchronized[7]);
  EXPECT_EQ(clone->archiving_channels[3].hash_source, "T1");
  // Both flags were set to false in the source, so true here means the clone has its own values
  // and did not copy them.
  EXPECT_TRUE(clone->link_started);
  EXPECT_TRUE(clone->link_started_saved);
}

TEST(Settings, ChannelEquality) {
  const CChanelData base;
  using Change = void (*)(CChanelData&);
  // Each row changes one member, so a comparison that forgets that member fails under its name.
  // The new value must differ from the default, as a delay of 1 does from 1000 and an index of 0
  // from 65535.
  const std::vector<std::pair<const char*, Change>> differing = {
      {"in_use", [](CChanelData& c) { c.in_use = 1; }},
      {"hash", [](CChanelData& c) { c.hash = 5; }},
      {"delay", [](CChanelData& c) { c.delay = 1; }},
      {"net_address", [](CChanelData& c) { c.net_address = 1; }},
      {"chain", [](CChanelData& c) { c.chain = 1; }},
      {"decimals", [](CChanelData& c) { c.format_float_digits = 2; }},
      {"function", [](CChanelData& c) { c.function = 4; }},
      {"register", [](CChanelData& c) { c.register_address = 4; }},
      {"address_length", [](CChanelData& c) { c.address_length = 1; }},
      {"state", [](CChanelData& c) { c.archiving_state = 1; }},
      {"datatype", [](CChanelData& c) { c.datatype = 1; }},
      {"protocol", [](CChanelData& c) { c.protocol = 1; }},
      {"crash", [](CChanelData& c) { c.crash = 1; }},
      {"bound", [](CChanelData& c) { c.bound = 0.5f; }},
      {"name case", [](CChanelData& c) { c.name = "A"; }},
      {"index", [](CChanelData& c) { c.index = 0; }},
  };
  for (const auto& [what, change] : differing) {
    CChanelData c = base;
    change(c);
    EXPECT_FALSE(c == base) << what;
  }
  CChanelData same = base;
  same.hash_source = "shown only";
  same.show_hash_source = true;
  // The low 16 bits are 0, the same as the default, so the channels still count as equal.
  same.format_float_digits = 0x10000;  // the high half is not compared
  // Negative zero equals zero as a number although its bits differ, so the bound must be compared
  // by value and not byte by byte.
  same.bound = -0.0f;
  EXPECT_TRUE(same == base);
}

// Two records are the same settings exactly when they store the same file:
// one change of each kind of field tells them apart, a change of what is
// not stored does not.
TEST(Settings, SameStoredSettingsComparesEveryStoredField) {
  using Change = void (*)(SAppSettings&);
  // The bound moves by a whole 3.0 because its fraction is not stored: 0.5 would be written as 0,
  // like the default, and the records would count as the same.
  const std::vector<std::pair<const char*, Change>> stored = {
      {"text", [](SAppSettings& s) { s.com_port = "ttyUSB1"; }},
      {"integer", [](SAppSettings& s) { s.clock_correction = -1; }},
      {"channel integer", [](SAppSettings& s) { s.archiving_channels[63].hash = 1; }},
      {"channel text", [](SAppSettings& s) { s.archiving_channels[0].name = "x"; }},
      {"truncated real", [](SAppSettings& s) { s.archiving_channels[9].bound = 3.0f; }},
      {"fixed real", [](SAppSettings& s) { s.current_channels[3].max_phisical = 0.5f; }},
      {"flag", [](SAppSettings& s) { s.archiving_schedule.ranges[3].enabled = !s.archiving_schedule.ranges[3].enabled; }},
      {"time", [](SAppSettings& s) { s.archiving_schedule.ranges[0].end.second = 59; }},
      {"unsigned", [](SAppSettings& s) { s.files = 2; }},
      {"group flag", [](SAppSettings& s) { s.periodical = !s.periodical; }},
  };
  const SAppSettings base;
  for (const auto& [what, change] : stored) {
    SAppSettings changed;
    change(changed);
    EXPECT_FALSE(SameStoredSettings(base, changed)) << what;
    // What the file cannot tell apart is the same.
    SAppSettings back;
    // Reading the written text back gives a record that may differ in memory but must count as the
    // same stored settings.
    ASSERT_TRUE(ReadSettingsXml(back, SettingsToXml(changed))) << what;
    EXPECT_TRUE(SameStoredSettings(back, changed)) << what;
  }
  // None of these changes reaches the file: the flags are not stored, and a bound of 0 raised by
  // 0.25 is still written as 0.
  SAppSettings running;
  running.link_started = !running.link_started;
  running.polling_allowed = !running.polling_allowed;
  running.channel_synchronized[3] = true;
  running.archiving_channels[1].bound = base.archiving_channels[1].bound + 0.25f;  // written "%d"
  EXPECT_TRUE(SameStoredSettings(base, running));
}

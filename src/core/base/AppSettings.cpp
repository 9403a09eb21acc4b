#include "core/base/AppSettings.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"
#include "core/base/XML.h"

namespace tarvik {

SAppSettings::SAppSettings() {
  // The record is made before any language is active: the built-in word.
  const std::string pattern = CLocalization::BuiltinString(IDS_CHANEL_NAME_PATTERN.number);
  for (std::size_t i = 0; i < archiving_channels.size(); ++i) {
    archiving_channels[i].name = FormatText("%s %d", pattern, static_cast<int>(i + 1));
  }
}

EFileFilter SAppSettings::SynchronizationFilter() const {
  switch (files) {
    case 1:
      return EFileFilter::kCsvOnly;
    case 2:
      return EFileFilter::kZipOnly;
    default:
      return EFileFilter::kAllFiles;
  }
}

std::unique_ptr<SAppSettings> CloneSettings(const SAppSettings& settings) {
  auto clone = std::make_unique<SAppSettings>(settings);
  const SAppSettings defaults;
  clone->link_started = defaults.link_started;
  clone->link_started_saved = defaults.link_started_saved;
  return clone;
}

void RestoreSettings(SAppSettings& settings, const SAppSettings& clone) {
  // Whether the link runs is the window's state, not a setting: a clone
  // taken around a file's save or load must not say "started" while the
  // toolbar shows the link stopped.
  const bool started = settings.link_started;
  const bool startedSaved = settings.link_started_saved;
  settings = clone;
  settings.link_started = started;
  settings.link_started_saved = startedSaved;
}

namespace {

using Node = CXML::Node;

// Integers are written as "%d" of the member's value.
template <typename T>
std::string IntText(T value) {
  return std::to_string(static_cast<std::int64_t>(value));
}

// A real number written "%d": truncated toward zero.
std::string TruncatedText(float value) {
  if (std::isnan(value)) return "0";
  const double t = std::trunc(static_cast<double>(value));
  if (t >= 2147483647.0) return "2147483647";
  if (t <= -2147483648.0) return "-2147483648";
  return std::to_string(static_cast<std::int32_t>(t));
}

std::string TimeText(const CArchivingScheduleParameters::STime& t) {
  return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

const char* FlagText(bool flag) { return flag ? "1" : "0"; }

// Reading helpers: each leaves the member alone when its element is missing.
// The integers also tell `numbers` (when given) what the file wrote.
Node Child(Node parent, std::string_view name) { return CXML::GetChild(parent, name); }

struct SReader {
  CSettingsFileNumbers* numbers = nullptr;

  template <typename T>
  void Int(Node parent, std::string_view name, T& member) const {
    const Node node = Child(parent, name);
    if (!node) return;
    const std::int64_t number = ParseLeadingInteger(CXML::GetText(node));
    if (numbers) numbers->Record(&member, number);
    // Stored into the member's width without range checks.
    member = static_cast<T>(static_cast<std::uint64_t>(number));
  }

  template <typename T>
  void Unsigned(Node parent, std::string_view name, T& member) const {
    const Node node = Child(parent, name);
    if (!node) return;
    const std::uint32_t number = ParseLeadingUnsigned(CXML::GetText(node));
    if (numbers) numbers->Record(&member, number);
    member = static_cast<T>(number);
  }

  static void Real(Node parent, std::string_view name, float& member) {
    const Node node = Child(parent, name);
    if (!node) return;
    const double v = ParseLeadingReal(CXML::GetText(node));
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
      member = v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    } else {
      member = static_cast<float>(v);
    }
  }

  static void Text(Node parent, std::string_view name, std::string& member) {
    const Node node = Child(parent, name);
    if (node) member = CXML::GetText(node);
  }

  static void Flag(Node parent, std::string_view name, bool& member) {
    const Node node = Child(parent, name);
    if (node) member = CXML::GetText(node) == "1";
  }

  // "%u:%u:%u": stored only when all three numbers are there.
  void Time(Node parent, std::string_view name, CArchivingScheduleParameters::STime& member) const {
    const Node node = Child(parent, name);
    if (!node) return;
    const std::string text = CXML::GetText(node);
    std::string_view rest(text);
    std::uint32_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
      if (i > 0) {
        if (rest.empty() || rest.front() != ':') return;
        rest.remove_prefix(1);
      }
      bool digits = false;
      parts[i] = ParseLeadingUnsigned(rest, &digits);
      if (!digits) return;
      // Skip what the number took: white space, a sign and the digits.
      std::size_t k = 0;
      while (k < rest.size() && (rest[k] == ' ' || rest[k] == '\t' || rest[k] == '\n' || rest[k] == '\r')) ++k;
      if (k < rest.size() && (rest[k] == '+' || rest[k] == '-')) ++k;
      while (k < rest.size() && rest[k] >= '0' && rest[k] <= '9') ++k;
      rest.remove_prefix(k);
    }
    member = {static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
              static_cast<std::uint16_t>(parts[2])};
    if (numbers) {
      numbers->Record(&member.hour, parts[0]);
      numbers->Record(&member.minute, parts[1]);
      numbers->Record(&member.second, parts[2]);
    }
  }

  void Channel(Node node, CChanelData& c) const {
    Int(node, "archiving_state", c.archiving_state);
    Text(node, "name", c.name);
    Int(node, "protocol", c.protocol);
    Int(node, "net_address", c.net_address);
    Int(node, "delay", c.delay);
    Int(node, "datatype", c.datatype);
    Int(node, "format_float_digits", c.format_float_digits);
    Int(node, "crash", c.crash);
    Real(node, "bound", c.bound);
    Int(node, "function", c.function);
    Int(node, "register_address", c.register_address);
    Int(node, "chain", c.chain);
    Int(node, "address_length", c.address_length);
    Int(node, "hash", c.hash);
    Int(node, "in_use", c.in_use);
    Int(node, "index", c.index);
  }

  void Current(Node node, CCurrentChannelData& c) const {
    Int(node, "meter_range", c.meter_range);
    Int(node, "filter", c.filter);
    Real(node, "min_phisical", c.min_phisical);
    Real(node, "max_phisical", c.max_phisical);
  }

  bool Document(SAppSettings& s, const CXML& xml) const;
};

// Calls read(node, index) for the first `count` children of `parent` named
// `name`, in one pass over the children.
template <typename Read>
void ReadList(Node parent, std::string_view name, std::size_t count, Read read) {
  std::size_t i = 0;
  for (Node node = Child(parent, name); node && i < count; node = CXML::GetNextSibling(node, name)) read(node, i++);
}

bool SReader::Document(SAppSettings& s, const CXML& xml) const {
  const Node root = xml.Root();
  if (!root) return false;
  Text(root, "language", s.language);
  Text(root, "com_port", s.com_port);
  Int(root, "connection_type", s.connection_type);
  Int(root, "port_speed", s.port_speed);
  Int(root, "device_address", s.device_address);
  Int(root, "call_delay", s.call_delay);
  Text(root, "phone_number", s.phone_number);
  Int(root, "modem_delay", s.modem_delay);
  Int(root, "modem_baud_rate", s.modem_baud_rate);
  Int(root, "port_speed_arch", s.port_speed_arch);
  Int(root, "device_address_arch", s.device_address_arch);
  Int(root, "call_delay_arch", s.call_delay_arch);
  Int(root, "stop_bits_count", s.stop_bits_count);
  Int(root, "parity", s.parity);
  Int(root, "mode", s.mode);
  Int(root, "polling_interval", s.polling_interval);
  Int(root, "archive_period", s.archive_period);
  Int(root, "overflow_behavior", s.overflow_behavior);
  Int(root, "clock_correction", s.clock_correction);
  Int(root, "master_spy", s.master_spy);
  Int(root, "digital_signature", s.digital_signature);
  Int(root, "operational_data_read_interval", s.operational_data_read_interval);
  Int(root, "modem_repeat_count", s.modem_repeat_count);

  // Elements beyond the record's channels and ranges are ignored.
  ReadList(Child(root, "archiving_settings"), "archiving_channel", s.archiving_channels.size(),
           [&](Node node, std::size_t i) { Channel(node, s.archiving_channels[i]); });
  ReadList(Child(root, "current_settings"), "current_channel", s.current_channels.size(),
           [&](Node node, std::size_t i) { Current(node, s.current_channels[i]); });
  if (const Node schedule = Child(root, "archiving_schedule")) {
    Flag(schedule, "continious", s.archiving_schedule.continious);
    ReadList(Child(schedule, "ranges"), "range", s.archiving_schedule.ranges.size(), [&](Node node, std::size_t i) {
      auto& range = s.archiving_schedule.ranges[i];
      Flag(node, "enabled", range.enabled);
      Time(node, "start", range.start);
      Time(node, "end", range.end);
    });
  }
  if (const Node sync = Child(root, "synchronization")) {
    Flag(sync, "on_start", s.on_start);
    Flag(sync, "background", s.background);
    Flag(sync, "periodical", s.periodical);
    Unsigned(sync, "period", s.period);  // keeps the low 8 bits
    Text(sync, "folder", s.folder);
    Unsigned(sync, "files", s.files);
  }
  return true;
}

void BuildDocument(const SAppSettings& s, CXML& xml) {
  const Node root = xml.CreateElement("config");
  auto add = [&xml](Node parent, std::string_view name, std::string_view text) {
    return xml.CreateTextElement(name, text, parent);
  };
  add(root, "language", s.language);
  add(root, "com_port", s.com_port);
  add(root, "connection_type", IntText(s.connection_type));
  add(root, "port_speed", IntText(s.port_speed));
  add(root, "device_address", IntText(s.device_address));
  add(root, "call_delay", IntText(s.call_delay));
  add(root, "phone_number", s.phone_number);
  add(root, "modem_delay", IntText(s.modem_delay));
  add(root, "modem_baud_rate", IntText(s.modem_baud_rate));
  add(root, "port_speed_arch", IntText(s.port_speed_arch));
  add(root, "device_address_arch", IntText(s.device_address_arch));
  add(root, "call_delay_arch", IntText(s.call_delay_arch));
  add(root, "stop_bits_count", IntText(s.stop_bits_count));
  add(root, "parity", IntText(s.parity));
  add(root, "mode", IntText(s.mode));
  add(root, "polling_interval", IntText(s.polling_interval));
  add(root, "archive_period", IntText(s.archive_period));
  add(root, "overflow_behavior", IntText(s.overflow_behavior));
  add(root, "clock_correction", IntText(s.clock_correction));
  add(root, "master_spy", IntText(s.master_spy));
  add(root, "digital_signature", IntText(s.digital_signature));
  add(root, "operational_data_read_interval", IntText(s.operational_data_read_interval));
  add(root, "modem_repeat_count", IntText(s.modem_repeat_count));

  const Node channels = xml.CreateElement("archiving_settings", root);
  for (const CChanelData& c : s.archiving_channels) {
    const Node node = xml.CreateElement("archiving_channel", channels);
    add(node, "archiving_state", IntText(c.archiving_state));
    add(node, "name", c.name);
    add(node, "protocol", IntText(c.protocol));
    add(node, "net_address", IntText(c.net_address));
    add(node, "delay", IntText(c.delay));
    add(node, "datatype", IntText(c.datatype));
    add(node, "format_float_digits", IntText(c.format_float_digits));
    add(node, "crash", IntText(c.crash));
    add(node, "bound", TruncatedText(c.bound));
    add(node, "function", IntText(c.function));
    add(node, "register_address", IntText(c.register_address));
    add(node, "chain", IntText(c.chain));
    add(node, "address_length", IntText(c.address_length));
    add(node, "hash", IntText(c.hash));
    add(node, "in_use", IntText(c.in_use));
    add(node, "index", IntText(c.index));
  }

  const Node inputs = xml.CreateElement("current_settings", root);
  for (const CCurrentChannelData& c : s.current_channels) {
    const Node node = xml.CreateElement("current_channel", inputs);
    add(node, "meter_range", IntText(c.meter_range));
    add(node, "filter", IntText(c.filter));
    add(node, "min_phisical", FormatFixed(c.min_phisical));
    add(node, "max_phisical", FormatFixed(c.max_phisical));
  }

  const Node schedule = xml.CreateElement("archiving_schedule", root);
  add(schedule, "continious", FlagText(s.archiving_schedule.continious));
  const Node ranges = xml.CreateElement("ranges", schedule);
  for (const auto& r : s.archiving_schedule.ranges) {
    const Node node = xml.CreateElement("range", ranges);
    add(node, "enabled", FlagText(r.enabled));
    add(node, "start", TimeText(r.start));
    add(node, "end", TimeText(r.end));
  }

  const Node sync = xml.CreateElement("synchronization", root);
  add(sync, "on_start", FlagText(s.on_start));
  add(sync, "background", FlagText(s.background));
  add(sync, "periodical", FlagText(s.periodical));
  add(sync, "period", std::to_string(s.period));
  add(sync, "folder", s.folder);
  add(sync, "files", std::to_string(s.files));
}

}  // namespace

bool ReadSettingsFile(SAppSettings& settings, const std::filesystem::path& path, CSettingsFileNumbers* numbers) {
  if (path.empty()) return false;
  CXML xml;
  if (!xml.Load(path)) return false;
  return SReader{numbers}.Document(settings, xml);
}

bool ReadSettingsXml(SAppSettings& settings, std::string_view text, CSettingsFileNumbers* numbers) {
  CXML xml;
  if (!xml.LoadString(text)) return false;
  return SReader{numbers}.Document(settings, xml);
}

std::string SettingsToXml(const SAppSettings& settings) {
  CXML xml;
  BuildDocument(settings, xml);
  return xml.ToString();
}

bool WriteSettingsFile(const SAppSettings& settings, const std::filesystem::path& path) {
  if (path.empty()) return false;
  CXML xml;
  BuildDocument(settings, xml);
  return xml.Save(path);
}

std::filesystem::path GetSettingsFilePath(bool withFileName) {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return {};
    base = std::filesystem::path(home) / ".config";
  }
  std::filesystem::path folder = base / "RAVLEN" / "Конфигуратор Tarvik";
  return withFileName ? folder / "settings.cfg" : folder;
}

}  // namespace tarvik

#include "core/base/AppSettings.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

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

// How a real number is written: "%d" of it (truncated toward zero), or
// with six decimals.
enum class ERealText { kTruncated, kFixed };

// The one description of the stored settings: every element of the file, in
// the file's order, with the member it holds and the kind of its text.
// Reading, writing and comparing are each a visitor over it; `S` is
// SAppSettings or const SAppSettings. A visitor has
//   Int(name, member), Unsigned(name, member), Real(name, member, ERealText),
//   Text(name, member), Flag(name, member), Time(name, member),
//   Group(name, describe) for a child element holding more, and
//   List(name, item, array, describe(element)) for a child element holding
//   one element per array entry (extra elements in a file are ignored).
template <typename S, typename V>
void DescribeSettings(S& s, V& v) {
  v.Text("language", s.language);
  v.Text("com_port", s.com_port);
  v.Int("connection_type", s.connection_type);
  v.Int("port_speed", s.port_speed);
  v.Int("device_address", s.device_address);
  v.Int("call_delay", s.call_delay);
  v.Text("phone_number", s.phone_number);
  v.Int("modem_delay", s.modem_delay);
  v.Int("modem_baud_rate", s.modem_baud_rate);
  v.Int("port_speed_arch", s.port_speed_arch);
  v.Int("device_address_arch", s.device_address_arch);
  v.Int("call_delay_arch", s.call_delay_arch);
  v.Int("stop_bits_count", s.stop_bits_count);
  v.Int("parity", s.parity);
  v.Int("mode", s.mode);
  v.Int("polling_interval", s.polling_interval);
  v.Int("archive_period", s.archive_period);
  v.Int("overflow_behavior", s.overflow_behavior);
  v.Int("clock_correction", s.clock_correction);
  v.Int("master_spy", s.master_spy);
  v.Int("digital_signature", s.digital_signature);
  v.Int("operational_data_read_interval", s.operational_data_read_interval);
  v.Int("modem_repeat_count", s.modem_repeat_count);
  v.List("archiving_settings", "archiving_channel", s.archiving_channels, [&v](auto& c) {
    v.Int("archiving_state", c.archiving_state);
    v.Text("name", c.name);
    v.Int("protocol", c.protocol);
    v.Int("net_address", c.net_address);
    v.Int("delay", c.delay);
    v.Int("datatype", c.datatype);
    v.Int("format_float_digits", c.format_float_digits);
    v.Int("crash", c.crash);
    v.Real("bound", c.bound, ERealText::kTruncated);
    v.Int("function", c.function);
    v.Int("register_address", c.register_address);
    v.Int("chain", c.chain);
    v.Int("address_length", c.address_length);
    v.Int("hash", c.hash);
    v.Int("in_use", c.in_use);
    v.Int("index", c.index);
  });
  v.List("current_settings", "current_channel", s.current_channels, [&v](auto& c) {
    v.Int("meter_range", c.meter_range);
    v.Int("filter", c.filter);
    v.Real("min_phisical", c.min_phisical, ERealText::kFixed);
    v.Real("max_phisical", c.max_phisical, ERealText::kFixed);
  });
  // The serial device server of a TCP link; older files have none of these
  // and keep the defaults.
  v.Text("tcp_address", s.tcp_address);
  v.Text("tcp_recent", s.tcp_recent);
  v.Int("tcp_mode", s.tcp_mode);
  v.Int("tcp_allowance_ms", s.tcp_allowance_ms);
  v.Group("archiving_schedule", [&v, &s] {
    v.Flag("continious", s.archiving_schedule.continious);
    v.List("ranges", "range", s.archiving_schedule.ranges, [&v](auto& range) {
      v.Flag("enabled", range.enabled);
      v.Time("start", range.start);
      v.Time("end", range.end);
    });
  });
  v.Group("synchronization", [&v, &s] {
    v.Flag("on_start", s.on_start);
    v.Flag("background", s.background);
    v.Flag("periodical", s.periodical);
    v.Unsigned("period", s.period);  // keeps the low 8 bits
    v.Text("folder", s.folder);
    v.Unsigned("files", s.files);
  });
}

// Reads the elements that are there; each leaves its member alone when its
// element is missing. The integers also tell `numbers` (when given) what
// the file wrote.
class CReader {
 public:
  CReader(Node parent, CSettingsFileNumbers* numbers) : m_parent(parent), m_numbers(numbers) {}

  template <typename T>
  void Int(std::string_view name, T& member) const {
    const Node node = Child(m_parent, name);
    if (!node) return;
    const std::int64_t number = ParseLeadingInteger(CXML::GetText(node));
    if (m_numbers) m_numbers->Record(&member, number);
    // Stored into the member's width without range checks.
    member = static_cast<T>(static_cast<std::uint64_t>(number));
  }

  template <typename T>
  void Unsigned(std::string_view name, T& member) const {
    const Node node = Child(m_parent, name);
    if (!node) return;
    const std::uint32_t number = ParseLeadingUnsigned(CXML::GetText(node));
    if (m_numbers) m_numbers->Record(&member, number);
    member = static_cast<T>(number);
  }

  void Real(std::string_view name, float& member, ERealText) const {
    const Node node = Child(m_parent, name);
    if (!node) return;
    const double v = ParseLeadingReal(CXML::GetText(node));
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
      member = v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    } else {
      member = static_cast<float>(v);
    }
  }

  void Text(std::string_view name, std::string& member) const {
    const Node node = Child(m_parent, name);
    if (node) member = CXML::GetText(node);
  }

  void Flag(std::string_view name, bool& member) const {
    const Node node = Child(m_parent, name);
    if (node) member = CXML::GetText(node) == "1";
  }

  // "%u:%u:%u": stored only when all three numbers are there.
  void Time(std::string_view name, CArchivingScheduleParameters::STime& member) const {
    const Node node = Child(m_parent, name);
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
    if (m_numbers) {
      m_numbers->Record(&member.hour, parts[0]);
      m_numbers->Record(&member.minute, parts[1]);
      m_numbers->Record(&member.second, parts[2]);
    }
  }

  template <typename Describe>
  void Group(std::string_view name, Describe describe) {
    const Node node = Child(m_parent, name);
    if (!node) return;
    const Node outer = std::exchange(m_parent, node);
    describe();
    m_parent = outer;
  }

  // The first elements named `item`, one per entry, in one pass over the
  // children.
  template <typename Array, typename Describe>
  void List(std::string_view name, std::string_view item, Array& entries, Describe describe) {
    const Node list = Child(m_parent, name);
    const Node outer = m_parent;
    std::size_t i = 0;
    for (Node node = Child(list, item); node && i < entries.size(); node = CXML::GetNextSibling(node, item)) {
      m_parent = node;
      describe(entries[i++]);
    }
    m_parent = outer;
  }

 private:
  static Node Child(Node parent, std::string_view name) { return CXML::GetChild(parent, name); }

  Node m_parent;
  CSettingsFileNumbers* m_numbers;
};

bool ReadDocument(SAppSettings& s, const CXML& xml, CSettingsFileNumbers* numbers) {
  const Node root = xml.Root();
  if (!root) return false;
  CReader reader(root, numbers);
  DescribeSettings(s, reader);
  return true;
}

// Writes every element, integers as "%d" of the member's value.
class CWriter {
 public:
  CWriter(CXML& xml, Node parent) : m_xml(xml), m_parent(parent) {}

  template <typename T>
  void Int(std::string_view name, const T& member) {
    Add(name, IntText(member));
  }
  template <typename T>
  void Unsigned(std::string_view name, const T& member) {
    Add(name, std::to_string(member));
  }
  void Real(std::string_view name, float member, ERealText text) {
    Add(name, text == ERealText::kTruncated ? TruncatedText(member) : FormatFixed(member));
  }
  void Text(std::string_view name, const std::string& member) { Add(name, member); }
  void Flag(std::string_view name, bool member) { Add(name, FlagText(member)); }
  void Time(std::string_view name, const CArchivingScheduleParameters::STime& member) {
    Add(name, TimeText(member));
  }

  template <typename Describe>
  void Group(std::string_view name, Describe describe) {
    const Node outer = std::exchange(m_parent, m_xml.CreateElement(name, m_parent));
    describe();
    m_parent = outer;
  }

  template <typename Array, typename Describe>
  void List(std::string_view name, std::string_view item, const Array& entries, Describe describe) {
    const Node list = m_xml.CreateElement(name, m_parent);
    const Node outer = m_parent;
    for (const auto& entry : entries) {
      m_parent = m_xml.CreateElement(item, list);
      describe(entry);
    }
    m_parent = outer;
  }

 private:
  void Add(std::string_view name, std::string_view text) { m_xml.CreateTextElement(name, text, m_parent); }

  CXML& m_xml;
  Node m_parent;
};

void BuildDocument(const SAppSettings& s, CXML& xml) {
  CWriter writer(xml, xml.CreateElement("config"));
  DescribeSettings(s, writer);
}

}  // namespace

bool ReadSettingsFile(SAppSettings& settings, const std::filesystem::path& path, CSettingsFileNumbers* numbers) {
  if (path.empty()) return false;
  CXML xml;
  if (!xml.Load(path)) return false;
  return ReadDocument(settings, xml, numbers);
}

bool ReadSettingsXml(SAppSettings& settings, std::string_view text, CSettingsFileNumbers* numbers) {
  CXML xml;
  if (!xml.LoadString(text)) return false;
  return ReadDocument(settings, xml, numbers);
}

bool SameStoredSettings(const SAppSettings& a, const SAppSettings& b) { return SettingsToXml(a) == SettingsToXml(b); }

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

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/base/ApplicationMode.h"
#include "core/base/ArchivingScheduleParameters.h"
#include "core/base/ChanelData.h"
#include "core/base/Rs2Mode.h"
#include "core/base/ConnectionType.h"
#include "core/base/CurrentChannelData.h"
#include "core/base/FileFilter.h"

namespace tarvik {

inline constexpr std::size_t kArchiveChannelCount = 64;
inline constexpr std::size_t kCurrentChannelCount = 4;

// Everything the configurator remembers between runs. Members are named after
// their elements in settings.cfg and hold the numbers written there; the
// choices among them are read and set through their typed accessors.
struct SAppSettings {
  SAppSettings();

  // connection_type; a number the file holds that names no type is kept as
  // it is, and is a modem link.
  EConnectionType ConnectionType() const { return static_cast<EConnectionType>(connection_type); }
  void SetConnectionType(EConnectionType type) { connection_type = ToInt(type); }
  // No modem in between: RS-232 or a serial device server over TCP.
  bool IsDirectConnection() const {
    return ConnectionType() == EConnectionType::kDirect || ConnectionType() == EConnectionType::kTcp;
  }
  ETcpMode TcpMode() const { return tcp_mode == 1 ? ETcpMode::kRfc2217 : ETcpMode::kRaw; }
  // files, the synchronization's filter; a number that names no choice of
  // the synchronization copies every file.
  EFileFilter SynchronizationFilter() const;
  void SetSynchronizationFilter(EFileFilter filter) { files = static_cast<std::uint32_t>(ToInt(filter)); }
  // application_mode.
  ERs2Mode Rs2Mode() const { return static_cast<ERs2Mode>(mode); }
  EApplicationMode ApplicationMode() const { return static_cast<EApplicationMode>(application_mode); }
  void SetApplicationMode(EApplicationMode mode) { application_mode = ToInt(mode); }
  bool IsConsoleMode() const { return ApplicationMode() == EApplicationMode::kConsole; }

  // Interface
  std::string language;  // empty: built-in texts

  // Configurator link
  std::int32_t connection_type = 1;  // 0 modem, 1 RS-232, 2 TCP
  std::string com_port = "ttyUSB0";
  std::int32_t port_speed = 3;  // speed code
  std::uint16_t device_address = 16;
  std::uint16_t call_delay = 1;  // ms added to the answer timeout
  std::string phone_number;
  std::uint16_t modem_delay = 1000;  // ms
  std::int32_t modem_baud_rate = 3;  // speed code
  std::int32_t modem_repeat_count = 4;
  std::string tcp_address;       // host:port of a serial device server
  std::string tcp_recent;        // the addresses used last, separated by spaces
  std::int32_t tcp_mode = 0;     // ETcpMode
  std::uint16_t tcp_allowance_ms = 300;  // added to the answer timeout on TCP
  std::uint16_t operational_data_read_interval = 10000;

  // Image of the logger's global parameters
  std::int32_t port_speed_arch = 3;
  std::uint16_t device_address_arch = 16;
  std::uint16_t call_delay_arch = 1;
  std::uint16_t stop_bits_count = 0;
  std::int32_t parity = 0;
  std::int32_t mode = 0;
  std::uint16_t polling_interval = 1000;
  std::uint16_t archive_period = 10;
  std::int32_t overflow_behavior = 0;
  std::int32_t clock_correction = 0;
  std::uint16_t master_spy = 0;
  std::uint16_t digital_signature = 0;

  // Channels and schedule
  std::array<CChanelData, kArchiveChannelCount> archiving_channels;
  std::array<CCurrentChannelData, kCurrentChannelCount> current_channels;
  CArchivingScheduleParameters archiving_schedule;

  // Memory-card synchronization
  bool on_start = false;
  bool background = false;
  bool periodical = false;
  std::uint8_t period = 1;  // hours
  std::string folder;
  std::uint32_t files = 0;  // 0 all, 1 CSV only, 2 archived CSV only

  // Kept in memory only, never written.
  std::int32_t application_mode = 0;  // 0 window, 1 console
  bool link_started = true;
  bool link_started_saved = true;
  bool polling_allowed = true;
  bool polling_allowed_saved = true;
  std::array<bool, kArchiveChannelCount> channel_synchronized{};
  // Whether the stored copy of a block matches the logger (it was read from
  // or written to it); clear at start.
  bool global_parameters_synchronized = false;
  bool schedule_synchronized = false;
  bool net_parameters_synchronized = false;
  bool current_channels_synchronized = false;  // one flag for the four inputs
  // The global parameters' count of last correct values (0: errors are
  // registered), held here only.
  std::uint16_t last_valid_values = 0;
};

// A new record with the defaults into which every stored member, the channels'
// in-memory flags, the polling flags and the application mode are copied; the
// link-started flags stay at their defaults.
std::unique_ptr<SAppSettings> CloneSettings(const SAppSettings& settings);
// Puts a clone back: its values are copied into `settings` itself, so every
// reference to the record (the queue's, the synchronization's, the
// window's) keeps working and sees them. The link-started flags stay as they
// are: they tell whether the link runs now. Runs on the thread that changes
// the record.
void RestoreSettings(SAppSettings& settings, const SAppSettings& clone);

// The numbers a settings file gave the record's integer members, as the file
// wrote them: a member holds its number cut to its width (a device address of
// 70000 holds 4464), and whoever checks the values against their fields'
// limits needs the number itself. Kept by the member's address, for the one
// record that was read; the parts of the schedule's times are members too.
class CSettingsFileNumbers {
 public:
  void Record(const void* member, std::int64_t number) { m_numbers[member] = number; }
  // The number the file gave `member`; the member's own value when the file
  // gave it none.
  template <typename T>
  std::int64_t Of(const T& member) const {
    const auto it = m_numbers.find(&member);
    return it != m_numbers.end() ? it->second : static_cast<std::int64_t>(member);
  }

 private:
  std::unordered_map<const void*, std::int64_t> m_numbers;
};

// True when the file existed, parsed as XML and was read; only the members
// whose elements were found change. The values are taken as the file has
// them, without range checks (the configuration pages' limits are applied
// by LoadSettingsFileWithinLimits of the shell, which uses `numbers`).
bool ReadSettingsFile(SAppSettings& settings, const std::filesystem::path& path,
                      CSettingsFileNumbers* numbers = nullptr);
// Writes the whole record (through a temporary file in the same folder). A
// character of a text that XML 1.0 cannot hold is written as "?" (XmlSafeText).
bool WriteSettingsFile(const SAppSettings& settings, const std::filesystem::path& path);
// The document WriteSettingsFile writes.
std::string SettingsToXml(const SAppSettings& settings);
// Whether the two records store the same file (the members that are not
// stored, such as the link's state, are not compared).
bool SameStoredSettings(const SAppSettings& a, const SAppSettings& b);
// Reads a document held in memory, as ReadSettingsFile does a file.
bool ReadSettingsXml(SAppSettings& settings, std::string_view xml, CSettingsFileNumbers* numbers = nullptr);

// $XDG_CONFIG_HOME (or ~/.config) / RAVLEN / Конфигуратор Tarvik [/ settings.cfg];
// empty when neither variable gives an absolute folder.
std::filesystem::path GetSettingsFilePath(bool withFileName = true);

}  // namespace tarvik

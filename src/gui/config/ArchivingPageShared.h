#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/devicelink/DeviceBatch.h"
#include "core/devicelink/DeviceRequest.h"
#include "core/devicelink/TarvikDateTime.h"
#include "gui/devicelink/DeviceCommands.h"

class QWidget;

namespace tarvik {

struct SAppSettings;

// What the blocks of the archiving parameters page share: the settings, the
// logger, and the page's one command at a time. A block starts a command
// only while `running` is clear, sets it for the command's length and clears
// it after.
struct SArchivingPageShared {
  // Whether the program is busy (a command of the window runs).
  using BusyQuery = std::function<bool()>;

  QWidget& page;  // the busy dialogs, file dialogs and message boxes sit on it
  SAppSettings& settings;
  SDeviceCommandContext device;
  BusyQuery busyQuery;
  bool running = false;  // a command of the page runs

  // A command of the page or of the window runs: the clock is then not asked for.
  bool Busy() const { return running || (busyQuery && busyQuery()); }

  // Runs a command at the logger's address behind the busy dialog: the
  // request when it ran and succeeded, else none; `batch` (when given) says
  // whether a command of the window goes on after it.
  std::optional<SDeviceRequest> Run(DeviceCommand command, DeviceInput input, EBatch* batch = nullptr);
};

namespace archiving {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// A picker's date and time as the logger's clock record, and back.
STarvikDateTime FromQt(const QDate& date, const QTime& time);
QDateTime ToQt(const STarvikDateTime& time);

}  // namespace archiving

}  // namespace tarvik

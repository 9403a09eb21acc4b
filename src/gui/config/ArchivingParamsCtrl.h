#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "core/base/Rs2Mode.h"
#include "core/base/ArchivingScheduleParameters.h"
#include "core/config/GlobalParametersRules.h"
#include "core/devicelink/DeviceBatch.h"
#include "core/operations/BackgroundRequest.h"
#include "gui/config/ArchivingPageShared.h"
#include "gui/devicelink/DeviceCommands.h"

namespace tarvik {

class CClockCtrl;
class CGlobalParametersCtrl;
class CScheduleCtrl;
class CSignatureKeyCtrl;
struct SAppSettings;

// The logger's global archiving parameters with its RS2 line, the signature
// key, the logger's clock and the archiving schedule, each a block of its
// own; the page places them and passes the window's calls on. The global
// block and the schedule are each read, written and reset by their own
// buttons and painted pink where they differ from the copy the settings keep.
class CArchivingParamsCtrl : public QWidget {
  Q_OBJECT

 public:
  // Told the RS2 mode chosen every time the global block is written (the
  // window passes it on to the channel table).
  using ModeWritten = std::function<void(ERs2Mode)>;
  // Whether the program is busy (a command of the window runs): the clock is
  // then not asked for.
  using BusyQuery = SArchivingPageShared::BusyQuery;

  CArchivingParamsCtrl(SAppSettings& settings, const SDeviceCommandContext& device, ModeWritten modeWritten,
                       QWidget* parent = nullptr);
  ~CArchivingParamsCtrl() override;

  void SetBusyQuery(BusyQuery busy) { m_shared.busyQuery = std::move(busy); }

  // The global block. The reads and writes say whether a command of the
  // window of which they are a step goes on (DeviceBatch.h).
  EBatch ReadGlobal();
  EBatch WriteGlobal();
  // The global block's defaults, with the default signature key.
  void DefaultsGlobal();
  // The schedule.
  EBatch ReadSchedule();
  EBatch WriteSchedule();
  void DefaultsSchedule();
  // The signature key.
  void GenerateKey();
  void LoadKeyFile();
  void SaveKeyFile();
  EBatch WriteKey();
  // The clock.
  void SynchronizeWithPc();
  void WriteDateTime();

  // Both blocks shown from the settings, and stored into them without the
  // logger (for a configuration file).
  void ReloadFromSettings();
  void StoreIntoSettings();
  // Both blocks pink (what was loaded is not in the logger yet).
  void MarkAllChanged();
  // The logger's address changed: the clock is asked for there.
  void SetDeviceAddress(std::uint8_t address);
  void Relabel();

  // What the controls hold.
  SGlobalBlockFields GlobalFields() const;
  CArchivingScheduleParameters ScheduleShown() const;
  const SBackgroundRequest& ClockRequest() const;

 private:
  SArchivingPageShared m_shared;
  CGlobalParametersCtrl* m_global = nullptr;
  CSignatureKeyCtrl* m_key = nullptr;
  CClockCtrl* m_clock = nullptr;
  CScheduleCtrl* m_schedule = nullptr;
};

}  // namespace tarvik

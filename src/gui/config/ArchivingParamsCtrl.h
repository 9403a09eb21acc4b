#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/base/ArchivingScheduleParameters.h"
#include "core/base/Subscription.h"
#include "core/config/GlobalParametersRules.h"
#include "core/config/ScheduleRules.h"
#include "core/devicelink/DeviceBatch.h"
#include "core/devicelink/TarvikDateTime.h"
#include "core/operations/BackgroundRequest.h"
#include "gui/controls/ColorButton.h"
#include "gui/devicelink/DeviceCommands.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tarvik {

class CColorComboBox;
class CColorDateTimeCtrl;
class CColorEdit;
class CBalloonTip;
struct SAppSettings;

// The logger's global archiving parameters with its RS2 line, the signature
// key, the logger's clock and the archiving schedule. The global block and the
// schedule are each read, written and reset by their own buttons and painted
// pink where they differ from the copy the settings keep.
class CArchivingParamsCtrl : public QWidget {
  Q_OBJECT

 public:
  // Told the RS2 mode chosen every time the global block is written (the
  // window passes it on to the channel table).
  using ModeWritten = std::function<void(std::int32_t)>;
  // Whether the program is busy (a command of the window runs): the clock is
  // then not asked for.
  using BusyQuery = std::function<bool()>;

  CArchivingParamsCtrl(SAppSettings& settings, const SDeviceCommandContext& device, ModeWritten modeWritten,
                       QWidget* parent = nullptr);
  ~CArchivingParamsCtrl() override;

  void SetBusyQuery(BusyQuery busy) { m_busyQuery = std::move(busy); }

  // The global block. The reads and writes say whether a command of the
  // window of which they are a step goes on (DeviceBatch.h).
  EBatch ReadGlobal();
  EBatch WriteGlobal();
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
  const SBackgroundRequest& ClockRequest() const { return m_clockRequest; }

 protected:
  // A field of the global block that lost the focus is coloured again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using CheckBox = CColorButton<QCheckBox>;
  using RadioButton = CColorButton<QRadioButton>;

  struct SRangeControls {
    CheckBox* box = nullptr;
    QLabel* fromLabel = nullptr;
    CColorDateTimeCtrl* start = nullptr;
    QLabel* toLabel = nullptr;
    CColorDateTimeCtrl* end = nullptr;
  };

  void BuildGlobalBlock(QWidget* rs2, QWidget* common);
  QWidget* BuildKeyBlock();
  QWidget* BuildClockBlock();
  QWidget* BuildScheduleBlock();

  void ShowGlobal(const SGlobalBlockFields& fields);
  void PaintGlobal();
  void PaintGlobalField(EGlobalField field, EChangedState state);
  void OnGlobalFocusLost(EGlobalField field);
  void OnGlobalCheckBox(EGlobalCheckBox box, bool ticked);
  void EnableCheckedEdits();

  void ShowSchedule(const CArchivingScheduleParameters& schedule);
  void EnableSchedule();
  void PaintSchedule();

  void EnableClockControls();
  void OnClockTimer();
  void ShowClock(const STarvikDateTime& time);
  void OnKeyEdited(QLineEdit* edit);
  bool KeysConfirmed();

  // The request of a command that ran and succeeded; `batch` (when given)
  // says whether a command of the window goes on after it.
  std::optional<SDeviceRequest> Run(DeviceCommand command, DeviceInput input, EBatch* batch = nullptr);
  bool Busy() const;

  SAppSettings& m_settings;
  SDeviceCommandContext m_device;
  ModeWritten m_modeWritten;
  BusyQuery m_busyQuery;
  bool m_running = false;  // a command of this panel runs

  // The global block, by field (the combo boxes or the edits).
  std::array<QWidget*, kGlobalFieldCount> m_fields{};
  std::array<QLabel*, kGlobalFieldCount> m_labels{};
  CColorComboBox* m_baud = nullptr;
  CColorComboBox* m_stopBits = nullptr;
  CColorComboBox* m_parity = nullptr;
  CColorComboBox* m_mode = nullptr;
  CColorComboBox* m_overflow = nullptr;
  CColorComboBox* m_signature = nullptr;
  CColorEdit* m_address = nullptr;
  CColorEdit* m_delay = nullptr;
  CColorEdit* m_polling = nullptr;
  CColorEdit* m_archivePeriod = nullptr;
  CColorEdit* m_correction = nullptr;
  CColorEdit* m_switchTimeout = nullptr;
  CColorEdit* m_lastValues = nullptr;
  CheckBox* m_switchBox = nullptr;
  CheckBox* m_errorLogBox = nullptr;
  QGroupBox* m_rs2Group = nullptr;
  QGroupBox* m_commonGroup = nullptr;
  QPushButton* m_globalRead = nullptr;
  QPushButton* m_globalWrite = nullptr;
  QPushButton* m_globalDefaults = nullptr;

  // The signature key.
  QGroupBox* m_keyGroup = nullptr;
  QLabel* m_keyLabel = nullptr;
  QLabel* m_confirmLabel = nullptr;
  QLineEdit* m_key = nullptr;
  QLineEdit* m_confirm = nullptr;
  CBalloonTip* m_keyBalloon = nullptr;
  QPushButton* m_keyLoad = nullptr;
  QPushButton* m_keyGenerate = nullptr;
  QPushButton* m_keySave = nullptr;
  QPushButton* m_keyWrite = nullptr;

  // The clock.
  QGroupBox* m_clockGroup = nullptr;
  CColorDateTimeCtrl* m_date = nullptr;
  CColorDateTimeCtrl* m_time = nullptr;
  QCheckBox* m_showClock = nullptr;
  QPushButton* m_synchronize = nullptr;
  QPushButton* m_writeDateTime = nullptr;
  QTimer* m_clockTimer = nullptr;
  SBackgroundRequest m_clockRequest;
  CSubscription m_clockSubscription;

  // The schedule.
  QGroupBox* m_scheduleGroup = nullptr;
  RadioButton* m_continuous = nullptr;
  RadioButton* m_scheduled = nullptr;
  std::array<SRangeControls, kScheduleRangeCount> m_ranges{};
  QPushButton* m_scheduleRead = nullptr;
  QPushButton* m_scheduleWrite = nullptr;
  QPushButton* m_scheduleDefaults = nullptr;
};

}  // namespace tarvik

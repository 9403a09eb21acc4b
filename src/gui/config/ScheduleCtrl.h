#pragma once

#include <QGroupBox>
#include <array>

#include "core/base/ArchivingScheduleParameters.h"
#include "core/config/ScheduleRules.h"
#include "core/devicelink/DeviceBatch.h"
#include "gui/controls/ColorButton.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tarvik {

class CColorDateTimeCtrl;
struct SArchivingPageShared;

// The archiving schedule block of the archiving parameters page: continuous
// or by four daily ranges, read, written and reset by its own buttons, and
// painted pink where it differs from the schedule the settings keep
// (ScheduleRules.h).
class CScheduleCtrl : public QGroupBox {
  Q_OBJECT

 public:
  explicit CScheduleCtrl(SArchivingPageShared& shared, QWidget* parent = nullptr);

  // The read and write say whether a command of the window of which they are
  // a step goes on (DeviceBatch.h).
  EBatch Read();
  EBatch Write();
  void Defaults();

  // The schedule shown from the settings, and stored into them without the logger.
  void ReloadFromSettings();
  void StoreIntoSettings();
  // Every element pink.
  void MarkAllChanged();
  void Relabel();

  // What the controls hold.
  CArchivingScheduleParameters Shown() const;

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

  void Show(const CArchivingScheduleParameters& schedule);
  void Enable();
  void PaintBlock();

  SArchivingPageShared& m_shared;
  RadioButton* m_continuous = nullptr;
  RadioButton* m_scheduled = nullptr;
  std::array<SRangeControls, kScheduleRangeCount> m_ranges{};
  QPushButton* m_read = nullptr;
  QPushButton* m_write = nullptr;
  QPushButton* m_defaults = nullptr;
};

}  // namespace tarvik

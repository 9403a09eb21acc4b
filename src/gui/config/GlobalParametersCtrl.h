#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "core/base/Rs2Mode.h"
#include "core/config/GlobalParametersRules.h"
#include "core/devicelink/DeviceBatch.h"
#include "gui/controls/ColorButton.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tarvik {

class CColorComboBox;
class CColorEdit;
struct SArchivingPageShared;

// The global block of the archiving parameters page: the logger's RS2 line
// and its archiving parameters, read, written and reset by their own
// buttons, and painted pink where they differ from the copy the settings
// keep (GlobalParametersRules.h).
class CGlobalParametersCtrl : public QWidget {
  Q_OBJECT

 public:
  // Told the RS2 mode chosen every time the block is written.
  using ModeWritten = std::function<void(ERs2Mode)>;
  // Called after the defaults are shown (the page puts the default key in).
  using DefaultsShown = std::function<void()>;

  CGlobalParametersCtrl(SArchivingPageShared& shared, ModeWritten modeWritten, DefaultsShown defaultsShown,
                        QWidget* parent = nullptr);

  // The reads and writes say whether a command of the window of which they
  // are a step goes on (DeviceBatch.h).
  EBatch Read();
  EBatch Write();
  void Defaults();

  // The block shown from the settings, and stored into them without the logger.
  void ReloadFromSettings();
  void StoreIntoSettings();
  // Every field pink.
  void MarkAllChanged();
  void Relabel();

  // What the controls hold.
  SGlobalBlockFields Fields() const;

 protected:
  // A field that lost the focus is coloured again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using CheckBox = CColorButton<QCheckBox>;

  void BuildFields(QWidget* rs2, QWidget* common);
  void Show(const SGlobalBlockFields& fields);
  void PaintBlock();
  void PaintField(EGlobalField field, EChangedState state);
  void OnFocusLost(EGlobalField field);
  void OnCheckBox(EGlobalCheckBox box, bool ticked);
  void EnableCheckedEdits();

  SArchivingPageShared& m_shared;
  ModeWritten m_modeWritten;
  DefaultsShown m_defaultsShown;

  // By field (the combo boxes or the edits).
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
  QPushButton* m_read = nullptr;
  QPushButton* m_write = nullptr;
  QPushButton* m_defaults = nullptr;
};

}  // namespace tarvik

#pragma once

#include <QWidget>

#include "core/config/CurrentInputsState.h"
#include "core/devicelink/AdjustmentResult.h"
#include "core/devicelink/DeviceBatch.h"
#include "gui/config/StateTableModel.h"
#include "gui/devicelink/DeviceCommands.h"

class QLabel;
class QPushButton;
class QTimer;

namespace tarvik {

class CListCtrlEx;
struct SAppSettings;

using CCurrentInputsModel = CStateTableModel<CCurrentInputsState, ECurrentColumn>;

// The four current inputs: range, filter and the physical values of the
// range's ends, read and written behind the busy dialog, pink while they
// differ from the logger; and the adjustment of the inputs after a warning.
class CCSPanelTopCtrl : public QWidget {
  Q_OBJECT

 public:
  // How long the adjustment's result stays in view.
  static constexpr int kResultShownMs = 10000;

  CCSPanelTopCtrl(SAppSettings& settings, const SDeviceCommandContext& device, QWidget* parent = nullptr);
  ~CCSPanelTopCtrl() override;

  // Whether a command of which they are a step goes on (DeviceBatch.h).
  EBatch Read();
  EBatch Write();
  void Defaults();
  void Adjust();
  void StoreIntoSettings();
  void ReloadFromSettings();
  void MarkAllChanged();
  void Relabel();

  const CCurrentInputsState& State() const { return m_state; }
  CListCtrlEx* List() const { return m_list; }
  CCurrentInputsModel* Model() const { return m_model; }

 private:
  void BuildColumns();
  // The request of a command that ran and succeeded; `batch` (when given)
  // says whether a command of the window goes on after it.
  std::optional<SDeviceRequest> Run(DeviceCommand command, DeviceInput input, EBatch* batch = nullptr);

  SAppSettings& m_settings;
  SDeviceCommandContext m_device;
  CCurrentInputsState m_state;
  CListCtrlEx* m_list = nullptr;
  CCurrentInputsModel* m_model = nullptr;  // the list's child
  QPushButton* m_read = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_defaults = nullptr;
  QPushButton* m_adjust = nullptr;
  QLabel* m_result = nullptr;
  QTimer* m_resultTimer = nullptr;
  std::optional<SAdjustmentResult> m_adjustment;
  bool m_busy = false;
};

}  // namespace tarvik

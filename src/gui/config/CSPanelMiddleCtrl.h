#pragma once

#include <QWidget>
#include <vector>

#include "core/base/Rs2Mode.h"
#include "core/config/ChannelTableState.h"
#include "core/devicelink/DeviceBatch.h"
#include "gui/config/StateTableModel.h"
#include "gui/devicelink/DeviceCommands.h"

class QAction;
class QMenu;
class QPushButton;

namespace tarvik {

class CListCtrlEx;
class CLocalization;
struct SAppSettings;

using CChannelTableModel = CStateTableModel<CChannelTableState, EChannelColumn>;

// The table of the 64 archive channels: edited in place, compared with what
// the logger holds (pink rows still differ), read and written through the
// channel progress dialog. The list shows CChannelTableState, which decides,
// through CChannelTableModel.
class CCSPanelMiddleCtrl : public QWidget {
  Q_OBJECT

 public:
  CCSPanelMiddleCtrl(SAppSettings& settings, const SDeviceCommandContext& device, QWidget* parent = nullptr);
  ~CCSPanelMiddleCtrl() override;

  // The main window's commands. Those that talk to the logger say whether a
  // command of which they are a step goes on: not after a lost link or a
  // Cancel.
  EBatch WriteAll();
  EBatch WriteChanged();
  EBatch ReadAll();
  EBatch ReadChannels(std::vector<int> channels);
  void Defaults();
  void StoreIntoSettings();
  void ReloadFromSettings();
  void MarkAllChanged();
  void Relabel();
  // The RS2 mode was written: the protocols and fixed cells follow it.
  void OnRs2ModeChanged(ERs2Mode mode);

  const CChannelTableState& State() const { return m_state; }
  CListCtrlEx* List() const { return m_list; }
  CChannelTableModel* Model() const { return m_model; }

 private:
  void BuildColumns();
  EBatch WriteChannels(const std::vector<int>& channels);
  void ShowMenu(const QPoint& position);
  std::uint8_t Address() const;

  SAppSettings& m_settings;
  SDeviceCommandContext m_device;
  CChannelTableState m_state;
  CListCtrlEx* m_list = nullptr;
  CChannelTableModel* m_model = nullptr;  // the list's child
  QPushButton* m_save = nullptr;
  QPushButton* m_read = nullptr;
  QPushButton* m_defaults = nullptr;
  QMenu* m_menu = nullptr;
  QAction* m_menuRead = nullptr;
  QAction* m_menuSave = nullptr;
  QAction* m_menuCopy = nullptr;
  QAction* m_menuPaste = nullptr;
  int m_menuRow = -1;
  bool m_busy = false;
};

}  // namespace tarvik

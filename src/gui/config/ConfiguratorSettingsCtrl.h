#pragma once

#include <QWidget>

#include "core/base/Rs2Mode.h"
#include "gui/devicelink/DeviceCommands.h"

namespace tarvik {

class CCSPanelMiddleCtrl;
struct SAppSettings;

// The page of the first tab: the channel table fills it.
class CConfiguratorSettingsCtrl : public QWidget {
  Q_OBJECT

 public:
  CConfiguratorSettingsCtrl(SAppSettings& settings, const SDeviceCommandContext& device, QWidget* parent = nullptr);

  CCSPanelMiddleCtrl& Channels() const { return *m_channels; }
  // The RS2 mode was written: passed on to the channel table.
  void OnRs2ModeChanged(ERs2Mode mode);

 private:
  CCSPanelMiddleCtrl* m_channels = nullptr;
};

}  // namespace tarvik

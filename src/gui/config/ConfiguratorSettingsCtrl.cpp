/*
 * Wraps the channel table in a page without margins and passes RS2 mode changes on to it; the
 * table is a child widget, so Qt deletes it together with the page.
 */
#include "gui/config/ConfiguratorSettingsCtrl.h"

#include <QVBoxLayout>

#include "gui/config/CSPanelMiddleCtrl.h"

namespace tarvik {

CConfiguratorSettingsCtrl::CConfiguratorSettingsCtrl(SAppSettings& settings, const SDeviceCommandContext& device,
                                                     QWidget* parent)
    : QWidget(parent) {
  m_channels = new CCSPanelMiddleCtrl(settings, device, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_channels);
}

void CConfiguratorSettingsCtrl::OnRs2ModeChanged(ERs2Mode mode) { m_channels->OnRs2ModeChanged(mode); }

}  // namespace tarvik

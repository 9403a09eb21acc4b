#pragma once

#include <QWidget>

#include "core/devicelink/ChannelOperationalParameters.h"
#include "core/operations/BackgroundRequest.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tarvik {

class CBackgroundQueue;
class CColorEdit;
class CLocalization;
struct SAppSettings;

// The live values page: the value or state of all 64 channels in a grid of
// 16 rows, read through the background queue at the interval set below it.
class CResultCtrl : public QWidget {
  Q_OBJECT

 public:
  CResultCtrl(SAppSettings& settings, const CLocalization& localization, CBackgroundQueue& queue,
              QWidget* parent = nullptr);

  // New values arrived (window's thread): the grid shows them.
  void ShowValues(const ChannelOperationalValues& values);
  // The logger's address changed: the next reads go to it.
  void SetDeviceAddress(std::uint16_t address);
  void Relabel();
  // The texts shown again from the last values (a channel's configuration
  // became known or changed).
  void Refresh();

 protected:
  // Enter in the interval field sets the interval.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnTimer();
  void OnSetInterval();

  SAppSettings& m_settings;
  const CLocalization& m_localization;
  CBackgroundQueue& m_queue;
  SBackgroundRequest m_request;
  ChannelOperationalValues m_values{};

  QTableWidget* m_grid = nullptr;
  QLabel* m_intervalLabel = nullptr;
  CColorEdit* m_intervalEdit = nullptr;
  QPushButton* m_setButton = nullptr;
  QTimer* m_timer = nullptr;
};

}  // namespace tarvik

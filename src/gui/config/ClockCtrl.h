#pragma once

#include <QGroupBox>
#include <cstdint>

#include "core/base/Subscription.h"
#include "core/devicelink/TarvikDateTime.h"
#include "core/operations/BackgroundRequest.h"

class QCheckBox;
class QPushButton;
class QTimer;

namespace tarvik {

class CColorDateTimeCtrl;
struct SArchivingPageShared;

// The clock block of the archiving parameters page: the date and time
// pickers, the box that shows the logger's running clock in them (asked for
// in the background every second), and the buttons that set the logger's
// clock (ClockRules.h).
class CClockCtrl : public QGroupBox {
  Q_OBJECT

 public:
  explicit CClockCtrl(SArchivingPageShared& shared, QWidget* parent = nullptr);
  ~CClockCtrl() override;

  void SynchronizeWithPc();
  void WriteDateTime();
  // The logger's address changed: the clock is asked for there.
  void SetDeviceAddress(std::uint8_t address);
  void Relabel();

  const SBackgroundRequest& ClockRequest() const { return m_clockRequest; }

 private:
  void EnableClockControls();
  void OnClockTimer();
  void ShowClock(const STarvikDateTime& time);

  SArchivingPageShared& m_shared;
  CColorDateTimeCtrl* m_date = nullptr;
  CColorDateTimeCtrl* m_time = nullptr;
  QCheckBox* m_showClock = nullptr;
  QPushButton* m_synchronize = nullptr;
  QPushButton* m_writeDateTime = nullptr;
  QTimer* m_clockTimer = nullptr;
  SBackgroundRequest m_clockRequest;
  CSubscription m_clockSubscription;
};

}  // namespace tarvik

#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/ConnectionType.h"
#include "core/base/Subscription.h"
#include "core/config/ConnectionPanelRules.h"
#include "core/devicelink/DeviceBatch.h"
#include "core/devicelink/LinkControlOperation.h"
#include "gui/devicelink/DeviceCommands.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tarvik {

class CBalloonTip;
class CColorComboBox;
class CColorEdit;
class CElidedLabel;
struct SAppSettings;

// The connection panel at the right edge of the main window: how the PC
// reaches the logger (RS-232 or a dial-up modem, the port), the logger's
// network parameters on that line, written and read behind the busy dialog
// and pink until matched with the logger, the modem settings, the baud-rate
// search, the network statistics and the description of the running link.
// Its lower part is left to the memory-card synchronization block.
class CCSPanelRightCtrl : public QWidget {
  Q_OBJECT

 public:
  // What the panel asks of the main window.
  struct SCallbacks {
    // Sets the running link up again (opens the port anew, or configures
    // it) with the polling paused, behind the busy dialog; true when a dial
    // did not connect and the link was stopped. The link's session.
    std::function<bool(ELinkAction action, bool withSpeed)> setUpLink;
    // The stored device address changed through this panel.
    std::function<void(std::uint16_t address)> addressChanged;
    // Stops the running link (the connection's kind changed).
    std::function<void()> stopLink;
  };

  CCSPanelRightCtrl(SAppSettings& settings, const SDeviceCommandContext& device, SCallbacks callbacks,
                    QWidget* parent = nullptr);
  ~CCSPanelRightCtrl() override;

  // Apply: writes the network parameters when they changed and sets the
  // link up again.
  // Both say whether a command of the window of which they are a step goes
  // on (DeviceBatch.h; not either when the link is being stopped).
  EBatch Save();
  // Reads the network parameters from the logger.
  EBatch Load();
  // Shows the default network parameters; nothing is stored or written.
  void Defaults();
  // Looks for the logger at every speed of a direct connection.
  void ScanForDevice();

  // The link was started or stopped: the statistics and the link text are
  // shown only while it runs.
  void OnLinkStarted();
  void OnLinkStopped();
  // The link text; it follows by itself whenever the link is set up again.
  void RefreshLinkText();

  // The configuration-file steps of the main window.
  void StoreIntoSettings();
  void ReloadFromSettings();
  void RefreshColours();
  // After a configuration file was loaded and the record holds the link's
  // settings again: a running link's own fields show what it uses.
  void RefreshAfterLoad();

  // What the main window takes when it starts the link.
  EConnectionType ChosenConnectionType() const;
  std::string PhoneNumber() const;
  // The server address and protocol as the TCP fields show them into the
  // settings (an address that is none is left out and said so); the address
  // joins the recent ones.
  void StoreTcpFields();
  // 0 when the text is not a number.
  int RepeatCount() const;
  // The phone number, the modem delay and the repeat count in the normal
  // colour (the link took them).
  void MarkModemFieldsApplied();

  void Relabel();

  // The place of the synchronization progress block.
  QWidget* SynchronizationArea() const { return m_synchronizationArea; }

 private:
  void Build();
  void ConnectSignals();
  void FillBaudBox();
  void FillPortBox();
  void ShowFields(const SConnectionFields& fields);
  // The link's kind, port and fields as the record has them, with `fields` shown.
  void ShowLink(const SConnectionFields& fields);
  SConnectionFields Fields() const;
  void ApplyConnectionType(bool mayStopLink);
  void Colour(EConnectionField field);
  void PortChosen(const QString& name);
  // While the link runs, it is opened again as the settings now say.
  void ReopenRunningLink();
  void FillTcpBox();
  QRadioButton* RadioOf(EConnectionType type) const;
  // The TCP fields changed: taken into the settings, and a running link
  // connects to the server as they now say.
  void TcpFieldsChosen();
  void ModemDelayTyped();
  void RepeatCountTyped();
  void RefreshStatistics();
  void SetLinkBlocksVisible(bool visible);
  std::optional<SDeviceRequest> Run(DeviceCommand command, std::uint8_t address, DeviceInput input);
  // Sets the link up again; true when the link was stopped (a dial that
  // did not connect).
  bool SetUpLink(ELinkAction action, bool withSpeed);

  SAppSettings& m_settings;
  SDeviceCommandContext m_device;
  SCallbacks m_callbacks;
  // The modem speed code the link was last set up with.
  std::int32_t m_modemSpeedInUse = 0;
  bool m_busy = false;

  QGroupBox* m_typeGroup = nullptr;
  QRadioButton* m_rs232 = nullptr;
  QRadioButton* m_modem = nullptr;
  QRadioButton* m_tcp = nullptr;
  QLabel* m_portLabel = nullptr;
  QComboBox* m_port = nullptr;
  QWidget* m_tcpBox = nullptr;
  QLabel* m_tcpAddressLabel = nullptr;
  QComboBox* m_tcpAddress = nullptr;
  CBalloonTip* m_tcpAddressRefused = nullptr;
  QLabel* m_tcpModeLabel = nullptr;
  QComboBox* m_tcpMode = nullptr;
  QWidget* m_modemBox = nullptr;
  QLabel* m_phoneLabel = nullptr;
  CColorEdit* m_phone = nullptr;
  // Says what the phone field takes when it refused a character.
  CBalloonTip* m_phoneRefused = nullptr;
  QLabel* m_modemDelayLabel = nullptr;
  CColorEdit* m_modemDelay = nullptr;
  QLabel* m_repeatLabel = nullptr;
  CColorEdit* m_repeat = nullptr;
  QGroupBox* m_netGroup = nullptr;
  QLabel* m_baudLabel = nullptr;
  CColorComboBox* m_baud = nullptr;
  QLabel* m_addressLabel = nullptr;
  CColorEdit* m_address = nullptr;
  QLabel* m_delayLabel = nullptr;
  CColorEdit* m_delay = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_load = nullptr;
  QPushButton* m_defaults = nullptr;
  QPushButton* m_scan = nullptr;
  QGroupBox* m_statisticsGroup = nullptr;
  QLabel* m_statistics = nullptr;
  QGroupBox* m_linkGroup = nullptr;
  CElidedLabel* m_linkText = nullptr;
  QWidget* m_synchronizationArea = nullptr;
  QTimer* m_statisticsTimer = nullptr;
  CSubscription m_linkConfigured;
};

}  // namespace tarvik

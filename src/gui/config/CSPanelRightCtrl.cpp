/*
 * Lets the operator choose how the PC reaches the logger and edit the line and modem parameters.
 * The same values exist in the controls, in m_settings and in the logger: Fields() and
 * ShowFields() read and fill the controls, Colour() marks where they differ from the settings, and
 * Save() and Load() talk to the logger. SetUpLink() asks the owner, through a callback, to open or
 * configure the link. Saving, loading, scanning and reopening share m_busy, so that none of them
 * starts inside another.
 */
#include "gui/config/CSPanelRightCtrl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>
#include <utility>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/DpiScale.h"
#include "core/base/Localization.h"
#include "core/config/FieldValidation.h"
#include "core/config/NetParametersSave.h"
#include "core/config/PageColours.h"
#include "core/config/SpeedList.h"
#include "core/devicelink/ComPortList.h"
#include "core/devicelink/DeviceCommandTypes.h"
#include "core/devicelink/LineAddress.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/devicelink/ModemLink.h"
#include "core/devicelink/NetworkStatistics.h"
#include "core/devicelink/ScanForDeviceOperation.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/controls/BalloonTip.h"
#include "gui/controls/ColorComboBox.h"
#include "gui/controls/ColorEdit.h"
#include "gui/controls/ElidedLabel.h"
#include "gui/controls/WindowThread.h"
#include "gui/operations/LongRunDlg.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The port box lists the ports anew each time it drops down, keeping the
// stored port chosen.
class CPortComboBox : public QComboBox {
 public:
  CPortComboBox(std::function<void()> refill, QWidget* parent) : QComboBox(parent), m_refill(std::move(refill)) {}

  // The refill comes first, since the base class shows what the box holds at that moment.
  void showPopup() override {
    m_refill();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> m_refill;
};

// The phone field takes what the modem's dial command takes and nothing
// else: a character typed or pasted that is no dial character (a CR above
// all, which would end the dial and pass the rest to the modem as commands)
// is refused, and the field then says what it takes.
class CDialTextValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // Invalid makes the line edit drop the change, keep its former text and emit inputRejected,
  // where Intermediate would let the character in. The method is const in the base class, which is
  // why the flag is mutable.
  State validate(QString& input, int&) const override {
    if (CModemLink::IsDialText(input.toStdString())) return Acceptable;
    m_refused = true;
    return Invalid;
  }

  // Whether the last refusal of input was this validator's (and not, say,
  // the field's length limit); asking forgets it.
  bool TakeRefusal() const { return std::exchange(m_refused, false); }

 private:
  mutable bool m_refused = false;
};

}  // namespace

CCSPanelRightCtrl::CCSPanelRightCtrl(SAppSettings& settings, const SDeviceCommandContext& device, SCallbacks callbacks,
                                     QWidget* parent)
    : QWidget(parent), m_settings(settings), m_device(device), m_callbacks(std::move(callbacks)) {
  setObjectName("connectionPanel");
  // Kept apart from the setting, which can change while the modem link still runs at the earlier
  // speed; Save() hands both to CNetParametersSave.
  m_modemSpeedInUse = m_settings.modem_baud_rate;
  Build();
  Relabel();
  // The boxes need their entries before the stored values are looked up in them: a code that
  // findData() does not find gives -1, which leaves the box without a choice.
  FillBaudBox();
  FillPortBox();
  FillTcpBox();
  ShowFields(ConnectionFieldsFromSettings(m_settings));
  RadioOf(m_settings.ConnectionType())->setChecked(true);
  ApplyConnectionType(false);
  // Connected only now, so that filling the controls above does not run the handlers as if the
  // operator had typed. For the same reason the layout and the colours are set by direct calls.
  ConnectSignals();
  RefreshColours();
  SetLinkBlocksVisible(false);
  // Ticks every 1000 milliseconds from here on, also while the statistics are hidden.
  m_statisticsTimer->start(1000);
  // Told on the thread that set the link up: only a queued call reaches the
  // widgets.
  m_linkConfigured = m_device.link.LinkConfigured().Subscribe(OnWindowThread(this, [this] {
    // The queued call can arrive after the link was stopped; the description is then left alone.
    if (m_settings.link_started) RefreshLinkText();
  }));
}

CCSPanelRightCtrl::~CCSPanelRightCtrl() = default;

// Creates and places the widgets without their texts or values: Relabel() brings the texts, the
// Fill methods and ShowFields() the values.
void CCSPanelRightCtrl::Build() {
  // Has to be set before Relabel() runs, which wraps the TCP choice to this width when the panel
  // has not been laid out yet.
  setFixedWidth(ScaleForDpi(220, logicalDpiX()));
  const CLocalization& localization = m_device.localization;
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
  };
  // Gives a field its two limits: the length limit stops further typing, while the validation
  // judges the text that was typed.
  auto edit = [this, &localization](const char* name, EConnectionField field, const SFieldValidation& validation) {
    auto* e = new CColorEdit(this);
    e->setObjectName(name);
    e->SetValidation(validation, localization);
    e->setMaxLength(ConnectionFieldLimits(field).inputLimit);
    return e;
  };
  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    return b;
  };
  auto group = [this](const char* name) {
    auto* g = new QGroupBox(this);
    g->setObjectName(name);
    return g;
  };
  const int fieldWidth = ScaleForDpi(64, logicalDpiX());

  // How the PC reaches the logger, and through which port.
  m_typeGroup = group("connectionTypeGroup");
  // All three radios have the group box as parent, which is what lets Qt keep only one of them
  // checked, although they stand in different layouts.
  m_rs232 = new QRadioButton(m_typeGroup);
  m_rs232->setObjectName("rs232Radio");
  m_modem = new QRadioButton(m_typeGroup);
  m_modem->setObjectName("modemRadio");
  m_tcp = new QRadioButton(m_typeGroup);
  m_tcp->setObjectName("tcpRadio");
  m_portLabel = label("comPortLabel");
  // The callback uses m_port, which is set by the time the list can drop down.
  m_port = new CPortComboBox([this] { FillPortBox(); }, this);
  m_port->setObjectName("comPortCombo");
  m_port->setEditable(true);
  // Return in the field adds no entry to the list; the typed text is taken by PortChosen()
  // instead.
  m_port->setInsertPolicy(QComboBox::NoInsert);
  // Together with the minimum length this keeps a long port path from setting the width of the
  // box, which has to fit the panel's fixed width.
  m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_port->setMinimumContentsLength(8);
  auto* radios = new QHBoxLayout;
  radios->addWidget(m_rs232);
  radios->addWidget(m_modem);
  radios->addStretch(1);
  // The server's address (recent ones in its list) and how it carries the line.
  m_tcpBox = new QWidget(m_typeGroup);
  m_tcpBox->setObjectName("tcpFields");
  m_tcpAddressLabel = label("tcpAddressLabel");
  m_tcpAddress = new QComboBox(m_tcpBox);
  m_tcpAddress->setObjectName("tcpAddressCombo");
  m_tcpAddress->setEditable(true);
  m_tcpAddress->setInsertPolicy(QComboBox::NoInsert);
  m_tcpAddress->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_tcpAddress->setMinimumContentsLength(8);
  m_tcpAddressRefused = new CBalloonTip(m_tcpAddress->lineEdit());
  m_tcpAddressRefused->setObjectName("tcpAddressRefusedBalloon");
  m_tcpModeLabel = label("tcpModeLabel");
  m_tcpMode = new QComboBox(m_tcpBox);
  m_tcpMode->setObjectName("tcpModeCombo");
  auto* tcpLayout = new QVBoxLayout(m_tcpBox);
  tcpLayout->setContentsMargins(0, 0, 0, 0);
  tcpLayout->addWidget(m_tcpAddressLabel);
  tcpLayout->addWidget(m_tcpAddress);
  tcpLayout->addWidget(m_tcpModeLabel);
  tcpLayout->addWidget(m_tcpMode);
  // The helper makes its labels children of the panel. They have to belong to this box, or hiding
  // it in ApplyConnectionType() would leave them on screen.
  m_tcpAddressLabel->setParent(m_tcpBox);
  m_tcpModeLabel->setParent(m_tcpBox);
  auto* typeLayout = new QVBoxLayout(m_typeGroup);
  typeLayout->addLayout(radios);
  typeLayout->addWidget(m_tcp);
  typeLayout->addWidget(m_portLabel);
  typeLayout->addWidget(m_port);
  typeLayout->addWidget(m_tcpBox);
  m_portLabel->setParent(m_typeGroup);
  m_port->setParent(m_typeGroup);

  // The modem fields, in a box of their own: hidden, they leave no gap.
  m_modemBox = new QWidget(this);
  m_modemBox->setObjectName("modemFields");
  m_phoneLabel = label("phoneNumberLabel");
  m_phone = edit("phoneNumberEdit", EConnectionField::kPhone, PhoneNumberField());
  // ConnectSignals() casts the field's validator back to this class without a check, so another
  // kind of validator here needs a change there.
  m_phone->setValidator(new CDialTextValidator(m_phone));
  m_phoneRefused = new CBalloonTip(m_phone);
  m_phoneRefused->setObjectName("phoneRefusedBalloon");
  m_modemDelayLabel = label("modemDelayLabel");
  m_modemDelay = edit("modemDelayEdit", EConnectionField::kModemDelay, ModemDelayField());
  m_repeatLabel = label("modemRepeatCountLabel");
  m_repeat = edit("modemRepeatCountEdit", EConnectionField::kRepeatCount, ModemRepeatCountField());
  m_modemDelay->setFixedWidth(fieldWidth);
  m_repeat->setFixedWidth(fieldWidth);
  auto* modemLayout = new QGridLayout(m_modemBox);
  // Inset as the fields of the groups around it.
  const int inset = ScaleForDpi(12, logicalDpiX());
  modemLayout->setContentsMargins(inset, 0, inset, 0);
  modemLayout->addWidget(m_phoneLabel, 0, 0, 1, 2);
  modemLayout->addWidget(m_phone, 1, 0, 1, 2);
  modemLayout->addWidget(m_modemDelayLabel, 2, 0);
  modemLayout->addWidget(m_modemDelay, 2, 1);
  modemLayout->addWidget(m_repeatLabel, 3, 0);
  modemLayout->addWidget(m_repeat, 3, 1);
  modemLayout->setColumnStretch(0, 1);
  for (QWidget* w : {static_cast<QWidget*>(m_phoneLabel), static_cast<QWidget*>(m_phone),
                     static_cast<QWidget*>(m_modemDelayLabel), static_cast<QWidget*>(m_modemDelay),
                     static_cast<QWidget*>(m_repeatLabel), static_cast<QWidget*>(m_repeat)})
    w->setParent(m_modemBox);

  // The logger's network parameters on the line.
  m_netGroup = group("networkParametersGroup");
  m_baudLabel = label("baudLabel");
  m_baud = new CColorComboBox(m_netGroup);
  m_baud->setObjectName("baudCombo");
  m_baud->setFixedWidth(ScaleForDpi(80, logicalDpiX()));
  m_addressLabel = label("addressLabel");
  m_address = edit("addressEdit", EConnectionField::kAddress, DeviceAddressField());
  m_delayLabel = label("delayLabel");
  m_delay = edit("delayEdit", EConnectionField::kDelay, ResponseDelayField());
  m_address->setFixedWidth(fieldWidth);
  m_delay->setFixedWidth(fieldWidth);
  auto* netLayout = new QGridLayout(m_netGroup);
  netLayout->addWidget(m_baudLabel, 0, 0);
  netLayout->addWidget(m_baud, 0, 1, Qt::AlignRight);
  netLayout->addWidget(m_addressLabel, 1, 0);
  netLayout->addWidget(m_address, 1, 1, Qt::AlignRight);
  netLayout->addWidget(m_delayLabel, 2, 0);
  netLayout->addWidget(m_delay, 2, 1, Qt::AlignRight);
  netLayout->setColumnStretch(0, 1);
  for (QWidget* w : {static_cast<QWidget*>(m_baudLabel), static_cast<QWidget*>(m_addressLabel),
                     static_cast<QWidget*>(m_address), static_cast<QWidget*>(m_delayLabel),
                     static_cast<QWidget*>(m_delay)})
    w->setParent(m_netGroup);

  m_save = button("netSaveButton");
  m_load = button("netLoadButton");
  m_defaults = button("netDefaultsButton");
  m_scan = button("scanForDeviceButton");
  auto* applyRow = new QHBoxLayout;
  applyRow->addWidget(m_save);
  applyRow->addWidget(m_load);

  m_statisticsGroup = group("networkStatisticsGroup");
  m_statistics = label("networkStatisticsText");
  m_statistics->setParent(m_statisticsGroup);
  (new QVBoxLayout(m_statisticsGroup))->addWidget(m_statistics);
  m_linkGroup = group("linkParametersGroup");
  // The port path is cut in its middle, which keeps the adapter's serial
  // number and interface at its end in view.
  m_linkText = new CElidedLabel(Qt::ElideMiddle, m_linkGroup);
  m_linkText->setObjectName("linkParametersText");
  (new QVBoxLayout(m_linkGroup))->addWidget(m_linkText);

  m_synchronizationArea = new QWidget(this);
  m_synchronizationArea->setObjectName("synchronizationArea");

  m_statisticsTimer = new QTimer(this);
  m_statisticsTimer->setObjectName("networkStatisticsTimer");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_typeGroup);
  layout->addWidget(m_modemBox);
  layout->addWidget(m_netGroup);
  layout->addLayout(applyRow);
  layout->addWidget(m_defaults);
  layout->addWidget(m_scan);
  layout->addWidget(m_statisticsGroup);
  layout->addWidget(m_linkGroup);
  // Takes up the spare height, which keeps the synchronization area at the bottom edge when the
  // boxes above are hidden.
  layout->addStretch(1);
  layout->addWidget(m_synchronizationArea);
}

void CCSPanelRightCtrl::ConnectSignals() {
  // A new choice toggles two radios, one off and one on. Acting only on the one switched on runs
  // ApplyConnectionType() once per change.
  connect(m_rs232, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ApplyConnectionType(true);
  });
  connect(m_modem, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ApplyConnectionType(true);
  });
  connect(m_tcp, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ApplyConnectionType(true);
  });
  // A choice from the list arrives as activated, typed text as editingFinished on Return or on
  // leaving the field. One change can bring both; TcpFieldsChosen() and PortChosen() compare with
  // the settings, so the second has no effect.
  connect(m_tcpAddress, &QComboBox::activated, this, [this] { TcpFieldsChosen(); });
  connect(m_tcpAddress->lineEdit(), &QLineEdit::editingFinished, this, [this] { TcpFieldsChosen(); });
  connect(m_tcpMode, &QComboBox::activated, this, [this] { TcpFieldsChosen(); });
  connect(m_port, &QComboBox::activated, this, [this](int index) { PortChosen(m_port->itemText(index)); });
  connect(m_port->lineEdit(), &QLineEdit::editingFinished, this, [this] { PortChosen(m_port->currentText()); });
  // The speed is coloured on any change of the box. Address and delay wait until editing is
  // finished, while the phone number follows each keystroke.
  connect(m_baud, &QComboBox::currentIndexChanged, this, [this] { Colour(EConnectionField::kBaud); });
  connect(m_address, &QLineEdit::editingFinished, this, [this] { Colour(EConnectionField::kAddress); });
  connect(m_delay, &QLineEdit::editingFinished, this, [this] { Colour(EConnectionField::kDelay); });
  connect(m_phone, &QLineEdit::textChanged, this, [this] { Colour(EConnectionField::kPhone); });
  connect(m_phone, &QLineEdit::inputRejected, this, [this] {
    const auto* validator = static_cast<const CDialTextValidator*>(m_phone->validator());
    if (!validator->TakeRefusal()) return;
    const SFieldMessage message = PhoneCharacterRefusedMessage(m_device.localization);
    m_phoneRefused->ShowMessage(Q(message.title), Q(message.text));
  });
  connect(m_modemDelay, &QLineEdit::textChanged, this, &CCSPanelRightCtrl::ModemDelayTyped);
  connect(m_repeat, &QLineEdit::textChanged, this, &CCSPanelRightCtrl::RepeatCountTyped);
  connect(m_save, &QPushButton::clicked, this, &CCSPanelRightCtrl::Save);
  connect(m_load, &QPushButton::clicked, this, &CCSPanelRightCtrl::Load);
  connect(m_defaults, &QPushButton::clicked, this, &CCSPanelRightCtrl::Defaults);
  connect(m_scan, &QPushButton::clicked, this, &CCSPanelRightCtrl::ScanForDevice);
  connect(m_statisticsTimer, &QTimer::timeout, this, &CCSPanelRightCtrl::RefreshStatistics);
}

void CCSPanelRightCtrl::Relabel() {
  const CLocalization& localization = m_device.localization;
  auto text = [&localization](SStringId id) { return Q(localization.GetString(id)); };
  m_typeGroup->setTitle(text(IDS_CONNECTION_TYPE));
  m_rs232->setText(text(IDS_SRS_232));
  m_modem->setText(text(IDS_MODEM));
  {
    // The panel is narrow: a choice too long for one line is wrapped at its
    // spaces into the lines that fit beside the radio's mark.
    const QString whole = text(IDS_TCP_CONNECTION);
    // Taken from the panel's fixed width and not from the radio's own, which is not yet settled
    // when the constructor calls this.
    const int room = width() - ScaleForDpi(62, logicalDpiX());
    const QFontMetrics metrics = m_tcp->fontMetrics();
    QString choice;
    QString line;
    // If "aaa bbb" fits and "aaa bbb ccc" does not, the result is "aaa bbb" and "ccc" on two
    // lines. A break is made only when the line already holds a word, so a single word wider than
    // the room stays whole and no empty line arises.
    for (const QString& word : whole.split(QLatin1Char(' '))) {
      const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
        choice += line + QLatin1Char('\n');
        line = word;
      } else {
        line = longer;
      }
    }
    // The loop adds a line only when the next word overflows it, so the last one is still waiting
    // here.
    choice += line;
    m_tcp->setText(choice);
  }
  m_portLabel->setText(text(IDS_COM_PORT));
  m_tcpAddressLabel->setText(text(IDS_TCP_ADDRESS));
  m_tcpModeLabel->setText(text(IDS_TCP_MODE));
  {
    const QSignalBlocker block(m_tcpMode);
    m_tcpMode->clear();
    m_tcpMode->addItem(text(IDS_TCP_MODE_RAW), ToInt(ETcpMode::kRaw));
    m_tcpMode->addItem(text(IDS_TCP_MODE_RFC2217), ToInt(ETcpMode::kRfc2217));
    // Clearing the box lost the choice. It is found again by the mode stored as each entry's data,
    // which does not depend on the language, and it comes from the settings.
    m_tcpMode->setCurrentIndex(m_tcpMode->findData(ToInt(m_settings.TcpMode())));
  }
  m_phoneLabel->setText(text(IDS_PHONE_NUMBER));
  m_modemDelayLabel->setText(text(IDS_MODEM_DELAY));
  m_repeatLabel->setText(text(IDS_MODEM_REPEAT_COUNT));
  m_netGroup->setTitle(text(IDS_NETWORK_CONFIG_PARAMETERS));
  m_baudLabel->setText(text(IDS_EXCHANGE_SPEED));
  m_addressLabel->setText(text(IDS_DEVICE_ADDRESS));
  m_delayLabel->setText(text(IDS_DATA_TRANSFER_DELAY));
  m_save->setText(text(IDS_SAVE));
  m_load->setText(text(IDS_LOAD));
  m_defaults->setText(text(IDS_BY_DEFAULT));
  m_scan->setText(text(IDS_SCAN_FOR_DEVICE));
  m_statisticsGroup->setTitle(text(IDS_NET_STATISTICS));
  m_linkGroup->setTitle(text(IDS_COMMUNICATION_PARAMETERS));
  m_linkText->SetCopyText(text(IDS_COPY));
  // These two texts are put together from localized parts, so a change of language has to build
  // them again.
  RefreshStatistics();
  if (m_settings.link_started) RefreshLinkText();
}

void CCSPanelRightCtrl::FillBaudBox() {
  const QSignalBlocker block(m_baud);
  m_baud->clear();
  // Each entry carries its speed code as data. The other methods choose and read the speed by that
  // code, so the order of the list does not matter to them.
  for (const SListEntry& entry : SpeedListEntries()) m_baud->addItem(Q(entry.text), entry.code);
}

// Lists the ports present now and puts the stored port back into the field, whether it is among
// them or not. Text typed but not yet taken by PortChosen() is replaced.
void CCSPanelRightCtrl::FillPortBox() {
  const QSignalBlocker block(m_port);
  m_port->clear();
  for (const std::string& name : EnumerateComPorts()) m_port->addItem(Q(name));
  const QString stored = Q(m_settings.com_port);
  const int index = m_port->findText(stored);
  if (index >= 0)
    m_port->setCurrentIndex(index);
  else
    m_port->setEditText(stored);  // a path typed by the operator
}

// Fills the controls without running the handlers of typed input, so it does not recolour
// anything: the caller has to refresh the colours afterwards. Address and delay need no blocker,
// because their handlers listen to editingFinished, which setText() does not emit.
void CCSPanelRightCtrl::ShowFields(const SConnectionFields& fields) {
  {
    const QSignalBlocker block(m_baud);
    m_baud->setCurrentIndex(m_baud->findData(fields.baud_code));
  }
  m_address->setText(Q(fields.address));
  m_delay->setText(Q(fields.delay));
  // These fields react to textChanged. Unblocked, showing a modem delay or a repeat count would
  // run the typed-input handlers and could hand the value to the link as a pending change.
  const QSignalBlocker phone(m_phone);
  const QSignalBlocker delay(m_modemDelay);
  const QSignalBlocker repeat(m_repeat);
  m_phone->setText(Q(fields.phone));
  m_modemDelay->setText(Q(fields.modem_delay));
  m_repeat->setText(Q(fields.repeat_count));
}

SConnectionFields CCSPanelRightCtrl::Fields() const {
  SConnectionFields f;
  const QVariant code = m_baud->currentData();
  // A box without a choice has no data. The stored speed then stands in, so the missing choice is
  // not read as code 0.
  f.baud_code = code.isValid() ? code.toInt() : m_settings.port_speed;
  f.address = m_address->text().toStdString();
  f.delay = m_delay->text().toStdString();
  f.phone = m_phone->text().toStdString();
  f.modem_delay = m_modemDelay->text().toStdString();
  f.repeat_count = m_repeat->text().toStdString();
  return f;
}

EConnectionType CCSPanelRightCtrl::ChosenConnectionType() const {
  if (m_tcp->isChecked()) return EConnectionType::kTcp;
  // With none of the three radios checked the answer is the direct connection.
  return m_modem->isChecked() ? EConnectionType::kModem : EConnectionType::kDirect;
}

QRadioButton* CCSPanelRightCtrl::RadioOf(EConnectionType type) const {
  switch (type) {
    case EConnectionType::kDirect:
      return m_rs232;
    case EConnectionType::kTcp:
      return m_tcp;
    case EConnectionType::kModem:
      break;
  }
  // Values other than the direct and TCP types end here, so the caller gets a radio for any value.
  return m_modem;
}

void CCSPanelRightCtrl::FillTcpBox() {
  const QSignalBlocker block(m_tcpAddress);
  m_tcpAddress->clear();
  for (const std::string& address : TcpAddressHistory(m_settings.tcp_recent)) m_tcpAddress->addItem(Q(address));
  // Has to follow the filling: the first entry added to an empty box becomes the current one and
  // puts its own text into the field.
  m_tcpAddress->setEditText(Q(m_settings.tcp_address));
  const QSignalBlocker mode(m_tcpMode);
  m_tcpMode->setCurrentIndex(m_tcpMode->findData(ToInt(m_settings.TcpMode())));
}

// Takes mode and address separately. A valid mode is stored even when the address is empty or
// refused, while the stored address and the recent list change only for text that ParseHostPort()
// accepts.
void CCSPanelRightCtrl::StoreTcpFields() {
  const std::string address = m_tcpAddress->currentText().trimmed().toStdString();
  const QVariant mode = m_tcpMode->currentData();
  if (mode.isValid()) m_settings.tcp_mode = mode.toInt();
  // An emptied field is passed over without a message, and the stored address stays.
  if (address.empty()) return;
  if (!ParseHostPort(address)) {
    // Shown once the key that ended the typing has been handled: the tip
    // goes away at the next key.
    const QString title = Q(m_device.localization.GetString(IDS_TCP_ADDRESS));
    const QString text = Q(m_device.localization.GetString(IDS_ERROR_TCP_ADDRESS));
    // The balloon is the timer's context object, so the call is dropped if the balloon is
    // destroyed first. The texts are copied into the call because it runs after this method has
    // returned.
    QTimer::singleShot(0, m_tcpAddressRefused, [this, title, text] { m_tcpAddressRefused->ShowMessage(title, text); });
    return;
  }
  m_settings.tcp_address = address;
  m_settings.tcp_recent = RememberTcpAddress(m_settings.tcp_recent, address);
}

void CCSPanelRightCtrl::TcpFieldsChosen() {
  const std::string before = m_settings.tcp_address;
  const std::int32_t modeBefore = m_settings.tcp_mode;
  StoreTcpFields();
  // Compares the settings before and after, not the controls, so an address that was refused or
  // merely confirmed does not reopen the link.
  if (before == m_settings.tcp_address && modeBefore == m_settings.tcp_mode) return;
  // Shows the recent list as just updated and the address in its trimmed form.
  FillTcpBox();
  if (m_settings.ConnectionType() == EConnectionType::kTcp) ReopenRunningLink();
}

std::string CCSPanelRightCtrl::PhoneNumber() const { return m_phone->text().toStdString(); }

// Text that is no whole number, an empty field included, counts as 0.
int CCSPanelRightCtrl::RepeatCount() const {
  bool ok = false;
  const int count = m_repeat->text().toInt(&ok);
  return ok ? count : 0;
}

// Clears the colours without comparing with the settings as Colour() does, so it is for callers
// that know the shown fields have been applied.
void CCSPanelRightCtrl::MarkModemFieldsApplied() {
  m_phone->ResetBkColor();
  // A modem delay or repeat count out of its bounds was not taken: it stays pink.
  if (IsModemFieldInBounds(EConnectionField::kModemDelay, m_modemDelay->text().toStdString()))
    m_modemDelay->ResetBkColor();
  if (IsModemFieldInBounds(EConnectionField::kRepeatCount, m_repeat->text().toStdString())) m_repeat->ResetBkColor();
}

// With mayStopLink false the layout is worked out as if no link were running, so this call leaves
// a running one alone. The phone field's enabled state tells whether the modem fields were in use
// until now, and so has to be read before the loop below changes it.
void CCSPanelRightCtrl::ApplyConnectionType(bool mayStopLink) {
  const SConnectionTypeLayout layout =
      ConnectionTypeLayout(ChosenConnectionType(), m_phone->isEnabled(), mayStopLink && m_settings.link_started);
  if (layout.stopLink && m_callbacks.stopLink) m_callbacks.stopLink();
  for (QWidget* w : {static_cast<QWidget*>(m_phone), static_cast<QWidget*>(m_modemDelay),
                     static_cast<QWidget*>(m_repeat), static_cast<QWidget*>(m_phoneLabel),
                     static_cast<QWidget*>(m_modemDelayLabel), static_cast<QWidget*>(m_repeatLabel)})
    w->setEnabled(layout.modemFields);
  m_modemBox->setVisible(layout.modemFields);
  m_portLabel->setVisible(!layout.tcpFields);
  m_port->setVisible(!layout.tcpFields);
  m_tcpBox->setVisible(layout.tcpFields);
  m_baud->setEnabled(layout.baudBox);
  m_scan->setEnabled(layout.baudSearch);
}

void CCSPanelRightCtrl::Colour(EConnectionField field) {
  CColorEdit* edit = nullptr;
  switch (field) {
    case EConnectionField::kBaud:
      // The pointer stays null for the speed, whose box is not a CColorEdit and is coloured in a
      // branch of its own below.
      break;
    case EConnectionField::kAddress:
      edit = m_address;
      break;
    case EConnectionField::kDelay:
      edit = m_delay;
      break;
    case EConnectionField::kPhone:
      edit = m_phone;
      break;
    case EConnectionField::kModemDelay:
      edit = m_modemDelay;
      break;
    case EConnectionField::kRepeatCount:
      edit = m_repeat;
      break;
    case EConnectionField::kCount:
      // The count is no field of its own, so there is nothing to colour.
      return;
  }
  const bool changed = ConnectionFieldState(m_settings, Fields(), field) == EChangedState::kChanged;
  if (!edit) {
    if (changed)
      m_baud->SetBkColor(kChangedColour);
    else
      m_baud->ResetBkColor();
  } else if (changed) {
    edit->SetBkColor(kChangedColour);
  } else {
    edit->ResetBkColor();
  }
}

void CCSPanelRightCtrl::RefreshColours() {
  // Relies on the fields being numbered from 0 without gaps, up to one below
  // kConnectionFieldCount.
  for (int f = 0; f < kConnectionFieldCount; ++f) Colour(static_cast<EConnectionField>(f));
}

void CCSPanelRightCtrl::PortChosen(const QString& name) {
  const std::string port = name.trimmed().toStdString();
  if (port.empty() || port == m_settings.com_port) return;
  // Stored even when no link runs or the panel is busy; the new port then waits for the next time
  // the link is opened.
  m_settings.com_port = port;
  ReopenRunningLink();
}

void CCSPanelRightCtrl::ReopenRunningLink() {
  if (!m_settings.link_started || m_busy) return;
  // The set-up calls out to the owner. Without the flag, a field changed meanwhile could start a
  // second set-up inside the first.
  m_busy = true;
  SetUpLink(ELinkAction::kOpen, true);
  // The link's description names the port it now uses, open or not.
  RefreshLinkText();
  m_busy = false;
}

// Runs on each change of the text. When TakeTypedModemDelay() takes the value, the link gets the
// new and the old delay as pending and the field loses its colour; otherwise the field is only
// compared with the settings and coloured accordingly.
void CCSPanelRightCtrl::ModemDelayTyped() {
  const auto change = TakeTypedModemDelay(m_settings, m_modemDelay->isEnabled(), m_modemDelay->Validate(false),
                                          m_modemDelay->text().toStdString());
  if (!change) return Colour(EConnectionField::kModemDelay);
  m_device.link.SetPendingModemDelay(change->newDelay, change->oldDelay);
  m_modemDelay->ResetBkColor();
}

void CCSPanelRightCtrl::RepeatCountTyped() {
  const auto count = TakeTypedModemRepeatCount(m_settings, m_repeat->isEnabled(), m_repeat->Validate(false),
                                               m_repeat->text().toStdString());
  // An empty optional means the count was not taken, which is why the test is on the optional and
  // not on its value: a count of 0 that was taken still goes to the link.
  if (!count) return Colour(EConnectionField::kRepeatCount);
  m_device.link.SetPendingRetryCount(*count);
  m_repeat->ResetBkColor();
}

// Passes a failed request on as it is, so callers can tell three endings apart: no request at all,
// one with its failed flag set, and a success.
std::optional<SDeviceRequest> CCSPanelRightCtrl::Run(DeviceCommand command, std::uint8_t address, DeviceInput input) {
  SDeviceRequest request;
  request.command = command;
  request.address = address;
  request.input = std::move(input);
  return RunDeviceCommand(this, m_device, std::move(request));
}

bool CCSPanelRightCtrl::SetUpLink(ELinkAction action, bool withSpeed) {
  // Without a callback nothing is set up and the answer is false. Save() ends its batch on true.
  const bool stopped = m_callbacks.setUpLink && m_callbacks.setUpLink(action, withSpeed);
  // Noted on each set-up made through here, so that the next Save() starts from the speed setting
  // this set-up was made with.
  m_modemSpeedInUse = m_settings.modem_baud_rate;
  return stopped;
}

// Goes through up to three steps, each of which CNetParametersSave declares due or not: writing
// the record to the logger, giving the modem a new speed, and setting up the link on this side.
// The link is set up last, so the two commands still travel over it as it stood when the button
// was pressed.
EBatch CCSPanelRightCtrl::Save() {
  if (m_busy) return EBatch::kGoOn;
  m_busy = true;
  EBatch batch = EBatch::kGoOn;
  // Read once, before any command runs, so that all steps work with the same entered values.
  const SNetParameters shown = NetParametersFromFields(Fields());
  CNetParametersSave::SEntered entered;
  entered.baud_code = shown.baud_code;
  entered.baudEnabled = m_baud->isEnabled();
  entered.address = shown.address;
  entered.delay = shown.delay;
  CNetParametersSave save(m_settings, entered, m_settings.link_started, m_modemSpeedInUse);
  if (save.WriteDue()) {
    const auto done = Run(DeviceCommand::WriteNetParameters, save.WriteAddress(), save.Record());
    // Reports whether the command did not run, whether it failed, and its result code. Without a
    // request the code is filled in as Success, so it means nothing unless the first two are
    // false.
    save.WriteEnded(!done, done && done->failed, done ? done->resultCode : ModbusError::Success);
    batch = BatchAfter(done);
  }
  if (save.ModemSpeedDue(!m_device.link.GetPhoneNumber().empty())) {
    const auto done = Run(DeviceCommand::SetModemBaudRateAndConnect, m_settings.device_address, save.ModemBaud());
    save.ModemSpeedEnded(!done, done && done->failed, done ? done->modemStatus : ModemStatus::Success);
    // An earlier ending stands: if the write already ended the batch, a modem command that
    // succeeds must not turn it back to going on.
    if (batch == EBatch::kGoOn) batch = BatchAfter(done);
  }
  // Set only when the save changed the address. The owner hears of it before the link is set up
  // again.
  if (const auto address = save.ChangedAddress(); address && m_callbacks.addressChanged)
    m_callbacks.addressChanged(*address);
  bool stopped = false;
  // The port is asked for its state here, after the commands, because they may have changed it.
  if (save.LinkSetUpDue())
    stopped = SetUpLink(CNetParametersSave::LinkAction(m_device.link.IsPortOpenNow()), save.ConfigureWithSpeed());
  RefreshColours();
  m_busy = false;
  // A set-up that reports a stop ends the batch even if both commands went well.
  return stopped ? EBatch::kEnd : batch;
}

EBatch CCSPanelRightCtrl::Load() {
  if (m_busy) return EBatch::kGoOn;
  m_busy = true;
  const auto done = Run(DeviceCommand::ReadNetParameters, static_cast<std::uint8_t>(m_settings.device_address), {});
  if (done && !done->failed) {
    if (const auto* read = ResultOf<DeviceCommand::ReadNetParameters>(*done)) {
      const bool addressChanged = StoreReadNetParameters(m_settings, *read);
      // Starts from what is shown and replaces only the three values the logger supplied, so modem
      // fields typed but not yet stored survive the call of ShowFields().
      SConnectionFields fields = Fields();
      const SConnectionFields stored = ConnectionFieldsFromSettings(m_settings);
      fields.baud_code = stored.baud_code;
      fields.address = stored.address;
      fields.delay = stored.delay;
      ShowFields(fields);
      RefreshColours();
      if (addressChanged && m_callbacks.addressChanged) m_callbacks.addressChanged(m_settings.device_address);
    }
  }
  m_busy = false;
  // Also reached after a failure or without a request; settings and controls are then as they
  // were, and only the batch learns of it.
  return BatchAfter(done);
}

// Changes the controls alone: neither the settings nor the logger get the defaults here, so a
// default that differs from the stored value shows as changed.
void CCSPanelRightCtrl::Defaults() {
  SConnectionFields fields = Fields();
  ShowNetDefaults(fields);
  ShowFields(fields);
  RefreshColours();
}

void CCSPanelRightCtrl::ScanForDevice() {
  if (m_busy || !m_scan->isEnabled()) return;
  if (ScanNeedsRfc2217(m_settings)) {
    QMessageBox::information(this, Q(m_device.localization.GetString(IDS_SCAN_FOR_DEVICE)),
                             Q(m_device.localization.GetString(IDS_SCAN_NEEDS_RFC2217)));
    return;
  }
  m_busy = true;
  auto operation = std::make_unique<CScanForDeviceOperation>(
      m_device.link, static_cast<std::uint8_t>(m_settings.device_address), m_settings.call_delay);
  // The dialog takes over the operation in the next statement. This plain pointer keeps its result
  // within reach and may be used only while the dialog exists.
  const CScanForDeviceOperation* scan = operation.get();
  CLongRunDlg dialog(std::move(operation), m_device.localization, this);
  dialog.SetBackgroundQueue(&m_device.queue);
  // The dialog pauses the polling and puts it back afterwards.
  const bool found = dialog.RunModal(true) == 1 && scan->IsFound();
  // Includes the check of IsFound(), on which reading the speed code in the next line depends.
  if (found) {
    // Stored before the link is configured below, so a found speed is the one the line ends at.
    // After a cancelled or fruitless scan the setting is unchanged and the former speed returns.
    m_settings.port_speed = *scan->FoundSpeedCode();
    const QSignalBlocker block(m_baud);
    m_baud->setCurrentIndex(m_baud->findData(m_settings.port_speed));
  }
  // The scan leaves the line at the last speed it tried: back to the stored
  // speed and time-outs.
  SetUpLink(ELinkAction::kConfigure, true);
  // The box was changed with its signals blocked, so its colour has to be brought up to date by
  // hand.
  Colour(EConnectionField::kBaud);
  m_busy = false;
}

void CCSPanelRightCtrl::OnLinkStarted() {
  m_modemSpeedInUse = m_settings.modem_baud_rate;
  // Both texts are renewed before the blocks appear, so they do not come up with those of the
  // previous link.
  RefreshStatistics();
  RefreshLinkText();
  SetLinkBlocksVisible(true);
}

void CCSPanelRightCtrl::OnLinkStopped() { SetLinkBlocksVisible(false); }

void CCSPanelRightCtrl::SetLinkBlocksVisible(bool visible) {
  m_statisticsGroup->setVisible(visible);
  m_linkGroup->setVisible(visible);
}

void CCSPanelRightCtrl::RefreshStatistics() {
  QString text = Q(FormatNetworkStatistics(m_device.localization, m_device.link.GetNetworkStatistics()));
  // The label needs a bare line feed, so the CR LF pairs are reduced to it.
  m_statistics->setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CCSPanelRightCtrl::RefreshLinkText() {
  const auto rows = LinkDescriptionRows(m_settings, m_device.localization);
  // Uses the first two rows, so LinkDescriptionRows() has to supply at least that many.
  m_linkText->setText(Q(rows[0]) + QLatin1Char('\n') + Q(rows[1]));
}

// Takes the controls over without contacting the logger, reopening the link or renewing the
// colours. An empty port keeps the stored one, as an empty or refused TCP address does.
void CCSPanelRightCtrl::StoreIntoSettings() {
  const SConnectionFields fields = Fields();
  const SNetParameters net = NetParametersFromFields(fields);
  m_settings.connection_type = static_cast<std::int32_t>(ChosenConnectionType());
  const std::string port = m_port->currentText().trimmed().toStdString();
  if (!port.empty()) m_settings.com_port = port;
  StoreTcpFields();
  m_settings.port_speed = net.baud_code;
  m_settings.device_address = net.address;
  m_settings.call_delay = net.delay;
  m_settings.phone_number = fields.phone;
  StoreModemFields(m_settings, fields);
}

void CCSPanelRightCtrl::RefreshAfterLoad() {
  // Otherwise the controls keep what they show, and only the colours tell where it differs from
  // the loaded settings.
  if (ShowsLinkInUseAfterLoad(m_settings)) ShowLink(FieldsAfterLoad(Fields(), m_settings));
  RefreshColours();
}

void CCSPanelRightCtrl::ShowLink(const SConnectionFields& fields) {
  // Has to follow the change of settings, since it takes the port to show from there.
  FillPortBox();
  ShowFields(fields);
  {
    const QSignalBlocker rs232(m_rs232);
    const QSignalBlocker modem(m_modem);
    RadioOf(m_settings.ConnectionType())->setChecked(true);
  }
  ApplyConnectionType(false);
}

// Puts the stored network and modem values into the fields in any case, where RefreshAfterLoad()
// first asks whether they are to be replaced.
void CCSPanelRightCtrl::ReloadFromSettings() {
  ShowLink(ConnectionFieldsFromSettings(m_settings));
  RefreshColours();
}

}  // namespace tarvik

#include "core/devicelink/LinkSetup.h"

#include "core/devicelink/CommTimeouts.h"
#include "core/devicelink/LineAddress.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/devicelink/ModemDialer.h"
#include "core/base/CancelEvent.h"
#include "core/base/AppSettings.h"
#include "core/base/SpeedTable.h"

namespace tarvik {

namespace {

constexpr int kPauseBeforeDialMs = 1000;
constexpr int kDirectRetryCount = 2;
constexpr int kModemRetryCount = 4;

}  // namespace

std::string LinkPortName(const SAppSettings& settings) {
  if (settings.ConnectionType() != EConnectionType::kTcp) return settings.com_port;
  const std::optional<SHostPort> address = ParseHostPort(settings.tcp_address);
  // A name that opens nothing: the port stays closed and says so.
  if (!address) return "tcp://" + settings.tcp_address;
  return NetworkLineName(*address, settings.TcpMode() == ETcpMode::kRfc2217);
}

void OpenLink(CModBusHelper& link, const SAppSettings& settings, const SLinkSetupServices& services) {
  link.ChangePort(LinkPortName(settings), services.cancel);
  ConfigureLink(link, settings, true, true, services);
}

void ConfigureLink(CModBusHelper& link, const SAppSettings& settings, bool withSpeed, bool withDialing,
                   const SLinkSetupServices& services) {
  if (!link.IsInitialized() || !link.IsPortOpen()) return;

  SLineSettings line;
  line.baud = 9600;
  if (withSpeed) {
    const std::int32_t code = settings.IsDirectConnection() ? settings.port_speed : settings.modem_baud_rate;
    if (const std::uint32_t baud = BaudFromSpeedIndex(code)) line.baud = baud;
  }
  SCommTimeouts timeouts = TimeoutsForLine(line);
  link.SetSettings(line, false);
  timeouts.ReadTotalTimeoutConstant += settings.call_delay;
  if (settings.ConnectionType() == EConnectionType::kTcp) {
    // A device server adds the network's latency to every answer, and may
    // hold part of an answer back (a busy server, a lost segment sent
    // again): the gap allowed inside an answer grows by as much.
    timeouts.ReadTotalTimeoutConstant += settings.tcp_allowance_ms;
    timeouts.WriteTotalTimeoutConstant += settings.tcp_allowance_ms;
    timeouts.ReadIntervalTimeout += settings.tcp_allowance_ms;
  }

  CModbusMaster* master = link.GetMaster();
  if (settings.IsDirectConnection()) {
    link.SetConnectionKind(CModBusHelper::ConnectionKind::Direct);
    master->SetRetryCount(kDirectRetryCount);
    link.SetTimeouts(timeouts);
  } else {
    link.SetConnectionKind(CModBusHelper::ConnectionKind::Modem);
    master->SetRetryCount(kModemRetryCount);
    master->SetRetryCount(settings.modem_repeat_count);
    timeouts.ReadIntervalTimeout *= 2;
    const std::uint32_t modemDelay = settings.modem_delay;
    timeouts.ReadTotalTimeoutConstant += modemDelay;
    link.DiscardPendingModemDelay(modemDelay);
    link.SetTimeouts(timeouts);
    if (withDialing && !settings.phone_number.empty()) {
      bool connected = false;
      if (services.dialer) {
        // Give the modem a moment after the line change before dialing.
        CCancelEvent ownPause;
        const CCancelEvent& pause = services.cancel ? *services.cancel : ownPause;
        if (!pause.Wait(kPauseBeforeDialMs)) connected = services.dialer->Dial(settings.phone_number);
      }
      if (!connected && services.stopLink) services.stopLink();
    }
  }
  link.LinkConfigured().Notify();
}

}  // namespace tarvik

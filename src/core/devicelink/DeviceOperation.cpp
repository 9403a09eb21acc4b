/*
 * Runs one request against the link and leaves what came of it in that same request. Work clears
 * the failed flag, lets Execute make the link call that fits the command, then copies the call's
 * outcome in through StoreOutcome. Execute returns true when that copy is still to be made and
 * false when it has settled the outcome itself. The stop event goes down into the link calls and
 * is looked at once more at the end, so a cancelled run gives 0.
 */
#include "core/devicelink/DeviceOperation.h"

#include <string>
#include <utility>

#include "core/devicelink/DeviceBatch.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

namespace {

template <typename T>
void StoreResult(SDeviceRequest& request, std::unique_ptr<T> result) {
  // A null pointer is not stored, so the variant never holds an empty pointer put there by a
  // failed read.
  if (result) request.result = std::move(result);
}

}  // namespace

// The link is held by reference and must outlive the operation; the request is moved in and owned
// here.
CDeviceOperation::CDeviceOperation(CModBusHelper& link, SDeviceRequest request)
    : m_link(link), m_request(std::move(request)) {}

ModemStatus CDeviceOperation::LinkModemStatus(CModBusHelper& link) {
  const CModemLink* modem = link.IsInitialized() ? link.GetModemLink() : nullptr;
  // This test comes before the one for a direct connection, so a link without a modem object gives
  // NoModemChannel whatever its connection kind.
  if (!modem) return ModemStatus::NoModemChannel;
  // As the notifications do: a direct connection has no modem to blame (the
  // last modem command may be left over from a modem connection).
  if (link.GetConnectionKind() == CModBusHelper::ConnectionKind::Direct) return ModemStatus::Success;
  return modem->GetLastStatus();
}

bool CDeviceOperation::LinkFailed(CModBusHelper& link) {
  CModbusMaster* master = link.IsInitialized() ? link.GetMaster() : nullptr;
  if (!master) return true;
  // On a direct connection the modem's flag is left out, because it may still describe a command
  // from an earlier modem connection.
  const bool modemFailed =
      link.GetConnectionKind() == CModBusHelper::ConnectionKind::Modem && link.GetModemLink()->GetLastFailed();
  return master->GetLastFailed() || modemFailed;
}

void CDeviceOperation::StoreOutcome(CModBusHelper& link, SDeviceRequest& request) {
  const SDeviceOutcome outcome = link.CallOutcome();
  request.failed = outcome.failed;
  request.resultCode = outcome.error;
  request.modemStatus = outcome.modem;
}

int CDeviceOperation::Work() {
  const CCancelEvent* stop = GetCancelEvent();
  // A run cancelled before it starts leaves the request untouched, its input included.
  if (stop->IsSet()) return 0;
  m_request.failed = false;
  if (Execute(stop)) {
    // StoreOutcome overwrites the failed flag with the outcome of the last call alone, so the flag
    // a list write set is saved first and merged back after. If record 1 of 3 is refused and the
    // other two succeed, the last call reports success, yet the request stays failed.
    const bool listFailed = m_request.failed;
    StoreOutcome(m_link, m_request);
    m_request.failed = m_request.failed || listFailed;
  }
  if (m_request.command != DeviceCommand::GetDirectoryListing &&
      m_request.command != DeviceCommand::SetModemBaudRateAndConnect) {
    // This must wait until Execute has returned, since the link calls there work on pointers into
    // the input.
    m_request.input = std::monostate{};
  }
  // A stop set during the last exchange gives 0 even though a write may already have reached the
  // logger, so 0 does not mean that nothing was changed.
  return stop->IsSet() ? 0 : 1;
}

bool CDeviceOperation::Execute(const CCancelEvent* stop) {
  SDeviceRequest& r = m_request;
  const std::uint8_t a = r.address;
  CModBusHelper& link = m_link;
  // For an input that holds another type than the command needs. Only the failed flag is set; the
  // false result keeps Work from copying in the outcome of some earlier call, so the result code
  // and modem status stay as they came.
  auto missing = [&r] {
    r.failed = true;
    return false;
  };
  switch (r.command) {
    case DeviceCommand::GetSlaveId:
      StoreResult(r, link.GetSlaveId(a, stop));
      return true;
    case DeviceCommand::ReadNetParameters:
      StoreResult(r, link.ReadNetParameters(a, stop));
      return true;
    case DeviceCommand::ReadGlobalArchiveParameters:
      StoreResult(r, link.ReadGlobalArchiveParameters(a, stop));
      return true;
    case DeviceCommand::ReadDateTime:
      StoreResult(r, link.ReadDateTime(a, stop));
      return true;
    case DeviceCommand::ReadIndividualArchiveParameters: {
      const int* channel = std::get_if<int>(&r.input);
      if (!channel) return missing();
      StoreResult(r, link.ReadIndividualArchiveParameters(a, *channel, stop));
      return true;
    }
    case DeviceCommand::ReadAllChannels:
      StoreResult(r, link.ReadAllChannels(a, stop));
      return true;
    case DeviceCommand::ReadCurrentChannelParameters:
      StoreResult(r, link.ReadCurrentChannelParameters(a, stop));
      return true;
    case DeviceCommand::ReadChannelOperationalParameters:
      StoreResult(r, link.ReadChannelOperationalParameters(a, stop));
      return true;
    case DeviceCommand::ReadTarvikState:
      StoreResult(r, link.ReadTarvikState(a, stop));
      return true;
    case DeviceCommand::ReadScheduleParameters: {
      auto schedule = std::make_unique<CArchivingScheduleParameters>();
      // This call fills an object of ours instead of returning one, so the object becomes the
      // result only when the call succeeds.
      if (link.ReadScheduleParameters(a, *schedule, stop)) r.result = std::move(schedule);
      return true;
    }
    case DeviceCommand::GetCardStatus:
      StoreResult(r, link.GetCardStatus(a, stop));
      return true;
    case DeviceCommand::GetDirectoryListing: {
      const std::string* pattern = std::get_if<std::string>(&r.input);
      if (!pattern) return missing();
      // The list is stored whatever the call gave, so an empty one does not tell an empty folder
      // from a failure; the failed flag that Work fills in afterwards does.
      r.result = std::make_unique<std::vector<SFileInfo>>(link.GetDirectoryListing(a, *pattern, true, stop));
      return true;
    }
    case DeviceCommand::WriteNetParameters: {
      const auto* p = std::get_if<SNetParameters>(&r.input);
      if (!p) return missing();
      link.WriteNetParameters(a, *p, stop);
      return true;
    }
    case DeviceCommand::WriteGlobalArchiveParameters: {
      const auto* p = std::get_if<SGlobalArchiveParameters>(&r.input);
      if (!p) return missing();
      link.WriteGlobalArchiveParameters(a, *p, stop);
      return true;
    }
    case DeviceCommand::WriteDateTime: {
      const auto* p = std::get_if<STarvikDateTime>(&r.input);
      if (!p) return missing();
      link.WriteDateTime(a, *p, stop);
      return true;
    }
    case DeviceCommand::WriteIndividualArchiveParameters: {
      const auto* p = std::get_if<SIndividualArchiveParameters>(&r.input);
      if (!p) return missing();
      link.WriteIndividualArchiveParameters(a, *p, stop);
      return true;
    }
    case DeviceCommand::WriteChannelList: {
      const auto* list = std::get_if<std::vector<SIndividualArchiveParameters>>(&r.input);
      if (!list) return missing();
      // Every record is written even after a refusal, up to a failure that
      // says the link is lost; the request is failed when any of them failed.
      bool anyFailed = false;
      for (const auto& record : *list) {
        // Records already written stay written; Work then reports the run as cancelled.
        if (stop->IsSet()) break;
        if (link.WriteIndividualArchiveParameters(a, record, stop)) continue;
        anyFailed = true;
        // A channel number out of range is refused without an exchange.
        const bool exchanged = record.channel >= 0 && record.channel < static_cast<int>(kChannelCount);
        // A record refused for its channel number, such as -1, made no exchange, so CallOutcome
        // would not speak for it. The loop then goes on to the next record instead of judging the
        // link by it.
        if (exchanged && EndsBatch(link.CallOutcome())) break;
      }
      // Work merges this flag with the outcome of the last call.
      r.failed = anyFailed;
      return true;
    }
    case DeviceCommand::WriteAllChannels: {
      const auto* p = std::get_if<AllChannels>(&r.input);
      if (!p) return missing();
      link.WriteAllChannels(a, *p, stop);
      return true;
    }
    case DeviceCommand::WriteCurrentChannelParameters: {
      const auto* p = std::get_if<CurrentChannels>(&r.input);
      if (!p) return missing();
      link.WriteCurrentChannelParameters(a, *p, stop);
      return true;
    }
    case DeviceCommand::WriteDigitalSignatureKey: {
      const auto* key = std::get_if<SignatureKey>(&r.input);
      if (!key) return missing();
      // The link gets a bare pointer here; the array type of the input is what fixes the length at
      // 16 bytes.
      link.WriteDigitalSignatureKey(a, key->data(), stop);
      return true;
    }
    case DeviceCommand::WriteScheduleParameters: {
      const auto* p = std::get_if<CArchivingScheduleParameters>(&r.input);
      if (!p) return missing();
      link.WriteScheduleParameters(a, *p, stop);
      return true;
    }
    case DeviceCommand::AdjustCurrentChannels:
      StoreResult(r, link.AdjustCurrentChannels(a, stop));
      return true;
    case DeviceCommand::SetModemBaudRateAndConnect: {
      const auto* baud = std::get_if<std::uint32_t>(&r.input);
      if (!baud) return missing();
      const std::string text = std::to_string(*baud);
      // Both conditions are needed: a failure with a text within the length limit belongs to the
      // call itself and goes on to StoreOutcome below.
      if (!link.SetModemSerialBaudRate(text, stop) && text.size() > CModBusHelper::kMaxModemBaudText) {
        // Refused before anything was sent: the last results say nothing
        // about this command.
        r.failed = true;
        r.resultCode = ModbusError::Success;
        r.modemStatus = LinkModemStatus(link);
        return false;
      }
      // The command's own outcome; the code says nothing of a modem command.
      StoreOutcome(link, r);
      // This has to follow StoreOutcome, which writes the code too. Returning false then keeps
      // Work from storing the outcome a second time and bringing the code back.
      r.resultCode = ModbusError::Success;
      return false;
    }
    case DeviceCommand::ModemConnectOutcome:
      // The outcome only: the last results of the link and its modem.
      r.failed = LinkFailed(link);
      r.resultCode = ModbusError::Success;
      r.modemStatus = LinkModemStatus(link);
      return false;
    case DeviceCommand::ReadChannelList:  // only the channel-list operation reads lists
      break;
  }
  // Reached by a command without a case of its own as well as by ReadChannelList; the request
  // fails without any call on the link.
  r.failed = true;
  return false;
}

}  // namespace tarvik

/*
 * Carries a list of archive channels over the link, one exchange per item, and leaves the outcome
 * in the request that brought the list. Work picks Write or Read by the command; both loops look
 * at the stop event, announce the item, make the exchange and report it finished. A failed
 * exchange ends the loop only when LinkLostAt finds the line gone. Ended then takes the link's
 * outcome into the request, while a stop goes through Cancelled once the partial result is stored.
 */
#include "core/devicelink/ProcessArciveChannelsOperation.h"

#include <string>
#include <utility>

#include "core/devicelink/DeviceBatch.h"
#include "core/devicelink/DeviceOperation.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

namespace {

// The channel as the operator knows it: numbered from 1.
std::string ShownChannel(int channel) { return std::to_string(channel + 1); }

// A channel number the link refuses without an exchange.
bool IsChannel(int channel) { return channel >= 0 && channel < static_cast<int>(kChannelCount); }

}  // namespace

CProcessArciveChannelsOperation::CProcessArciveChannelsOperation(CModBusHelper& link, SDeviceRequest request)
    : m_link(link), m_request(std::move(request)) {}

// Judges the link's latest outcome, so it has to follow the failed exchange with no other exchange
// in between.
bool CProcessArciveChannelsOperation::LinkLostAt(int channel) const {
  // A channel refused without an exchange says nothing about the line.
  return IsChannel(channel) && EndsBatch(m_link.CallOutcome());
}

int CProcessArciveChannelsOperation::Cancelled() {
  m_request.failed = true;
  m_request.resultCode = ModbusError::Cancelled;
  m_request.modemStatus = CDeviceOperation::LinkModemStatus(m_link);
  return 0;
}

// The link's outcome is stored first, so that Cancelled can overwrite the code when the stop came
// during the last item. Dropping the input destroys the list that Write and Read point into, so
// neither may touch it afterwards.
int CProcessArciveChannelsOperation::Ended(const CCancelEvent* stop) {
  CDeviceOperation::StoreOutcome(m_link, m_request);
  m_request.input = std::monostate{};
  return stop->IsSet() ? Cancelled() : 1;
}

int CProcessArciveChannelsOperation::Work() {
  const CCancelEvent* stop = GetCancelEvent();
  if (stop->IsSet()) return Cancelled();
  m_request.failed = false;
  return IsWrite() ? Write(stop) : Read(stop);
}

int CProcessArciveChannelsOperation::Write(const CCancelEvent* stop) {
  const auto* records = std::get_if<std::vector<SIndividualArchiveParameters>>(&m_request.input);
  if (!records) {
    m_request.failed = true;
    return stop->IsSet() ? 0 : 1;
  }
  auto outcomes = std::make_unique<ChannelWriteOutcomes>();
  outcomes->reserve(records->size());
  Report().Start(EProgressUnit::kChannels, records->size());
  int index = 0;
  for (const auto& record : *records) {
    // A stop during the third of five records still leaves three pairs, as the current item is
    // recorded before the event is looked at again.
    if (stop->IsSet()) {
      m_request.result = std::move(outcomes);
      return Cancelled();
    }
    ItemStarting().Notify(record.channel, index);
    Report().BeginItem(ShownChannel(record.channel));
    const bool ok = m_link.WriteIndividualArchiveParameters(m_request.address, record, stop);
    outcomes->emplace_back(ok, record.channel);
    Report().AddDone(1);
    ItemFinished().Notify(record.channel, index);
    ++index;
    if (!ok && LinkLostAt(record.channel)) break;
  }
  m_request.result = std::move(outcomes);
  return Ended(stop);
}

int CProcessArciveChannelsOperation::Read(const CCancelEvent* stop) {
  const auto* numbers = std::get_if<std::vector<int>>(&m_request.input);
  if (!numbers) {
    m_request.failed = true;
    return stop->IsSet() ? 0 : 1;
  }
  // One entry per requested number; the unread ones keep channel number -1.
  auto records = std::make_unique<std::vector<SIndividualArchiveParameters>>(numbers->size());
  Report().Start(EProgressUnit::kChannels, numbers->size());
  for (std::size_t i = 0; i < numbers->size(); ++i) {
    if (stop->IsSet()) {
      m_request.result = std::move(records);
      return Cancelled();
    }
    const int channel = (*numbers)[i];
    const int index = static_cast<int>(i);
    ItemStarting().Notify(channel, index);
    Report().BeginItem(ShownChannel(channel));
    auto record = m_link.ReadIndividualArchiveParameters(m_request.address, channel, stop);
    // Entries match the requested numbers by position: if the second of three valid channels times
    // out, the first is filled and the other two stay at -1.
    if (record) (*records)[i] = *record;
    Report().AddDone(1);
    ItemFinished().Notify(channel, index);
    if (!record && LinkLostAt(channel)) break;
  }
  m_request.result = std::move(records);
  return Ended(stop);
}

}  // namespace tarvik

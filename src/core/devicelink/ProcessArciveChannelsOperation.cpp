#include "core/devicelink/ProcessArciveChannelsOperation.h"

#include <string>
#include <utility>

#include "core/devicelink/DeviceOperation.h"
#include "core/devicelink/ModBusHelper.h"

namespace tarvik {

namespace {

// The channel as the operator knows it: numbered from 1.
std::string ShownChannel(int channel) { return std::to_string(channel + 1); }

}  // namespace

CProcessArciveChannelsOperation::CProcessArciveChannelsOperation(CModBusHelper& link, SDeviceRequest request)
    : m_link(link), m_request(std::move(request)) {}

int CProcessArciveChannelsOperation::Work() {
  const CCancelEvent* stop = GetCancelEvent();
  if (stop->IsSet()) return 0;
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
    if (stop->IsSet()) {
      m_request.result = std::move(outcomes);
      return 0;
    }
    ItemStarting().Notify(record.channel, index);
    Report().BeginItem(ShownChannel(record.channel));
    const bool ok = m_link.WriteIndividualArchiveParameters(m_request.address, record, stop);
    outcomes->emplace_back(ok, record.channel);
    Report().AddDone(1);
    ItemFinished().Notify(record.channel, index);
    ++index;
  }
  m_request.result = std::move(outcomes);
  CDeviceOperation::StoreOutcome(m_link, m_request);
  m_request.input = std::monostate{};
  return stop->IsSet() ? 0 : 1;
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
      return 0;
    }
    const int channel = (*numbers)[i];
    const int index = static_cast<int>(i);
    ItemStarting().Notify(channel, index);
    Report().BeginItem(ShownChannel(channel));
    if (auto record = m_link.ReadIndividualArchiveParameters(m_request.address, channel, stop)) {
      (*records)[i] = *record;
    }
    Report().AddDone(1);
    ItemFinished().Notify(channel, index);
  }
  m_request.result = std::move(records);
  CDeviceOperation::StoreOutcome(m_link, m_request);
  m_request.input = std::monostate{};
  return stop->IsSet() ? 0 : 1;
}

}  // namespace tarvik

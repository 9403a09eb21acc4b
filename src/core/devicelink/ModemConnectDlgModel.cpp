#include "core/devicelink/ModemConnectDlgModel.h"

#include <utility>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

namespace {
std::string DialText(const CLocalization& localization, SStringId first, std::string_view phone) {
  return FormatText("%s\r\n%s: %s", localization.GetString(first), localization.GetString(IDS_PHONE_NUMBER), phone);
}
}  // namespace

CModemConnectDlgModel::CModemConnectDlgModel(const CLocalization& localization, std::string phone)
    : m_localization(localization), m_phone(std::move(phone)), m_text(ConnectingText(localization, m_phone)) {}

std::string CModemConnectDlgModel::ConnectingText(const CLocalization& localization, std::string_view phone) {
  return DialText(localization, IDS_MODEM_CONNECTING, phone);
}

std::string CModemConnectDlgModel::FailedText(const CLocalization& localization, std::string_view phone) {
  return DialText(localization, IDS_MODEM_CONNECTION_ERROR, phone);
}

CModemConnectDlgModel::EStep CModemConnectDlgModel::OnCancelRequest() {
  // The failure has been read: this request closes.
  if (m_showingFailure) return EStep::kClose;
  return m_flow.OnCancelRequest();
}

CModemConnectDlgModel::EStep CModemConnectDlgModel::OnWorkerFinished(int result, bool connected) {
  const EStep step = m_flow.OnWorkerFinished(result);
  // The end of a dial the operator cancelled closes at once; a dial that
  // found no modem holds the dialog open with its failure once.
  if (m_flow.CancelRequested() || (result != 0 && connected)) return step;
  m_text = FailedText(m_localization, m_phone);
  m_showingFailure = true;
  return EStep::kNone;
}

}  // namespace tarvik

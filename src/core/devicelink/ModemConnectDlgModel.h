#pragma once

#include <string>
#include <string_view>

#include "core/base/LongRunDlgModel.h"

namespace tarvik {

class CLocalization;

// The dialog shown while the logger's modem is dialed, without its widgets.
// Its text names the number: "Идет установка связи с удаленным модемом\r\n
// Номер телефона: NUMBER". A dial that ends without a connection (and was not
// cancelled by the operator) leaves the dialog open with the failure text
// ("Ошибка при подключении к удаленному модему\r\nНомер телефона: NUMBER")
// and no animation, so that the operator reads it; the next close request
// closes it. Otherwise the busy dialog's rules apply.
class CModemConnectDlgModel {
 public:
  using EStep = CLongRunDlgModel::EStep;

  CModemConnectDlgModel(const CLocalization& localization, std::string phone);

  static std::string ConnectingText(const CLocalization& localization, std::string_view phone);
  static std::string FailedText(const CLocalization& localization, std::string_view phone);

  // The Cancel button, Escape or the close box.
  EStep OnCancelRequest();
  // The dial has ended: Run's result and whether the modem connected.
  EStep OnWorkerFinished(int result, bool connected);
  void OnWorkerStartFailed() { m_flow.OnWorkerStartFailed(); }

  std::string Caption() const { return CLongRunDlgModel::Caption(m_localization); }
  std::string CancelText() const { return CLongRunDlgModel::CancelText(m_localization); }
  const std::string& Text() const { return m_text; }
  bool AnimationVisible() const { return !m_showingFailure; }
  int Result() const { return m_flow.Result(); }

 private:
  const CLocalization& m_localization;
  std::string m_phone;
  std::string m_text;
  bool m_showingFailure = false;
  CLongRunDlgModel m_flow;
};

}  // namespace tarvik

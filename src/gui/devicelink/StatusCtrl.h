#pragma once

#include <QFrame>
#include <optional>
#include <string>

#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"
#include "core/devicelink/StatusLine.h"
#include "core/devicelink/StatusMessageLine.h"

namespace tarvik {

class CElidedLabel;
class CLocalization;
struct STarvikState;

// The status pane at the bottom of the main window: the logger's state line
// (two text rows) and the message line of the last exchange, which keeps an
// error in view for at least 7.5 s. A line wider than the pane is cut, the
// whole of it in its tooltip; the state line keeps the network error and the
// status flags whole as long as it can. Window's thread only.
class CStatusCtrl : public QFrame {
  Q_OBJECT

 public:
  explicit CStatusCtrl(const CLocalization& localization, QWidget* parent = nullptr);

  // The outcome of a device operation.
  void ShowResult(ModbusError code, ModemStatus modem);
  // A message of the program's own (the end of a synchronization), held in
  // the message line as an error is.
  void ShowMessage(const QString& text);
  // A state answer while the link runs; true when the logger has its
  // memory card.
  bool ShowState(const STarvikState& state);
  // Both lines empty: the link was stopped.
  void Clear();
  // The names of the lines' menus in the active language.
  void Relabel();

  // The whole texts of the lines.
  QString StateLine() const;
  QString MessageLine() const;

 private:
  const CLocalization& m_localization;
  CStatusMessageLine m_message;
  std::uint16_t m_lastStartCause = 0;
  // The items of the state line shown, none while it is empty.
  std::optional<StateLineItems> m_stateItems;
  CElidedLabel* m_stateLine = nullptr;
  CElidedLabel* m_messageLine = nullptr;
};

}  // namespace tarvik

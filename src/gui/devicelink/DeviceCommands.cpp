#include "gui/devicelink/DeviceCommands.h"

#include "core/devicelink/DeviceOperation.h"
#include "core/devicelink/ProcessArciveChannelsOperation.h"
#include "gui/devicelink/ProcessChannelsDlg.h"
#include "gui/operations/LongRunDlg.h"

namespace tarvik {

namespace {

template <typename Operation>
std::optional<SDeviceRequest> Outcome(CLongRunDlgBase& dialog) {
  dialog.RunModal(true);
  if (dialog.Result() != 1) return std::nullopt;
  // The worker has returned: the request is the dialog's alone now.
  return std::move(static_cast<Operation&>(dialog.Operation()).Request());
}

}  // namespace

std::optional<SDeviceRequest> RunDeviceCommand(QWidget* parent, const SDeviceCommandContext& context,
                                               SDeviceRequest request) {
  CLongRunDlg dialog(std::make_unique<CDeviceOperation>(context.link, std::move(request)), context.localization,
                     parent);
  dialog.SetBackgroundQueue(&context.queue);
  return Outcome<CDeviceOperation>(dialog);
}

SDeviceRequest RunChannelList(QWidget* parent, const SDeviceCommandContext& context, SDeviceRequest request) {
  CProcessChannelsDlg dialog(std::make_unique<CProcessArciveChannelsOperation>(context.link, std::move(request)),
                             context.localization, parent);
  dialog.SetBackgroundQueue(&context.queue);
  dialog.RunModal(true);
  // The dialog closes only once the worker has returned.
  SDeviceRequest done = std::move(dialog.ChannelOperation().Request());
  // A run that did not complete (its worker may not even have started) was
  // the operator's Cancel.
  if (dialog.Result() != 1 && !done.failed) {
    done.failed = true;
    done.resultCode = ModbusError::Cancelled;
  }
  return done;
}

}  // namespace tarvik

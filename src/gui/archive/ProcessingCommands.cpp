// "3 экстремума" and "По диапазону" of the file manager: the channels, the
// ranges, the operation behind the busy dialog, then its result.

#include <QMessageBox>
#include <memory>
#include <optional>

#include "core/archive/Calc3ExtremusOperation.h"
#include "core/archive/SelectByRangeOperation.h"
#include "core/processing/ProcessingCommandSteps.h"
#include "core/processing/ProcessingTexts.h"
#include "gui/archive/3ExtrenumResultDlg.h"
#include "gui/archive/ArchiveCommands.h"
#include "gui/archive/RangeSelectDlg.h"
#include "gui/archive/SelectByRangeResultDlg.h"
#include "gui/archive/SelectChanelsDlg.h"
#include "gui/operations/LongRunDlg.h"

namespace tarvik {

namespace {

// The entries the operations read; they stay with the caller.
std::vector<const CFileFolderInfo*> Entries(const std::vector<CFileFolderInfo>& files) {
  std::vector<const CFileFolderInfo*> entries;
  entries.reserve(files.size());
  for (const CFileFolderInfo& file : files) entries.push_back(&file);
  return entries;
}

// The channels to process, or none when the command ends here: the dialog
// was cancelled, or there is no channel or no file to work on.
std::optional<std::vector<int>> AskChannels(const SArchiveCommandContext& context, std::size_t files) {
  CSelectChanelsDlg dialog(context.localization, context.parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (!ProcessingInputReady(dialog.Channels(), files)) return std::nullopt;
  return dialog.Channels();
}

// Runs the operation behind the busy dialog; it comes back after the run
// with what Run returned.
template <typename Operation>
std::unique_ptr<Operation> RunBusy(const SArchiveCommandContext& context, std::unique_ptr<Operation> operation,
                                   int* run) {
  CLongRunDlg busy(std::move(operation), context.localization, context.parent);
  *run = busy.RunModal();
  return std::unique_ptr<Operation>(static_cast<Operation*>(busy.TakeOperation().release()));
}

void ShowNoValues(const SArchiveCommandContext& context) {
  const SProcessingMessage message = NoValuesOfCorrectFormatMessage(context.localization);
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(message.caption), QString::fromStdString(message.text),
                  QMessageBox::Ok, context.parent);
  box.setObjectName("noValuesOfCorrectFormatBox");
  box.exec();
}

// Runs the operation behind the busy dialog and ends the command as its run
// says: quietly, with the message that no values had the right format, or
// with `showResult` on the result it hands over.
template <typename Operation, typename ShowResult>
void RunAndShow(const SArchiveCommandContext& context, std::unique_ptr<Operation> operation, ShowResult showResult) {
  int run = 0;
  const auto done = RunBusy(context, std::move(operation), &run);
  switch (ProcessingEnd(run, done && done->GetResult())) {
    case EProcessingEnd::kQuiet:
      break;
    case EProcessingEnd::kNoValuesMessage:
      ShowNoValues(context);
      break;
    case EProcessingEnd::kShowResult:
      showResult(std::move(*done->TakeResult()));
      break;
  }
}

}  // namespace

void RunThreeExtremes(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files) {
  const std::optional<std::vector<int>> channels = AskChannels(context, files.size());
  if (!channels) return;
  RunAndShow(context, std::make_unique<CCalc3ExtremusOperation>(Entries(files), *channels), [&](auto result) {
    C3ExtrenumResultDlg dialog(*channels, std::move(result), context.localization, context.parent);
    dialog.exec();
  });
}

void RunSelectByRange(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files) {
  const std::optional<std::vector<int>> channels = AskChannels(context, files.size());
  if (!channels) return;
  SRangeBounds bounds;
  {
    CRangeSelectDlg dialog(context.localization, context.parent);
    if (dialog.exec() != QDialog::Accepted) return;
    bounds = dialog.Bounds();
  }
  RunAndShow(context, std::make_unique<CSelectByRangeOperation>(Entries(files), *channels, bounds), [&](auto result) {
    CSelectByRangeResultDlg dialog(*channels, std::move(result), context.localization, context.parent);
    dialog.RunModal();
  });
}

}  // namespace tarvik

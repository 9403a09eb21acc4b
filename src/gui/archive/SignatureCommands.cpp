// The file manager's signature check and removal and its merge.
#include <QFileDialog>
#include <QMessageBox>
#include <filesystem>
#include <memory>

#include "StringIds.h"
#include "core/archive/CheckDigitalSignOperation.h"
#include "core/archive/MergeFilesOperation.h"
#include "core/archive/RemoveSignOperation.h"
#include "core/base/Localization.h"
#include "core/filemanager/ArchiveOutputs.h"
#include "core/filemanager/SignatureCheckTexts.h"
#include "gui/archive/ArchiveCommands.h"
#include "gui/archive/SignatureDialogs.h"
#include "gui/operations/LongRunDlg.h"
#include "gui/operations/WindowQuestions.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The pointers lead into the caller's vector, which has to stay alive and unchanged while an
// operation uses them. The commands below meet this by running the operation to its end before
// they return.
std::vector<const CFileFolderInfo*> Pointers(const std::vector<CFileFolderInfo>& files) {
  std::vector<const CFileFolderInfo*> list;
  list.reserve(files.size());
  for (const CFileFolderInfo& file : files) list.push_back(&file);
  return list;
}

// Where the file dialogs open: the folder of the selected files.
QString StartFolder(const std::vector<CFileFolderInfo>& files) {
  // front() needs at least one file; the commands return early on an empty selection.
  return Q(std::filesystem::path(files.front().path).parent_path().string());
}

void ShowMessage(QWidget* parent, const SArchiveOutputMessage& message, const char* name) {
  QMessageBox box(message.warning ? QMessageBox::Warning : QMessageBox::Critical, Q(message.caption), Q(message.text),
                  QMessageBox::Ok, parent);
  box.setObjectName(name);
  box.exec();
}

// The removal's questions, for an operation made before the dialog that
// answers them: they reach it once it is there.
class CQuestionsOnceThere : public IFileExistsQuestion {
 public:
  // The object is not owned and has to exist for as long as questions may come.
  void Set(IFileExistsQuestion* questions) { m_questions = questions; }
  // A question that comes before Set() is answered with kCancel.
  int AskFileExists(const std::string& fileName, unsigned buttons) override {
    return m_questions ? m_questions->AskFileExists(fileName, buttons) : kCancel;
  }

 private:
  IFileExistsQuestion* m_questions = nullptr;
};

}  // namespace

// Asks for the key, runs the check behind a busy dialog, then lists the results. Cancelling the
// key dialog, a text that gives no key, or a run that does not complete ends the command without a
// result list.
void RunCheckSignature(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files) {
  if (files.empty()) return;
  std::optional<TSignatureKey> key;
  {
    // The block ends the key dialog's life before the long run starts; the key outlives it in
    // `key`.
    CDigitalSignatureCheckInputDlg input(context.localization, context.parent);
    if (input.exec() != QDialog::Accepted) return;
    key = CheckKeyFromText(input.KeyText());
  }
  if (!key) return;
  CLongRunDlg dialog(std::make_unique<CCheckDigitalSignOperation>(Pointers(files), key), context.localization,
                     context.parent);
  // RunModal() gives 1 for a completed run; anything else leaves nothing to show.
  if (dialog.RunModal() != 1) return;
  auto& operation = static_cast<CCheckDigitalSignOperation&>(dialog.Operation());
  // The results change owner here, so they no longer depend on the operation that `dialog` holds.
  const std::unique_ptr<std::vector<SSignCheckResult>> results = operation.TakeResult();
  if (!results) return;
  CDigitalSignatureCheckOutputDlg output(context.localization, std::move(*results), context.parent);
  output.exec();
}

// Asks for a target folder, runs the removal into it and reports what went wrong. The outcome is
// read after a broken-off run too, so RemoveSignMessage() gets the failures met up to then and
// decides whether there is anything to say.
void RunRemoveSignature(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files) {
  if (files.empty()) return;
  QString folder;
  {
    QFileDialog chooser(context.parent, Q(context.localization.GetString(IDS_FIND_DIR)), StartFolder(files));
    chooser.setObjectName("removeSignFolderDialog");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    folder = chooser.selectedFiles().first();
  }
  // The operation wants its question target when it is made, but the window that asks needs the
  // dialog, which in turn needs the operation. This holder breaks the circle. It is declared
  // before the dialog, so it is destroyed after it and the operation's pointer stays valid.
  CQuestionsOnceThere questions;
  CLongRunDlg dialog(
      std::make_unique<CRemoveSignOperation>(Pointers(files), std::filesystem::path(folder.toStdString()), &questions),
      context.localization, context.parent);
  // Asked from the worker, shown on the window's thread in front of the busy dialog.
  CWindowQuestions windowQuestions(&dialog, context.localization, dialog.Operation());
  // Has to precede RunModal(), or the first existing file would be answered with kCancel instead
  // of being asked about.
  questions.Set(&windowQuestions);
  SRemoveSignOutcome outcome;
  outcome.completed = dialog.RunModal() == 1;
  // The operation lives in the dialog, so its findings are copied into `outcome` while the dialog
  // still exists.
  const auto& operation = static_cast<const CRemoveSignOperation&>(dialog.Operation());
  outcome.failedFiles = operation.FailedFiles();
  outcome.writeFailedFiles = operation.WriteFailedFiles();
  outcome.firstWriteFailure = operation.FirstWriteFailure();
  outcome.longLines = operation.ReadStats().longLines;
  if (const auto message = RemoveSignMessage(outcome, context.localization))
    ShowMessage(context.parent, *message, "removeSignErrorBox");
}

// Asks for the target file, merges the selected files into it and reports failures. The target
// goes through a fixed order: Prepare(), the run writing to WritePath(), then Finish().
void RunMergeFiles(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files) {
  if (files.empty()) return;
  QString chosen;
  {
    QFileDialog chooser(context.parent, QString(), StartFolder(files));
    chooser.setObjectName("mergeFileDialog");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilter(QStringLiteral("CSV files (*.csv)"));
    // Added when the user types a name without a suffix. substr(1) drops the extension's first
    // character, so ".csv" would give "csv".
    chooser.setDefaultSuffix(Q(std::string(kMergeExtension.substr(1))));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    chosen = chooser.selectedFiles().first();
  }
  CMergeTarget target(MergeTargetPath(chosen.toStdString()), files);
  SMergeOutcome outcome;
  // If the target cannot be prepared, the run and Finish() are skipped and just the message below
  // is left.
  outcome.targetFailed = !target.Prepare();
  if (!outcome.targetFailed) {
    CLongRunDlg dialog(std::make_unique<CMergeFilesOperation>(Pointers(files), target.WritePath()),
                       context.localization, context.parent);
    outcome.completed = dialog.RunModal() == 1;
    const auto& operation = static_cast<const CMergeFilesOperation&>(dialog.Operation());
    // This assignment loses nothing, as the flag is false whenever this block is entered.
    outcome.targetFailed = operation.TargetFailed();
    outcome.writeError = operation.WriteError();
    outcome.longLines = operation.ReadStats().longLines;
    // Finish() is called after a broken-off run as well and told which case it is. Its failure can
    // set the flag but not clear one the operation has reported.
    if (!target.Finish(outcome.completed)) outcome.targetFailed = true;
  }
  if (const auto message = MergeMessage(outcome, target.Target(), context.localization))
    ShowMessage(context.parent, *message, "mergeErrorBox");
}

}  // namespace tarvik

#pragma once

#include <vector>

#include "core/base/FileFolderInfo.h"

class QWidget;

namespace tarvik {

class CLocalization;

// What an archive command of the file manager needs: the window that owns
// its dialogs and the texts. The files are the archive files selected in the
// local panel, in list order, each with its full path.
struct SArchiveCommandContext {
  QWidget* parent = nullptr;
  const CLocalization& localization;
};

// Each command asks what it needs (a key, channels, bounds, a target),
// runs its operation behind the busy dialog (cancellable) and shows its
// result; it returns when everything it opened is closed.
void RunCheckSignature(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files);
void RunRemoveSignature(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files);
void RunMergeFiles(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files);
void RunThreeExtremes(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files);
void RunSelectByRange(const SArchiveCommandContext& context, const std::vector<CFileFolderInfo>& files);

}  // namespace tarvik

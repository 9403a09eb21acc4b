#pragma once

#include <string>

#include "core/operations/CopyFailures.h"

namespace tarvik {

class CLocalization;

// What the status pane's message line says when a synchronization run of the
// window has ended (`result` 1 completed, 0 cancelled), empty for nothing:
// - every file copied whole, or a run cancelled (by the operator, by Stop,
//   or for other card work, after which it starts again): nothing;
// - files left incomplete because the link was lost (the first failure is
//   a link-lost code): nothing either; the link indicator and the exchange's
//   error text say so, every poll's timeout would overwrite the message at
//   once, and the next run completes the files;
// - otherwise, when files were left incomplete (the card broke a read off,
//   a local file could not be written): "Синхронизация: файлов скопировано
//   не полностью: N".
// A listing cut short without a file left incomplete says nothing.
std::string SynchronizationEndMessage(const CLocalization& localization, int result, const SCopyFailures& failures);

}  // namespace tarvik

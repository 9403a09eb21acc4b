#pragma once

#include <QWidget>
#include <cstdint>

#include "core/operations/CopyFilesDialogModel.h"

class QLabel;
class QProgressBar;

namespace tarvik {

// What a copy from the memory card shows while it runs: the text (waiting,
// then the file being copied), a bar for the file (a marquee until the total
// is known) and a bar for the whole copy. The copy dialogs place it and feed
// it the copy's total and its progress every tick.
class CCopyProgressView : public QWidget {
  Q_OBJECT

 public:
  explicit CCopyProgressView(const CLocalization& localization, QWidget* parent = nullptr);

  void TotalKnown(std::uint64_t total);
  void Tick(const SProgressSnapshot& progress);
  void Relabel();

  const CCopyFilesDialogModel& Model() const { return m_model; }
  CCopyFilesDialogModel& Model() { return m_model; }

 private:
  CCopyFilesDialogModel m_model;
  QLabel* m_label = nullptr;
  QProgressBar* m_fileBar = nullptr;
  QProgressBar* m_totalBar = nullptr;
};

}  // namespace tarvik

#pragma once

#include <cstdint>
#include <string>

#include "core/base/LongRunDlgModel.h"
#include "core/base/LongRunOperation.h"

namespace tarvik {

class CLocalization;

// The busy dialog of a copy from the memory card, without its widgets. While
// the copy gathers its files the label asks to wait and the file bar is a
// moving marquee; once the total is known the label names the file being
// copied, the file bar shows how far that file is and a second bar, shown
// from then on, how far the whole copy is. Byte counts reach the bars shifted
// right far enough to fit in 31 bits (ProgressShift), so that copies beyond
// 4 GiB still move both bars in proportion.
class CCopyFilesDialogModel {
 public:
  // The dialog refreshes itself every 100 ms.
  static constexpr int kTickMs = 100;

  // A bar's range (0 to maximum) and position.
  struct SBar {
    std::uint32_t maximum = 0;
    std::uint32_t position = 0;
    bool operator==(const SBar&) const = default;
  };

  explicit CCopyFilesDialogModel(const CLocalization& localization);

  // Shift that brings a byte count into a bar's 31 bits: 0 when the count is
  // below 2^31, otherwise one more than the number of significant bits of its
  // upper 32 bits (1 when they are 0).
  static unsigned ProgressShift(std::uint64_t count);

  // The copy knows how many bytes it will transfer.
  void OnTotalKnown(std::uint64_t totalBytes);
  // The 100 ms tick, with the copy's progress; before the total is known only
  // the marquee moves.
  void OnTick(const SProgressSnapshot& progress);

  // "Копирование".
  std::string Caption() const;
  std::string CancelText() const { return CLongRunDlgModel::CancelText(m_localization); }
  // "Подождите, собирается информация о файлах...", then "Копируется файл \"NAME\"".
  const std::string& Label() const { return m_label; }
  // The total is known: the file bar is a plain bar and the total bar shows.
  bool Started() const { return m_started; }
  // Ticks of the marquee so far (it moves one step a tick until the start).
  int MarqueeSteps() const { return m_marqueeSteps; }
  const SBar& FileBar() const { return m_fileBar; }
  const SBar& TotalBar() const { return m_totalBar; }
  unsigned TotalShift() const { return m_totalShift; }

  CLongRunDlgModel& Flow() { return m_flow; }

 private:
  const CLocalization& m_localization;
  std::string m_label;
  bool m_started = false;
  int m_marqueeSteps = 0;
  unsigned m_totalShift = 0;
  SBar m_fileBar;
  SBar m_totalBar;
  CLongRunDlgModel m_flow;
};

}  // namespace tarvik

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Rs2Mode.h"
#include "core/base/AppSettings.h"
#include "core/base/ChanelData.h"
#include "core/config/CellInput.h"
#include "core/config/ChannelTableRules.h"
#include "core/config/PageColours.h"
#include "core/config/TableRowsListener.h"
#include "core/devicelink/IndividualArchiveParameters.h"

namespace tarvik {

class CLocalization;

// The archive channel table without its widgets: the 64 edited channels (row
// n is channel n, counted from 0), the colour state of every row, and the
// channel last copied. It compares the rows with the settings' stored copies
// and synchronised flags and keeps both up to date after reads and writes; the
// panel only shows what it holds and repaints what an operation returns.
// Rows or channels outside 0..63 are ignored.
class CChannelTableState {
 public:
  static constexpr int kRowCount = static_cast<int>(kArchiveChannelCount);

  // Rows from the settings' copies with the settings' RS2 mode applied, every
  // row changed: nothing is known to match the logger yet.
  CChannelTableState(SAppSettings& settings, const CLocalization& localization);

  // Who hears of the rows that change (none: nobody).
  void SetListener(ITableRowsListener* listener) { m_report.SetListener(listener); }
  ITableRowsListener* Listener() const { return m_report.Listener(); }

  // Every channel number, in order (for Read all and Write all).
  static std::vector<int> AllChannels();

  const CChanelData& Row(int row) const;
  EChangedState RowState(int row) const;
  const std::optional<CChanelData>& Clipboard() const { return m_clipboard; }

  // Cells.
  std::string CellText(int row, EChannelColumn column) const;
  int CellImage(int row, EChannelColumn column) const;
  bool IsCellFixed(int row, EChannelColumn column) const;
  ECellColour CellColour(int row, EChannelColumn column) const;
  // Whether the cell opens an editor (a column with one, not fixed).
  bool IsCellEditable(int row, EChannelColumn column) const;

  // Editors. The entries of a list column (the protocols by the settings' RS2
  // mode), the code to select in it, and the text a text editor starts with.
  std::vector<SListEntry> ListEntries(EChannelColumn column) const;
  std::optional<std::int32_t> EditorCode(int row, EChannelColumn column) const;
  std::string EditorText(int row, EChannelColumn column) const;
  // Stores what the editor handed back (with the clamps of the column; a new
  // protocol fixes and frees cells) and evaluates the row. The row is
  // reported even when nothing changed: its cell shows the stored value
  // again, not the typed one. Nothing for a cell that is not editable.
  void Commit(int row, EChannelColumn column, const SCellInput& input);

  // Check boxes of columns 0 (polling) and 1 (archiving): a click on a row's
  // cell toggles it (the row reported); the header box sets it on every row
  // (every row reported).
  void Toggle(int row, EChannelColumn column);
  void SetAll(EChannelColumn column, bool on);

  // The RS2 mode changed: in Spy mode RTU, ASCII and Ravlen channels become
  // Ravlen, in Slave mode Ravlen channels become RTU; all rows are evaluated
  // and reported.
  void ApplyRs2Mode(ERs2Mode mode);
  // Default channels named "Канал 1" to "Канал 64", every row reported;
  // nothing is sent.
  void Defaults();

  // The records of a write of `channels`, in the given order.
  std::vector<SIndividualArchiveParameters> RecordsToWrite(std::span<const int> channels) const;
  // A read ended: every record with a channel number (failed reads have none,
  // -1) replaces its row and the settings' copy, and marks the channel
  // synchronised. Those rows are reported, neighbours together.
  void ApplyRead(std::span<const SIndividualArchiveParameters> records);
  // A write ended with these (success, channel) pairs: every written row
  // becomes the settings' copy and is synchronised (and reported, neighbours
  // together); failed ones keep their colour.
  void ApplyWritten(std::span<const std::pair<bool, int>> outcomes);
  // The channels Write changed writes: the rows shown changed, in order.
  std::vector<int> ChangedChannels() const;

  // Copies every row into the settings and sets every synchronised flag
  // (the settings are being saved). The colours stay until the next
  // evaluation.
  void StoreIntoSettings();
  // Rows from the settings' copies, the settings' RS2 mode applied; every row
  // reported.
  void ReloadFromSettings();
  // Every row changed (a configuration file was loaded), and reported.
  void MarkAllChanged();

  // Copy of a row, and paste into a row keeping its name (the row reported);
  // nothing without a clipboard or when the clipboard equals the row.
  void Copy(int row);
  void Paste(int row);

 private:
  static bool IsRow(int row) { return row >= 0 && row < kRowCount; }
  static std::size_t At(int row) { return static_cast<std::size_t>(row); }
  void Evaluate(int row);
  void EvaluateAll();
  void StoreRow(int row);
  void LoadFromSettings();

  SAppSettings& m_settings;
  const CLocalization& m_localization;
  std::array<CChanelData, kArchiveChannelCount> m_rows;
  std::array<EChangedState, kArchiveChannelCount> m_states{};  // kChanged
  std::optional<CChanelData> m_clipboard;
  CTableRowsReporter m_report;
};

}  // namespace tarvik

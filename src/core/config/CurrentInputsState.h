#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/AppSettings.h"
#include "core/base/CurrentChannelData.h"
#include "core/config/CellInput.h"
#include "core/config/CurrentInputsRules.h"
#include "core/config/PageColours.h"
#include "core/config/TableRowsListener.h"
#include "core/devicelink/CurrentChannelArchiveParameters.h"

namespace tarvik {

class CLocalization;

// The current inputs table without its widgets: the four edited inputs (row
// n is input n + 1) and the colour state of every row, compared with the
// settings' stored copy and its one synchronised flag for all four. Every
// change reports the rows it touched to the listener (TableRowsListener.h).
// Rows outside 0..3 are ignored.
class CCurrentInputsState {
 public:
  static constexpr int kRowCount = static_cast<int>(kCurrentChannelCount);

  // Rows from the settings' copy, every row changed.
  CCurrentInputsState(SAppSettings& settings, const CLocalization& localization);

  // Who hears of the rows that change (none: nobody).
  void SetListener(ITableRowsListener* listener) { m_report.SetListener(listener); }
  ITableRowsListener* Listener() const { return m_report.Listener(); }

  const CCurrentChannelData& Row(int row) const;
  EChangedState RowState(int row) const;

  // Cells: the number column is fixed grey, the others show the row's state.
  std::string CellText(int row, ECurrentColumn column) const;
  static bool IsCellFixed(ECurrentColumn column) { return column == ECurrentColumn::kNumber; }
  ECellColour CellColour(int row, ECurrentColumn column) const;
  // Whether the cell opens an editor: every column but the number.
  bool IsCellEditable(int row, ECurrentColumn column) const;

  // Editors: the ranges, the code to select, the text an edit starts with.
  std::vector<SListEntry> ListEntries(ECurrentColumn column) const;
  std::optional<std::int32_t> EditorCode(int row, ECurrentColumn column) const;
  std::string EditorText(int row, ECurrentColumn column) const { return CellText(row, column); }
  // Stores an edited cell (the filter clamped) and evaluates the row; the row
  // is reported even when nothing changed. Nothing for the number column.
  void Commit(int row, ECurrentColumn column, const SCellInput& input);

  // Compares every row with the settings' copy; every row reported.
  void Evaluate();
  // Range 4-20 mA, filter 100, physical values 0 and 100 on every input,
  // every row reported; nothing is sent.
  void Defaults();

  // The record of a write of the four inputs.
  CurrentChannels RecordToWrite() const;
  // A read succeeded: the rows take the inputs read, which become the
  // settings' copy, synchronised; every row reported.
  void ApplyRead(const CurrentChannels& inputs);
  // A write succeeded: the rows become the settings' copy, synchronised;
  // every row reported.
  void ApplyWritten();

  // Copies the rows into the settings and sets the synchronised flag (the
  // settings are being saved); the colours stay until the next evaluation.
  void StoreIntoSettings();
  // Rows from the settings' copy, evaluated; every row reported.
  void ReloadFromSettings();
  // Every row changed (a configuration file was loaded), and reported.
  void MarkAllChanged();

 private:
  static bool IsRow(int row) { return row >= 0 && row < kRowCount; }
  static std::size_t At(int row) { return static_cast<std::size_t>(row); }
  void EvaluateRow(int row);

  SAppSettings& m_settings;
  const CLocalization& m_localization;
  std::array<CCurrentChannelData, kCurrentChannelCount> m_rows;
  std::array<EChangedState, kCurrentChannelCount> m_states{};  // kChanged
  CTableRowsReporter m_report;
};

}  // namespace tarvik

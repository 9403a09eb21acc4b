/*
 * Keeps a working copy of the current inputs that the table shows and edits, apart from the
 * settings. Edits and defaults change only m_rows; StoreIntoSettings is the one place that copies
 * the rows to the settings and marks them synchronised. Each row's state comes from comparing it
 * with the settings, so it is evaluated again after either side changes, and m_report is then told
 * which rows to refresh.
 */
#include "core/config/CurrentInputsState.h"

namespace tarvik {

namespace {

// Row returns a reference, so an index out of range needs a default row that outlives the call.
const CCurrentChannelData& NoRow() {
  static const CCurrentChannelData none;
  return none;
}

}  // namespace

CCurrentInputsState::CCurrentInputsState(SAppSettings& settings, const CLocalization& localization)
    : m_settings(settings), m_localization(localization), m_rows(settings.current_channels) {
  // Rows start as changed even though they were just copied from the settings; Evaluate does the
  // comparison.
  MarkAllChanged();
}

const CCurrentChannelData& CCurrentInputsState::Row(int row) const { return IsRow(row) ? m_rows[At(row)] : NoRow(); }

EChangedState CCurrentInputsState::RowState(int row) const {
  return IsRow(row) ? m_states[At(row)] : EChangedState::kChanged;
}

std::string CCurrentInputsState::CellText(int row, ECurrentColumn column) const {
  if (!IsRow(row)) return {};
  return CurrentInputCellText(m_rows[At(row)], row, column, m_localization);
}

ECellColour CCurrentInputsState::CellColour(int row, ECurrentColumn column) const {
  // Tested before the row's state, so a fixed cell keeps its colour in a changed row.
  if (IsCellFixed(column)) return ECellColour::kFixed;
  return RowState(row) == EChangedState::kChanged ? ECellColour::kChanged : ECellColour::kNormal;
}

bool CCurrentInputsState::IsCellEditable(int row, ECurrentColumn column) const {
  // The column is checked before it is used as an index below; kCount would lie one past the last
  // column.
  if (!IsRow(row) || column < ECurrentColumn::kNumber || column >= ECurrentColumn::kCount) return false;
  return !IsCellFixed(column) &&
         CurrentInputColumns()[static_cast<std::size_t>(column)].editor != ECellEditor::kNone;
}

std::vector<SListEntry> CCurrentInputsState::ListEntries(ECurrentColumn column) const {
  if (column != ECurrentColumn::kRange) return {};
  return MeterRangeEntries(m_localization);
}

std::optional<std::int32_t> CCurrentInputsState::EditorCode(int row, ECurrentColumn column) const {
  if (!IsRow(row) || column != ECurrentColumn::kRange) return std::nullopt;
  return m_rows[At(row)].meter_range;
}

void CCurrentInputsState::Commit(int row, ECurrentColumn column, const SCellInput& input) {
  if (!IsCellEditable(row, column)) return;
  if (CommitCurrentInputCell(m_rows[At(row)], column, input)) EvaluateRow(row);
  // Reported even when nothing changed: 50 typed over a filter of 100 is clamped to 100, so the
  // value stays but the row is still reported. The evaluation comes first, so the state is up to
  // date by then.
  m_report.Row(row);
}

void CCurrentInputsState::Evaluate() {
  for (int row = 0; row < kRowCount; ++row) EvaluateRow(row);
  m_report.All();
}

void CCurrentInputsState::Defaults() {
  m_rows.fill(CCurrentChannelData{});
  Evaluate();
}

CurrentChannels CCurrentInputsState::RecordToWrite() const {
  CurrentChannels inputs;
  for (int row = 0; row < kRowCount; ++row) inputs[At(row)] = ToCurrentChannelArchiveParameters(m_rows[At(row)]);
  return inputs;
}

// After a read the rows hold the logger's values, just as after a write, so both end in
// ApplyWritten.
void CCurrentInputsState::ApplyRead(const CurrentChannels& inputs) {
  for (int row = 0; row < kRowCount; ++row) FromCurrentChannelArchiveParameters(inputs[At(row)], m_rows[At(row)]);
  ApplyWritten();
}

void CCurrentInputsState::ApplyWritten() {
  // Has to come before Evaluate, which would otherwise compare the rows with the old settings and
  // the old flag.
  StoreIntoSettings();
  Evaluate();
}

void CCurrentInputsState::StoreIntoSettings() {
  m_settings.current_channels = m_rows;
  m_settings.current_channels_synchronized = true;
}

// Discards edits not yet stored. The synchronised flag stays as the settings have it.
void CCurrentInputsState::ReloadFromSettings() {
  m_rows = m_settings.current_channels;
  Evaluate();
}

void CCurrentInputsState::MarkAllChanged() {
  m_states.fill(EChangedState::kChanged);
  m_report.All();
}

// The earlier state feeds into the new one, so m_states must be filled before the first call, as
// the constructor does. Reporting is left to the caller.
void CCurrentInputsState::EvaluateRow(int row) {
  const std::size_t at = At(row);
  m_states[at] = EvaluateChangedState(m_states[at], m_rows[at] == m_settings.current_channels[at],
                                      m_settings.current_channels_synchronized);
}

}  // namespace tarvik

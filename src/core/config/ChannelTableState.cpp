/*
 * Keeps the edited rows and their colour states apart from the settings, which hold the last
 * stored copy and synchronised flag of each channel. Edits change m_rows alone; Evaluate then
 * derives the row's state by comparing it with the settings, and m_report tells the listener which
 * rows to repaint. Reads and successful writes go the other way: StoreRow copies the row into the
 * settings and sets its flag before the evaluation. An operation that changes a row must therefore
 * change the data first, then evaluate, then report.
 */
#include "core/config/ChannelTableState.h"

namespace tarvik {

namespace {

using C = EChannelColumn;

// A default channel that lives as long as the program, so Row can return a reference even for a
// row number outside the table.
const CChanelData& NoRow() {
  static const CChanelData none;
  return none;
}

bool IsCheckBoxColumn(EChannelColumn column) { return column == C::kInUse || column == C::kArchiving; }

}  // namespace

CChannelTableState::CChannelTableState(SAppSettings& settings, const CLocalization& localization)
    : m_settings(settings), m_localization(localization) {
  // MarkAllChanged has to come last: ApplyRs2Mode ends in EvaluateAll, which computes each state
  // anew.
  LoadFromSettings();
  ApplyRs2Mode(m_settings.Rs2Mode());
  // Changed even where a row equals a synchronised copy.
  MarkAllChanged();
}

std::vector<int> CChannelTableState::AllChannels() {
  std::vector<int> channels(kRowCount);
  for (int c = 0; c < kRowCount; ++c) channels[At(c)] = c;
  return channels;
}

const CChanelData& CChannelTableState::Row(int row) const { return IsRow(row) ? m_rows[At(row)] : NoRow(); }

EChangedState CChannelTableState::RowState(int row) const {
  return IsRow(row) ? m_states[At(row)] : EChangedState::kChanged;
}

std::string CChannelTableState::CellText(int row, EChannelColumn column) const {
  if (!IsRow(row)) return {};
  return ChannelCellText(m_rows[At(row)], row, column, m_localization);
}

int CChannelTableState::CellImage(int row, EChannelColumn column) const { return ChannelCellImage(Row(row), column); }

bool CChannelTableState::IsCellFixed(int row, EChannelColumn column) const {
  return IsChannelCellFixed(Row(row).protocol, column);
}

ECellColour CChannelTableState::CellColour(int row, EChannelColumn column) const {
  // Fixed wins over changed: a locked cell stays grey even in a changed row.
  if (IsCellFixed(row, column)) return ECellColour::kFixed;
  return RowState(row) == EChangedState::kChanged ? ECellColour::kChanged : ECellColour::kNormal;
}

bool CChannelTableState::IsCellEditable(int row, EChannelColumn column) const {
  // The range is tested first because the column is then used as an index into ChannelColumns.
  if (!IsRow(row) || column < C::kInUse || column >= C::kCount) return false;
  return ChannelColumns()[static_cast<std::size_t>(column)].editor != ECellEditor::kNone && !IsCellFixed(row, column);
}

std::vector<SListEntry> CChannelTableState::ListEntries(EChannelColumn column) const {
  return ChannelListEntries(column, m_settings.Rs2Mode(), m_localization);
}

std::optional<std::int32_t> CChannelTableState::EditorCode(int row, EChannelColumn column) const {
  if (!IsRow(row)) return std::nullopt;
  return ChannelListCode(m_rows[At(row)], column);
}

std::string CChannelTableState::EditorText(int row, EChannelColumn column) const {
  // The cell text, the index's "no index" included ("-1").
  return CellText(row, column);
}

void CChannelTableState::Commit(int row, EChannelColumn column, const SCellInput& input) {
  if (!IsCellEditable(row, column)) return;
  if (CommitChannelCell(m_rows[At(row)], column, input)) Evaluate(row);
  m_report.Row(row);
}

void CChannelTableState::Toggle(int row, EChannelColumn column) {
  if (!IsRow(row) || !IsCheckBoxColumn(column)) return;
  CChanelData& data = m_rows[At(row)];
  std::int32_t& flag = column == C::kInUse ? data.in_use : data.archiving_state;
  // Any value other than 0 counts as ticked and becomes 0, so after a click the flag is exactly 0
  // or 1.
  flag = flag != 0 ? 0 : 1;
  Evaluate(row);
  m_report.Row(row);
}

void CChannelTableState::SetAll(EChannelColumn column, bool on) {
  if (!IsCheckBoxColumn(column)) return;
  for (auto& data : m_rows) (column == C::kInUse ? data.in_use : data.archiving_state) = on ? 1 : 0;
  EvaluateAll();
}

void CChannelTableState::ApplyRs2Mode(ERs2Mode mode) {
  // Only the edited rows are converted. The settings' copies keep their protocols, so a converted
  // row can differ from its copy when it is evaluated.
  for (auto& data : m_rows) data.protocol = ProtocolForRs2Mode(mode, data.protocol);
  EvaluateAll();
}

void CChannelTableState::Defaults() {
  for (int row = 0; row < kRowCount; ++row) m_rows[At(row)] = DefaultChannel(row, m_localization);
  EvaluateAll();
}

std::vector<SIndividualArchiveParameters> CChannelTableState::RecordsToWrite(std::span<const int> channels) const {
  std::vector<SIndividualArchiveParameters> records;
  records.reserve(channels.size());
  for (const int channel : channels) {
    // Unknown channels are skipped, so the result can be shorter than the list; each record
    // carries its own channel number.
    if (IsRow(channel)) {
      records.push_back(ToIndividualArchiveParameters(m_rows[At(channel)], static_cast<std::int16_t>(channel)));
    }
  }
  return records;
}

void CChannelTableState::ApplyRead(std::span<const SIndividualArchiveParameters> records) {
  std::vector<int> rows;
  for (const auto& record : records) {
    // A failed read leaves the record's channel at -1 (65535 as a register).
    const int row = record.channel;
    if (!IsRow(row)) continue;
    FromIndividualArchiveParameters(record, m_rows[At(row)]);
    // StoreRow must run before Evaluate, which compares with the copy and flag written here. If a
    // channel occurs twice, the later record wins.
    StoreRow(row);
    Evaluate(row);
    rows.push_back(row);
  }
  m_report.Rows(std::move(rows));
}

void CChannelTableState::ApplyWritten(std::span<const std::pair<bool, int>> outcomes) {
  std::vector<int> rows;
  for (const auto& [written, row] : outcomes) {
    if (!written || !IsRow(row)) continue;
    StoreRow(row);
    Evaluate(row);
    rows.push_back(row);
  }
  m_report.Rows(std::move(rows));
}

std::vector<int> CChannelTableState::ChangedChannels() const {
  std::vector<int> channels;
  for (int row = 0; row < kRowCount; ++row) {
    if (m_states[At(row)] == EChangedState::kChanged) channels.push_back(row);
  }
  return channels;
}

void CChannelTableState::StoreIntoSettings() {
  // Without an evaluation m_states stays as it was, so ChangedChannels still lists the same rows
  // afterwards.
  for (int row = 0; row < kRowCount; ++row) StoreRow(row);
}

void CChannelTableState::ReloadFromSettings() {
  // Replaces all edited rows, so edits not yet stored are lost; the clipboard is kept. The mode is
  // applied afterwards because the loaded copies may hold protocols it doesn't offer.
  LoadFromSettings();
  ApplyRs2Mode(m_settings.Rs2Mode());
}

void CChannelTableState::MarkAllChanged() {
  m_states.fill(EChangedState::kChanged);
  m_report.All();
}

void CChannelTableState::Copy(int row) {
  if (IsRow(row)) m_clipboard = m_rows[At(row)];
}

void CChannelTableState::Paste(int row) {
  // The paste itself happens inside this condition, after the checks that the row exists and the
  // clipboard is filled. The clipboard stays filled, so one copy can go into several rows.
  if (!IsRow(row) || !m_clipboard || !PasteChannel(*m_clipboard, m_rows[At(row)])) return;
  Evaluate(row);
  m_report.Row(row);
}

void CChannelTableState::Evaluate(int row) {
  const std::size_t at = At(row);
  // The previous state is an input too, beside the comparison and the flag, so m_states must hold
  // a valid state before the first call.
  m_states[at] = EvaluateChangedState(m_states[at], m_rows[at] == m_settings.archiving_channels[at],
                                      m_settings.channel_synchronized[at]);
}

void CChannelTableState::EvaluateAll() {
  for (int row = 0; row < kRowCount; ++row) Evaluate(row);
  m_report.All();
}

void CChannelTableState::StoreRow(int row) {
  // Leaves the row's state alone; callers that want the colour to follow must call Evaluate
  // themselves.
  m_settings.archiving_channels[At(row)] = m_rows[At(row)];
  m_settings.channel_synchronized[At(row)] = true;
}

void CChannelTableState::LoadFromSettings() { m_rows = m_settings.archiving_channels; }

}  // namespace tarvik

#pragma once

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/base/Localization.h"
#include "core/config/CellInput.h"
#include "core/config/PageColours.h"
#include "core/config/TableRowsListener.h"
#include "gui/controls/ListCtrlEx.h"
#include "gui/controls/ListCtrlModelBase.h"

namespace tarvik {

// A configuration table (CChannelTableState, CCurrentInputsState) as a Qt
// model: every cell is read from the state when it is shown, and every edit
// goes into the state through its own rules. The state reports the rows that
// changed; the model passes them on as dataChanged. It keeps no copy of a
// cell.
//
// Columns are the state's columns in order. Check boxes (the channel table's
// polling and archiving) are the check state; a click is the owner's to turn
// into a toggle of the state, or setData() with Qt::CheckStateRole.
//
// setData() with Qt::EditRole commits: an SCellInput as an editor hands it
// back, a number as a list column's code, a text as the text typed (in a list
// column, the text of an entry). A cell that is not editable takes nothing.
// Every end of an edit commits, Escape too: the cell then shows the value
// kept, clamped as its column wants it.
//
// The state must outlive the model: the owner deletes the view with its
// model before the state.
template <typename TState, typename TColumn>
class CStateTableModel final : public CListCtrlModelBase, private ITableRowsListener {
 public:
  CStateTableModel(TState& state, std::span<const SColumnSpec> columns, const CLocalization& localization,
                   QObject* parent = nullptr)
      : CListCtrlModelBase(parent), m_state(state), m_columns(columns), m_localization(localization) {
    m_state.SetListener(this);
  }
  ~CStateTableModel() override {
    if (m_state.Listener() == this) m_state.SetListener(nullptr);
  }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : TState::kRowCount; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !IsCell(index.row(), index.column())) return {};
    const int row = index.row();
    const auto column = static_cast<TColumn>(index.column());
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(m_state.CellText(row, column));
      case Qt::EditRole:
        return QString::fromStdString(m_state.EditorText(row, column));
      case Qt::CheckStateRole:
        if constexpr (requires { m_state.CellImage(row, column); }) {
          switch (m_state.CellImage(row, column)) {
            case 1: return Qt::Unchecked;
            case 2: return Qt::Checked;
            default: return {};
          }
        }
        return {};
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(Alignment(index.column()));
      case Qt::BackgroundRole:
        return Colour(CellBackground(m_state.CellColour(row, column)));
      case Qt::ForegroundRole:
        return Colour(CellTextColour(index.column()));
      default:
        return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || !IsCell(index.row(), index.column())) return false;
    const int row = index.row();
    const auto column = static_cast<TColumn>(index.column());
    if (role == Qt::CheckStateRole) {
      if constexpr (requires { m_state.Toggle(row, column); }) {
        const int image = m_state.CellImage(row, column);
        if (image == 0) return false;
        const bool ticked = value.toInt() == Qt::Checked;
        if ((image == 2) != ticked) m_state.Toggle(row, column);
        return true;
      }
      return false;
    }
    if (role != Qt::EditRole || !m_state.IsCellEditable(row, column)) return false;
    m_state.Commit(row, column, Input(index.column(), value));
    return true;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
      return CListCtrlModelBase::headerData(section, orientation, role);
    const SColumnSpec& spec = Spec(section);
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(m_localization.GetString(spec.header));
      case Qt::ToolTipRole: {
        const std::string tooltip = m_localization.GetString(spec.tooltip);
        return tooltip.empty() ? QVariant() : QVariant(QString::fromStdString(tooltip));
      }
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(Alignment(section));
      default:
        return {};
    }
  }

  SCellEditSettings EditSettings(int row, int column) const override {
    SCellEditSettings settings;
    if (!IsCell(row, column)) return settings;
    const SColumnSpec& spec = Spec(column);
    settings.editor = spec.editor;
    settings.inputLimit = spec.inputLimit;
    settings.readOnly = !m_state.IsCellEditable(row, static_cast<TColumn>(column));
    if (spec.editor == ECellEditor::kNone) return settings;
    // The editor starts from the state's text or list entry, and its end,
    // whatever key ended it, goes into the state.
    settings.prepare = [this](QWidget* editor, int r, int c, const std::string&) {
      const auto col = static_cast<TColumn>(c);
      if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(QString::fromStdString(m_state.EditorText(r, col)));
        line->selectAll();
      } else {
        CListCtrlEx::FillListEditor(editor, m_state.ListEntries(col), m_state.EditorCode(r, col));
      }
    };
    // Handed out by a const call, but the edit it ends changes the model.
    settings.commit = [self = const_cast<CStateTableModel*>(this)](QWidget*, int r, int c, const SCellInput& input,
                                                                  std::string&, bool) {
      self->setData(self->index(r, c), QVariant::fromValue(input), Qt::EditRole);
      return 0;  // the cell shows what the state kept
    };
    return settings;
  }

  bool IsEditable(int row, int column) const override {
    return IsCell(row, column) && m_state.IsCellEditable(row, static_cast<TColumn>(column));
  }

  // The column titles, their tooltips and the list texts in the active
  // language.
  void Relabel() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    AllRowsChanged();
  }

 private:
  void RowsChanged(int first, int last) override {
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
  }
  void AllRowsChanged() override { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

  const SColumnSpec& Spec(int column) const { return m_columns[static_cast<std::size_t>(column)]; }

  Qt::Alignment Alignment(int column) const {
    return (Spec(column).leftAligned ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
  }

  static QVariant Colour(const std::optional<std::uint32_t>& rgb) {
    if (!rgb) return {};
    return QColor::fromRgb(static_cast<QRgb>(*rgb & 0xFFFFFFu));
  }

  SCellInput Input(int column, const QVariant& value) const {
    if (value.metaType() == QMetaType::fromType<SCellInput>()) return value.value<SCellInput>();
    SCellInput input;
    if (Spec(column).editor != ECellEditor::kList) {
      input.text = value.toString().toStdString();
      return input;
    }
    const auto typeId = value.metaType().id();
    if (typeId == QMetaType::Int || typeId == QMetaType::UInt || typeId == QMetaType::LongLong ||
        typeId == QMetaType::ULongLong) {
      input.code = value.toInt();
      return input;
    }
    input.text = value.toString().toStdString();
    for (const SListEntry& entry : m_state.ListEntries(static_cast<TColumn>(column))) {
      if (entry.text == input.text) input.code = entry.code;
    }
    return input;
  }

  TState& m_state;
  std::span<const SColumnSpec> m_columns;
  const CLocalization& m_localization;
};

}  // namespace tarvik

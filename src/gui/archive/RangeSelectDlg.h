#pragma once

#include <QDialog>
#include <array>

#include "core/archive/RangeBounds.h"
#include "core/processing/RangeInput.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvik {

class CBalloonTip;
class CLocalization;

// The warning and failure ranges of select by range: an upper and a lower
// bound each. A field shows its number in the program's form when it loses
// the focus; OK keeps the dialog open, with a balloon on the lower bound,
// while a range's upper bound is below its lower bound.
class CRangeSelectDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CRangeSelectDlg(const CLocalization& localization, QWidget* parent = nullptr);

  // The bounds OK accepted.
  const SRangeBounds& Bounds() const { return m_bounds; }

  void Relabel();
  QLineEdit* Field(ERangeField field) const { return m_fields[static_cast<std::size_t>(field)]; }
  // The field's balloon, once it has shown one.
  CBalloonTip* Balloon(ERangeField field) const { return m_balloons[static_cast<std::size_t>(field)]; }

 public slots:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const CLocalization& m_localization;
  QGroupBox* m_warning = nullptr;
  QGroupBox* m_failure = nullptr;
  std::array<QLabel*, kRangeFieldCount> m_labels{};
  std::array<QLineEdit*, kRangeFieldCount> m_fields{};
  std::array<CBalloonTip*, kRangeFieldCount> m_balloons{};
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  SRangeBounds m_bounds;
};

}  // namespace tarvik

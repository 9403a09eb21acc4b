/*
 * Collects the four bounds of the warning and failure ranges as text and turns them into an
 * SRangeBounds. The constructor builds a labelled field per entry of kPlaces, and eventFilter()
 * rewrites a field's text through RangeFieldText() when the focus leaves it. accept() passes the
 * four texts to CheckRangeFields(), then either shows a balloon on the field at fault or stores
 * the bounds and closes. The label, field and balloon arrays share one index, the numeric value of
 * ERangeField, so those values have to run from 0 to kRangeFieldCount - 1.
 */
#include "gui/archive/RangeSelectDlg.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "core/processing/ProcessingTexts.h"
#include "gui/archive/ProcessingDialogSize.h"
#include "gui/controls/BalloonTip.h"

namespace tarvik {

namespace {

// Reads the bytes as UTF-8, the form toStdString() writes, so field texts survive the way to the
// core functions and back.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Typing stops at the field's limit. The text the field writes back after
// the focus leaves may be longer; it is not cut.
class CTypingLimit : public QValidator {
 public:
  using QValidator::QValidator;
  // Invalid, unlike Intermediate, makes the line edit refuse the edit at once. An empty field
  // passes.
  State validate(QString& input, int&) const override {
    return input.size() <= kRangeFieldLimit ? Acceptable : Invalid;
  }
};

struct SFieldPlace {
  ERangeField field;
  const char* edit;
  const char* label;
};
// The order here is the row order in each group, upper above lower. The array slot comes from
// `field`, not from the position in this table.
constexpr SFieldPlace kPlaces[kRangeFieldCount] = {
    {ERangeField::kWarningUpper, "warningUpperEdit", "warningUpperLabel"},
    {ERangeField::kWarningLower, "warningLowerEdit", "warningLowerLabel"},
    {ERangeField::kFailureUpper, "failureUpperEdit", "failureUpperLabel"},
    {ERangeField::kFailureLower, "failureLowerEdit", "failureLowerLabel"},
};

bool IsUpper(ERangeField field) { return field == ERangeField::kWarningUpper || field == ERangeField::kFailureUpper; }

}  // namespace

CRangeSelectDlg::CRangeSelectDlg(const CLocalization& localization, QWidget* parent)
    : QDialog(parent), m_localization(localization) {
  setObjectName("rangeSelectDlg");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  m_warning = new QGroupBox(this);
  m_warning->setObjectName("warningGroup");
  m_failure = new QGroupBox(this);
  m_failure->setObjectName("failureGroup");
  auto* warningLayout = new QFormLayout(m_warning);
  auto* failureLayout = new QFormLayout(m_failure);
  for (const SFieldPlace& place : kPlaces) {
    const bool warning = place.field == ERangeField::kWarningUpper || place.field == ERangeField::kWarningLower;
    QGroupBox* group = warning ? m_warning : m_failure;
    const auto i = static_cast<std::size_t>(place.field);
    m_labels[i] = new QLabel(group);
    m_labels[i]->setObjectName(place.label);
    m_fields[i] = new QLineEdit(group);
    m_fields[i]->setObjectName(place.edit);
    // setValidator() takes no ownership; the field is the validator's parent and deletes it.
    m_fields[i]->setValidator(new CTypingLimit(m_fields[i]));
    m_fields[i]->installEventFilter(this);
    // Room for a full field and the digits its number may grow to.
    m_fields[i]->setMinimumWidth(m_fields[i]->fontMetrics().horizontalAdvance(QStringLiteral("-00000000000.0")));
    m_labels[i]->setBuddy(m_fields[i]);
    (warning ? warningLayout : failureLayout)->addRow(m_labels[i], m_fields[i]);
  }

  m_ok = new QPushButton(this);
  m_ok->setObjectName("okButton");
  m_ok->setDefault(true);
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName("cancelButton");
  // accept() is virtual, so the click still reaches this class's override and its check.
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_warning);
  layout->addWidget(m_failure);
  layout->addLayout(buttons);

  // The labels, groups and buttons have no text until this call.
  Relabel();
  resize(ProcessingDialogSize(*this, kRangeSelectDlgWidth, kRangeSelectDlgHeight));
}

void CRangeSelectDlg::Relabel() {
  const SRangeSelectTexts texts = RangeSelectTexts(m_localization);
  setWindowTitle(Q(texts.caption));
  m_warning->setTitle(Q(texts.warning));
  m_failure->setTitle(Q(texts.failure));
  for (const SFieldPlace& place : kPlaces)
    m_labels[static_cast<std::size_t>(place.field)]->setText(Q(IsUpper(place.field) ? texts.upper : texts.lower));
  m_ok->setText(Q(texts.ok));
  m_cancel->setText(Q(texts.cancel));
}

// Tidies the text of the field that loses the focus. The event is passed on to the base, so the
// field still handles its own focus change.
bool CRangeSelectDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (QLineEdit* field : m_fields) {
      if (field != watched) continue;
      const QString text = Q(RangeFieldText(field->text().toStdString()));
      // Setting an equal text again would needlessly move the cursor and drop the undo history.
      if (text != field->text()) field->setText(text);
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Enter in a field can press the default button without moving the focus, so the texts read here
// may not have been through eventFilter() yet.
void CRangeSelectDlg::accept() {
  TRangeFieldTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = m_fields[i]->text().toStdString();
  const SRangeFieldsCheck check = CheckRangeFields(texts, m_localization);
  // Returning without QDialog::accept() keeps the dialog open, and m_bounds keeps its former
  // value.
  if (check.error) {
    const auto i = static_cast<std::size_t>(check.error->field);
    // Each field gets its balloon at its first error and reuses it later; until then Balloon()
    // returns null.
    if (!m_balloons[i]) {
      m_balloons[i] = new CBalloonTip(m_fields[i]);
      m_balloons[i]->setObjectName("rangeBalloon");
    }
    m_balloons[i]->ShowMessage(Q(check.error->title), Q(check.error->text));
    return;
  }
  // Stored before closing, so that whoever reacts to the accepted signal already reads the new
  // bounds.
  m_bounds = check.bounds;
  QDialog::accept();
}

}  // namespace tarvik

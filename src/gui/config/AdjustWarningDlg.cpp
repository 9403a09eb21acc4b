/*
 * Puts a modal warning before the operator and turns the answer into one yes or no. The
 * constructor takes its texts from AdjustWarningTexts() and ties the box to both the OK button and
 * m_confirmed. Ask() runs the dialog and afterwards needs an accepted result and the flag
 * together, while reject() clears the flag so that a ticked box does not outlive a cancelled
 * dialog.
 */
#include "gui/config/AdjustWarningDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/config/CurrentInputsRules.h"

namespace tarvik {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

CAdjustWarningDlg::CAdjustWarningDlg(const CLocalization& localization, QWidget* parent) : QDialog(parent) {
  setObjectName("adjustWarningDlg");
  const SAdjustWarningTexts texts = AdjustWarningTexts(localization);
  setWindowTitle(Q(texts.caption));

  auto* title = new QLabel(Q(texts.title), this);
  title->setObjectName("adjustWarningTitle");
  QFont font(QStringLiteral("serif"));
  font.setBold(true);
  // 18 pixels at 96 dots per inch.
  font.setPixelSize(qRound(18 * logicalDpiY() / 96.0));
  title->setFont(font);
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, QColor(250, 0, 0));
  title->setPalette(palette);

  auto* text = new QLabel(Q(texts.text), this);
  text->setObjectName("adjustWarningText");
  text->setWordWrap(true);

  m_confirm = new QCheckBox(Q(texts.confirm), this);
  m_confirm->setObjectName("adjustConfirmBox");
  m_ok = new QPushButton(Q(texts.ok), this);
  m_ok->setObjectName("adjustOkButton");
  m_ok->setEnabled(false);
  // Return presses the default button, but a disabled one does not react, so the key cannot get
  // past an unticked box.
  m_ok->setDefault(true);
  auto* cancel = new QPushButton(Q(texts.cancel), this);
  cancel->setObjectName("adjustCancelButton");

  // The box is the confirmation: OK only while it is ticked.
  connect(m_confirm, &QCheckBox::toggled, this, [this](bool ticked) {
    m_confirmed = ticked;
    m_ok->setEnabled(ticked);
  });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  // Bound to the override, which clears m_confirmed before the dialog closes.
  connect(cancel, &QPushButton::clicked, this, &CAdjustWarningDlg::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(text);
  layout->addSpacing(6);
  layout->addWidget(m_confirm);
  layout->addLayout(buttons);
  // Gives 380 pixels at 96 dots per inch and 570 at 144.
  setMinimumWidth(qRound(380 * logicalDpiX() / 96.0));
}

void CAdjustWarningDlg::reject() {
  // Cancel and the close box both withdraw the confirmation.
  m_confirmed = false;
  QDialog::reject();
}

bool CAdjustWarningDlg::Ask() { return exec() == QDialog::Accepted && m_confirmed; }

}  // namespace tarvik

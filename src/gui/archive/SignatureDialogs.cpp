/*
 * Holds the two dialogs around a signature check: one takes the key, the other lists the result
 * per file. In the first, the key is typed or loaded from a key file, and both ways end in the
 * same hidden field, which KeyText() reads. The second keeps the results it was given, so that
 * Relabel() can build the rows again in another language. Both constructors call Relabel() last,
 * because it also settles the dialog's size and needs the finished layout for that.
 */
#include "gui/archive/SignatureDialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/base/DialogUnits.h"
#include "core/base/DpiScale.h"
#include "core/base/Localization.h"
#include "core/config/SignatureKeyRules.h"
#include "core/filemanager/SignatureCheckTexts.h"
#include "gui/controls/KeyFileDialog.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The file dialogs take the key files' filter in their own form.

// A size in dialog units, in pixels for the widget's font.
QSize DialogSize(const QWidget* widget, SDialogUnits units) {
  // Dialog units depend on the font, so the average character width is taken from the 52 Latin
  // letters as this widget would draw them, and the height from the same font.
  const QFontMetrics metrics = widget->fontMetrics();
  const int average =
      AverageCharWidth(metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
  const SDialogUnits pixels = DialogUnitsToPixels(units, average, metrics.height());
  return {pixels.x, pixels.y};
}

}  // namespace

// --- The key ---

CDigitalSignatureCheckInputDlg::CDigitalSignatureCheckInputDlg(const CLocalization& localization, QWidget* parent)
    : QDialog(parent), m_localization(localization) {
  setObjectName("signatureCheckInputDlg");
  m_label = new QLabel(this);
  m_label->setObjectName("keyLabel");
  m_key = new QLineEdit(this);
  m_key->setObjectName("keyEdit");
  m_key->setEchoMode(QLineEdit::Password);
  m_key->setMaxLength(static_cast<int>(kKeyTextLimit));
  m_label->setBuddy(m_key);
  // Wide enough for a whole key's hidden characters.
  const QChar hidden(m_key->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, m_key));
  // Measures the style's own hiding character, not letters, as that is what the field shows. To
  // the key's limit come one spare character, the frame on both sides and 8 pixels.
  m_key->setMinimumWidth(m_key->fontMetrics().horizontalAdvance(QString(static_cast<int>(kKeyTextLimit) + 1, hidden)) +
                         2 * m_key->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
  m_load = new QPushButton(QStringLiteral("..."), this);
  m_load->setObjectName("keyLoadButton");
  // Without this, the button would become the default one when focused, and Enter would open the
  // file dialog instead of pressing OK.
  m_load->setAutoDefault(false);
  // At least 32 pixels: dots 12 pixels wide need 28 and get 32, dots 20 wide get 36.
  m_load->setFixedWidth(std::max(32, m_load->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16));
  m_ok = new QPushButton(this);
  m_ok->setObjectName("okButton");
  m_ok->setDefault(true);
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName("cancelButton");
  m_cancel->setAutoDefault(false);
  // textEdited reports the user's edits and not setText(), so OnKeyEdited() can write the field
  // without calling itself again.
  connect(m_key, &QLineEdit::textEdited, this, &CDigitalSignatureCheckInputDlg::OnKeyEdited);
  connect(m_load, &QPushButton::clicked, this, &CDigitalSignatureCheckInputDlg::LoadKeyFile);
  connect(m_ok, &QPushButton::clicked, this, &CDigitalSignatureCheckInputDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CDigitalSignatureCheckInputDlg::reject);

  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(m_label);
  keyRow->addWidget(m_key, 1);
  keyRow->addWidget(m_load);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(keyRow);
  layout->addStretch(1);
  layout->addLayout(buttons);
  // The fixed size set in there comes from the layout's size hint, so the layout has to be
  // complete.
  Relabel();
}

void CDigitalSignatureCheckInputDlg::Relabel() {
  const SCheckInputTexts texts = CheckInputTexts(m_localization);
  setWindowTitle(Q(texts.caption));
  m_label->setText(Q(texts.keyLabel));
  m_ok->setText(Q(texts.ok));
  m_cancel->setText(Q(texts.cancel));
  // The dialog's own size, or more where the texts need it.
  setFixedSize(DialogSize(this, kCheckInputDlgSize).expandedTo(layout()->sizeHint()));
}

// Gives the real text, not the hiding characters, and still works after exec() has returned, while
// the dialog object exists.
std::string CDigitalSignatureCheckInputDlg::KeyText() const { return m_key->text().toStdString(); }

// Replaces what was typed or pasted by the text KeyFieldText() keeps of it.
void CDigitalSignatureCheckInputDlg::OnKeyEdited() {
  const QString kept = Q(KeyFieldText(m_key->text().toStdString()));
  // Leaving an unchanged text alone preserves the cursor and the undo history.
  if (kept == m_key->text()) return;
  // Read before setText(), which moves the cursor to the end. It is then put back, but not past
  // the new end: cursor 5 with 3 characters kept becomes 3.
  const int cursor = m_key->cursorPosition();
  m_key->setText(kept);
  m_key->setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
}

void CDigitalSignatureCheckInputDlg::LoadKeyFile() {
  const QString path = AskKeyFileToOpen(this);
  // An empty path means that no file was chosen; the key in the field stays.
  if (path.isEmpty()) return;
  const SKeyFileLoad loaded = LoadKeyFileIntoFields(path.toStdString(), m_localization);
  if (loaded.keyText) {
    // Replaces the whole field. OnKeyEdited() does not run for this text, but the field's maximum
    // length still applies.
    m_key->setText(Q(*loaded.keyText));
    return;
  }
  // After a failed load the field keeps its former text, and the dialog stays open for another
  // try.
  QMessageBox box(QMessageBox::Warning, windowTitle(), Q(loaded.error), QMessageBox::Ok, this);
  box.setObjectName("keyFileErrorBox");
  box.exec();
}

// --- The results ---

CDigitalSignatureCheckOutputDlg::CDigitalSignatureCheckOutputDlg(const CLocalization& localization,
                                                                 std::vector<SSignCheckResult> results,
                                                                 QWidget* parent)
    : QDialog(parent), m_localization(localization), m_results(std::move(results)) {
  setObjectName("signatureCheckOutputDlg");
  m_list = new QTableWidget(this);
  m_list->setObjectName("signatureResultList");
  // The count comes from CheckResultColumns(), while Relabel() fills column 0 with the path and
  // column 1 with the status; a change to the columns has to be followed there.
  m_list->setColumnCount(static_cast<int>(CheckResultColumns().size()));
  m_list->setShowGrid(true);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setWordWrap(false);
  m_list->setTextElideMode(Qt::ElideLeft);  // a long path keeps its file name in view
  m_list->setSortingEnabled(false);         // the rows come in the list's order
  m_list->verticalHeader()->hide();
  m_list->horizontalHeader()->setSectionsClickable(false);
  m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The larger of the scaled row height and the font's height plus 4, so that a large font is not
  // cut: with 18 scaled and a font of 16, the row is 20.
  const int rowHeight =
      std::max(ScaleForDpi(kCheckResultRowHeight, logicalDpiY()), m_list->fontMetrics().height() + 4);
  m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_list->verticalHeader()->setDefaultSectionSize(rowHeight);
  const int average = AverageCharWidth(
      m_list->fontMetrics().horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
  // Worked out once and kept as the least widths; Relabel() may widen a column beyond them but
  // starts again from these values each time.
  for (const SCheckResultColumn& column : CheckResultColumns())
    m_columnWidths.push_back(ScaleColumnWidth(column.width, logicalDpiX(), average));

  m_ok = new QPushButton(this);
  m_ok->setObjectName("okButton");
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CDigitalSignatureCheckOutputDlg::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
  // Comes before Relabel(), which widens the dialog where the columns need it; the other way
  // round, this call would undo that.
  resize(DialogSize(this, kCheckOutputDlgSize));
  Relabel();
}

// Builds titles and rows anew from m_results, then fits the columns and the dialog to the new
// texts.
void CDigitalSignatureCheckOutputDlg::Relabel() {
  const SCheckOutputTexts texts = CheckOutputTexts(m_localization);
  setWindowTitle(Q(texts.caption));
  m_ok->setText(Q(texts.ok));
  QStringList titles;
  for (const SCheckResultColumn& column : CheckResultColumns()) titles << Q(m_localization.GetString(column.title));
  m_list->setHorizontalHeaderLabels(titles);
  const std::vector<SCheckResultRow> rows = CheckResultRows(m_results, m_localization);
  // The rows have to exist before setItem() can place anything in them.
  m_list->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r);
    auto* path = new QTableWidgetItem(Q(rows[r].path));
    // The tooltip carries the whole path, since the cell may cut it on the left.
    path->setToolTip(path->text());
    // The table owns its items and deletes the one replaced, so calling Relabel() again leaks
    // nothing.
    m_list->setItem(row, 0, path);
    m_list->setItem(row, 1, new QTableWidgetItem(Q(rows[r].status)));
  }
  // Each column as wide as it was made, or as its title and texts need in
  // this language and font; the dialog wide enough to show them all.
  int total = 0;
  for (std::size_t c = 0; c < m_columnWidths.size(); ++c) {
    const int column = static_cast<int>(c);
    // The cast is needed because the table view makes sizeHintForColumn() protected while its base
    // has it public; the virtual call still measures this table. The largest value wins: 100 as
    // made, 240 for the texts and 80 for the title give 240.
    const int width = std::max({m_columnWidths[c], static_cast<QAbstractItemView*>(m_list)->sizeHintForColumn(column),
                                m_list->horizontalHeader()->sectionSizeHint(column)});
    m_list->setColumnWidth(column, width);
    total += width;
  }
  const QMargins margins = layout()->contentsMargins();
  // Room for the vertical scroll bar is counted even when none is shown. Columns of 600, a frame
  // of 1, a bar of 17 and margins of 9 on each side need 600 + 2 + 17 + 18 = 637.
  const int needed = total + 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width() +
                     margins.left() + margins.right();
  // The dialog is widened but not narrowed, so a width the user has chosen stays if it is enough.
  // The height is left as it is.
  if (width() < needed) resize(needed, height());
}

}  // namespace tarvik

/*
 * Reads a folder name from a line edit and closes as accepted only when IsValidFolderName() takes
 * it. The dialog creates nothing itself: the caller runs it, then fetches the name with
 * FolderName().
 */
#include "gui/filemanager/CreateFolderDlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/filemanager/FileManagerCommands.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CCreateFolderDlg::CCreateFolderDlg(const CLocalization& localization, QWidget* parent)
    : QDialog(parent), m_localization(localization) {
  setObjectName("createFolderDlg");
  m_name = new QLineEdit(this);
  m_name->setObjectName("folderNameEdit");
  m_ok = new QPushButton(this);
  m_ok->setObjectName("okButton");
  // Enter in the field presses this button and so goes through the same check.
  m_ok->setDefault(true);
  m_cancel = new QPushButton(this);
  m_cancel->setObjectName("cancelButton");
  // The overridden accept() is what runs here, so the name is checked before the dialog closes.
  connect(m_ok, &QPushButton::clicked, this, &CCreateFolderDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CCreateFolderDlg::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_name);
  layout->addLayout(buttons);
  setMinimumWidth(360);
  // Sets the title and the button texts, so it follows their creation.
  Relabel();
}

void CCreateFolderDlg::Relabel() {
  setWindowTitle(Q(m_localization.GetString(IDS_CREATE_FOLDER_DLG_CAPTION)));
  m_ok->setText(Q(m_localization.GetString(IDS_OK)));
  m_cancel->setText(Q(m_localization.GetString(IDS_CANCEL)));
}

std::string CCreateFolderDlg::FolderName() const { return m_name->text().toStdString(); }

void CCreateFolderDlg::accept() {
  if (!IsValidFolderName(FolderName())) {
    QMessageBox box(QMessageBox::Warning, Q(m_localization.GetString(IDS_MAINFORM_CAPTION)),
                    Q(m_localization.GetString(IDS_INCORRECT_FOLDER_NAME)), QMessageBox::Ok, this);
    box.setObjectName("folderNameBox");
    box.exec();
    // QDialog::accept() is skipped, so the dialog stays open with the typed name for correction.
    return;
  }
  QDialog::accept();
}

}  // namespace tarvik

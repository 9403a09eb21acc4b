/*
 * Builds a group box with two masked fields, the key and its confirmation, and handles the buttons
 * that fill, save and send them. Generating, loading and the defaults put one text into both
 * fields, while typing goes through a filter on each edit. Saving and writing start from the field
 * contents and go ahead only when the two agree; otherwise a balloon appears at the confirmation
 * field. The shared page struct supplies the localization, the parent for dialogs, the device
 * command runner and the running flag that keeps writes from overlapping.
 */
#include "gui/config/SignatureKeyCtrl.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/config/SignatureKeyRules.h"
#include "gui/config/ArchivingPageShared.h"
#include "gui/controls/BalloonTip.h"
#include "gui/controls/KeyFileDialog.h"

namespace tarvik {

using archiving::Q;

CSignatureKeyCtrl::CSignatureKeyCtrl(SArchivingPageShared& shared, QWidget* parent)
    : QGroupBox(parent), m_shared(shared) {
  setObjectName("signatureKeyGroup");
  auto keyEdit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(static_cast<int>(kKeyTextLimit));
    // textEdited fires for the operator's edits but not for setText(), so OnKeyEdited can correct
    // the field without calling itself again, and keys set by code do not pass through it.
    connect(e, &QLineEdit::textEdited, this, [this, e] { OnKeyEdited(e); });
    return e;
  };
  m_keyLabel = new QLabel(this);
  m_keyLabel->setObjectName("keyLabel");
  m_confirmLabel = new QLabel(this);
  m_confirmLabel->setObjectName("keyConfirmLabel");
  m_key = keyEdit("keyEdit");
  m_confirm = keyEdit("keyConfirmEdit");
  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    return b;
  };
  m_keyLoad = button("keyLoadButton");
  m_keyLoad->setText(QStringLiteral("..."));
  m_keyLoad->setFixedWidth(32);
  m_keyGenerate = button("keyGenerateButton");
  m_keySave = button("keySaveToFileButton");
  m_keyWrite = button("keyWriteButton");
  connect(m_keyLoad, &QPushButton::clicked, this, &CSignatureKeyCtrl::LoadKeyFile);
  connect(m_keyGenerate, &QPushButton::clicked, this, &CSignatureKeyCtrl::GenerateKey);
  connect(m_keySave, &QPushButton::clicked, this, &CSignatureKeyCtrl::SaveKeyFile);
  connect(m_keyWrite, &QPushButton::clicked, this, &CSignatureKeyCtrl::WriteKey);

  auto* grid = new QGridLayout(this);
  grid->addWidget(m_keyLabel, 0, 0);
  grid->addWidget(m_key, 0, 1);
  grid->addWidget(m_keyLoad, 0, 2);
  grid->addWidget(m_confirmLabel, 1, 0);
  grid->addWidget(m_confirm, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_keyGenerate);
  buttons->addWidget(m_keySave);
  buttons->addWidget(m_keyWrite);
  buttons->addStretch(1);
  grid->addLayout(buttons, 2, 0, 1, 3);
  grid->setColumnStretch(1, 1);

  // Needs every label and button created above; apart from the "..." caption, the visible texts
  // are set there.
  Relabel();
}

void CSignatureKeyCtrl::Relabel() {
  const CLocalization& localization = m_shared.device.localization;
  auto text = [&localization](SStringId id) { return Q(localization.GetString(id)); };
  setTitle(text(IDS_DIGITAL_SIGN_HEADER));
  m_keyLabel->setText(text(IDS_CYPHER_KEY));
  m_confirmLabel->setText(text(IDS_CYPHER_KEY_CONFIRM));
  m_keyGenerate->setText(text(IDS_GENERATE_DIGITAL_SIGN));
  m_keySave->setText(text(IDS_SAVE_TO_FILE));
  m_keyWrite->setText(text(IDS_SAVE_TO_DEVICE));
}

// Passes the typed text through KeyFieldText and puts the result back only if it differs, so an
// acceptable edit leaves the cursor and the undo history alone.
void CSignatureKeyCtrl::OnKeyEdited(QLineEdit* edit) {
  const QString kept = Q(KeyFieldText(edit->text().toStdString()));
  if (kept == edit->text()) return;
  // setText() moves the cursor to the end, so its position is taken first and restored afterwards,
  // limited to the new length: a cursor at 5 in a text cut to 3 characters ends at 3.
  const int cursor = edit->cursorPosition();
  edit->setText(kept);
  edit->setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
}

bool CSignatureKeyCtrl::KeysConfirmed() {
  const auto mismatch = KeyConfirmationMismatch(m_key->text().toStdString(), m_confirm->text().toStdString(),
                                                m_shared.device.localization);
  if (!mismatch) return true;
  // The balloon is created at the first mismatch and reused later; as a child of the confirmation
  // field it is deleted with it.
  if (!m_keyBalloon) {
    m_keyBalloon = new CBalloonTip(m_confirm);
    m_keyBalloon->setObjectName("keyMismatchBalloon");
  }
  m_keyBalloon->ShowMessage(Q(mismatch->title), Q(mismatch->text));
  return false;
}

void CSignatureKeyCtrl::GenerateKey() {
  // The qualification is needed because the member of the same name hides the free function. When
  // no key comes back, both fields keep what they held.
  if (const auto key = tarvik::GenerateKey()) {
    m_key->setText(Q(*key));
    m_confirm->setText(Q(*key));
  }
}

void CSignatureKeyCtrl::ShowDefaultKey() {
  const QString key = Q(DefaultSignatureKeyText());
  m_key->setText(key);
  m_confirm->setText(key);
}

void CSignatureKeyCtrl::LoadKeyFile() {
  QWidget& page = m_shared.page;
  const QString path = AskKeyFileToOpen(&page);
  // An empty path ends the load with the fields unchanged.
  if (path.isEmpty()) return;
  const SKeyFileLoad loaded = LoadKeyFileIntoFields(path.toStdString(), m_shared.device.localization);
  // The loaded text goes into both fields, so it needs no retyping to be confirmed. On failure the
  // fields stay as they were and the error is shown.
  if (loaded.keyText) {
    m_key->setText(Q(*loaded.keyText));
    m_confirm->setText(Q(*loaded.keyText));
    return;
  }
  QMessageBox box(QMessageBox::Warning, page.windowTitle(), Q(loaded.error), QMessageBox::Ok, &page);
  box.setObjectName("keyFileErrorBox");
  box.exec();
}

void CSignatureKeyCtrl::SaveKeyFile() {
  // Checked before the file dialog opens, so no path is asked for a key that cannot be saved yet.
  // After it passes, the key field alone is enough for the file.
  if (!KeysConfirmed()) return;
  QWidget& page = m_shared.page;
  const QString path = AskKeyFileToSave(&page);
  if (path.isEmpty()) return;
  const auto error =
      SaveKeyFileFromField(path.toStdString(), m_key->text().toStdString(), m_shared.device.localization);
  if (!error) return;
  QMessageBox box(QMessageBox::Warning, page.windowTitle(), Q(*error), QMessageBox::Ok, &page);
  box.setObjectName("keyFileErrorBox");
  box.exec();
}

EBatch CSignatureKeyCtrl::WriteKey() {
  // The flag is shared with the page: while it is set, this call sends nothing and lets the
  // surrounding command go on.
  if (m_shared.running) return EBatch::kGoOn;
  const SKeyWrite write =
      KeyToWrite(m_key->text().toStdString(), m_confirm->text().toStdString(), m_shared.device.localization);
  if (write.mismatch) {
    // Called for its balloon only; the result is already known. A mismatch skips the key but does
    // not stop the command of which this is a step.
    KeysConfirmed();
    return EBatch::kGoOn;
  }
  if (!write.key) return EBatch::kGoOn;
  // Set for the whole of Run, so a call arriving meanwhile returns at the check above; it must be
  // cleared again before returning or later writes would be skipped.
  m_shared.running = true;
  EBatch batch = EBatch::kGoOn;
  // The batch value starts as go on, and Run gets its address to change the answer handed to the
  // caller.
  m_shared.Run(DeviceCommand::WriteDigitalSignatureKey, SignatureKey(*write.key), &batch);
  m_shared.running = false;
  return batch;
}

}  // namespace tarvik

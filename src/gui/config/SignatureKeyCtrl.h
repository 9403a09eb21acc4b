#pragma once

#include <QGroupBox>

#include "core/devicelink/DeviceBatch.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvik {

class CBalloonTip;
struct SArchivingPageShared;

// The signature key block of the archiving parameters page: the key and its
// confirmation, generated, loaded from and saved to a key file, and written
// into the logger (SignatureKeyRules.h).
class CSignatureKeyCtrl : public QGroupBox {
  Q_OBJECT

 public:
  explicit CSignatureKeyCtrl(SArchivingPageShared& shared, QWidget* parent = nullptr);

  void GenerateKey();
  void LoadKeyFile();
  void SaveKeyFile();
  // Says whether a command of the window of which it is a step goes on.
  EBatch WriteKey();
  // The default key in both fields (with the defaults of the global block).
  void ShowDefaultKey();
  void Relabel();

 private:
  void OnKeyEdited(QLineEdit* edit);
  bool KeysConfirmed();

  SArchivingPageShared& m_shared;
  QLabel* m_keyLabel = nullptr;
  QLabel* m_confirmLabel = nullptr;
  QLineEdit* m_key = nullptr;
  QLineEdit* m_confirm = nullptr;
  CBalloonTip* m_keyBalloon = nullptr;
  QPushButton* m_keyLoad = nullptr;
  QPushButton* m_keyGenerate = nullptr;
  QPushButton* m_keySave = nullptr;
  QPushButton* m_keyWrite = nullptr;
};

}  // namespace tarvik

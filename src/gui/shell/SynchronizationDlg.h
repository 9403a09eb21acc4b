#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tarvik {

class CLocalization;
struct SAppSettings;

// The tab "Синхронизация карты памяти": when the memory card is copied to
// the PC (at start, in the background, every so many hours), into which
// folder and which files. "Применить" stores the tab; the synchronization
// takes the new values from its next second.
class CSynchronizationDlg : public QWidget {
  Q_OBJECT

 public:
  // Asks the operator for a folder, starting at `current`; an empty text
  // when cancelled. Tests put their own in place of the system's browser.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& current)>;

  CSynchronizationDlg(SAppSettings& settings, const CLocalization& localization, QWidget* parent = nullptr);

  void Relabel();
  // Shows the stored settings (at creation and after a configuration file
  // was loaded).
  void ShowSettings();
  // "Применить": stores the tab into the settings (also when the window
  // closes and when the settings are saved to a file).
  void StoreIntoSettings();
  // "...": the folder browser.
  void Browse();

  void SetFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

 private:
  void PeriodTyped(const QString& text);

  SAppSettings& m_settings;
  const CLocalization& m_localization;
  FolderChooser m_chooser;

  QGroupBox* m_group = nullptr;
  QCheckBox* m_onStart = nullptr;
  QCheckBox* m_background = nullptr;
  QCheckBox* m_periodical = nullptr;
  QSpinBox* m_period = nullptr;
  QLabel* m_folderLabel = nullptr;
  QLineEdit* m_folder = nullptr;
  QPushButton* m_browse = nullptr;
  QGroupBox* m_filesGroup = nullptr;
  QRadioButton* m_options[3] = {};
  QPushButton* m_apply = nullptr;
};

}  // namespace tarvik

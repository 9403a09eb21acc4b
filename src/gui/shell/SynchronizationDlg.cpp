/*
 * Builds the tab that edits the card synchronization settings and carries their values between the
 * widgets and SAppSettings. ShowSettings fills the widgets from a view computed by
 * SynchronizationTabView, while StoreIntoSettings gathers them into an input that
 * StoreSynchronizationTab writes back. Between those two calls, edits live only in the widgets, so
 * calling ShowSettings drops whatever was not stored. The constructor creates and connects the
 * widgets first, then lets Relabel and ShowSettings fill them.
 */
#include "gui/shell/SynchronizationDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/config/SynchronizationTabRules.h"

namespace tarvik {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The period's field takes two digits; whatever is typed is clamped by the
// tab's rule, not refused, so its own range is wider than the period's.
constexpr int kPeriodFieldMax = 99;

QString SystemFolderChooser(QWidget* parent, const QString& current) {
  return QFileDialog::getExistingDirectory(parent, QString(), current, QFileDialog::ShowDirsOnly);
}

}  // namespace

// Settings and localization are held by reference, so both must outlive the widget. The child
// widgets belong to their Qt parents and need no deletion here.
CSynchronizationDlg::CSynchronizationDlg(SAppSettings& settings, const CLocalization& localization, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_localization(localization), m_chooser(&SystemFolderChooser) {
  m_group = new QGroupBox(this);
  m_group->setObjectName("syncGroup");
  m_onStart = new QCheckBox(m_group);
  m_onStart->setObjectName("syncOnStartCheck");
  m_background = new QCheckBox(m_group);
  m_background->setObjectName("syncBackgroundCheck");
  m_periodical = new QCheckBox(m_group);
  m_periodical->setObjectName("syncPeriodCheck");
  m_period = new QSpinBox(m_group);
  m_period->setObjectName("syncPeriodSpin");
  m_period->setRange(0, kPeriodFieldMax);
  m_period->setFixedWidth(m_period->fontMetrics().horizontalAdvance("0000") + 30);
  m_folderLabel = new QLabel(m_group);
  m_folderLabel->setObjectName("syncFolderLabel");
  m_folder = new QLineEdit(m_group);
  m_folder->setObjectName("syncFolderEdit");
  m_browse = new QPushButton("...", m_group);
  m_browse->setObjectName("syncBrowseButton");
  m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance("...") + 24);
  m_filesGroup = new QGroupBox(m_group);
  m_filesGroup->setObjectName("syncFilesGroup");
  static constexpr const char* kOptionNames[] = {"syncAllRadio", "syncCsvRadio", "syncArchCsvRadio"};
  auto* filesLayout = new QVBoxLayout(m_filesGroup);
  // One index ties a button to its object name, its label in Relabel and the stored option: index
  // 1 is syncCsvRadio, labelled IDS_SYNC_CSV. Reordering one list means reordering them all.
  for (int i = 0; i < kSyncFileOptions; ++i) {
    m_options[i] = new QRadioButton(m_filesGroup);
    m_options[i]->setObjectName(kOptionNames[i]);
    filesLayout->addWidget(m_options[i]);
  }
  m_apply = new QPushButton(m_group);
  m_apply->setObjectName("syncApplyButton");

  auto* grid = new QGridLayout(m_group);
  grid->addWidget(m_onStart, 0, 0, 1, 3);
  auto* backgroundRow = new QHBoxLayout;
  // The indent shows that the background choice depends on the check box above it.
  backgroundRow->addSpacing(20);
  backgroundRow->addWidget(m_background, 1);
  grid->addLayout(backgroundRow, 1, 0, 1, 3);
  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(m_periodical);
  periodRow->addWidget(m_period);
  periodRow->addStretch(1);
  grid->addLayout(periodRow, 2, 0, 1, 3);
  grid->addWidget(m_folderLabel, 3, 0, 1, 3);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(m_folder, 1);
  folderRow->addWidget(m_browse);
  grid->addLayout(folderRow, 4, 0, 1, 3);
  grid->addWidget(m_filesGroup, 5, 0, 1, 3);
  auto* applyRow = new QHBoxLayout;
  applyRow->addStretch(1);
  applyRow->addWidget(m_apply);
  grid->addLayout(applyRow, 6, 0, 1, 3);
  m_group->setMinimumWidth(460);
  m_group->setMaximumWidth(560);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(m_group, 0, Qt::AlignLeft);
  layout->addStretch(1);

  // A disabled box keeps its tick, so switching the start option off and on again does not lose
  // the background choice.
  connect(m_onStart, &QCheckBox::toggled, m_background, &QWidget::setEnabled);
  connect(m_periodical, &QCheckBox::toggled, m_period, &QWidget::setEnabled);
  connect(m_period, &QSpinBox::textChanged, this, &CSynchronizationDlg::PeriodTyped);
  connect(m_browse, &QPushButton::clicked, this, &CSynchronizationDlg::Browse);
  connect(m_apply, &QPushButton::clicked, this, &CSynchronizationDlg::StoreIntoSettings);

  Relabel();
  ShowSettings();
}

// Only texts change here, so ticks and typed values not yet stored survive a change of language.
void CSynchronizationDlg::Relabel() {
  auto text = [this](SStringId id) { return Q(m_localization.GetString(id)); };
  m_group->setTitle(text(IDS_SYNC_MEMOERY_CARD));
  m_onStart->setText(text(IDS_SYNC_CARD_ON_START));
  m_background->setText(text(IDS_SYNC_IN_BACKGROUND));
  m_periodical->setText(text(IDS_SYNC_PERIOD));
  m_folderLabel->setText(text(IDS_SYNC_FOLDER));
  m_filesGroup->setTitle(text(IDS_SYNC_FILES));
  m_options[0]->setText(text(IDS_SYNC_ALL));
  m_options[1]->setText(text(IDS_SYNC_CSV));
  m_options[2]->setText(text(IDS_SYNC_ARCH_CSV));
  m_apply->setText(text(IDS_SAVE));
}

void CSynchronizationDlg::ShowSettings() {
  const SSynchronizationTabView view = SynchronizationTabView(m_settings);
  m_onStart->setChecked(view.onStart);
  m_background->setChecked(view.background);
  // Set explicitly because toggled fires only on a change: with onStart false on a fresh, unticked
  // box no signal comes, and this box would stay enabled.
  m_background->setEnabled(view.backgroundEnabled);
  m_periodical->setChecked(view.periodical);
  m_period->setEnabled(view.periodEnabled);
  // Text that is not a number becomes 0 through toInt.
  m_period->setValue(QString::fromStdString(view.period).toInt());
  m_folder->setText(Q(view.folder));
  // Option buttons of one group cannot all be cleared while exclusive.
  for (QRadioButton* option : m_options) option->setAutoExclusive(false);
  // An index that matches no button leaves them all clear, which works only while exclusivity is
  // off.
  for (int i = 0; i < kSyncFileOptions; ++i) m_options[i]->setChecked(i == view.checkedOption);
  for (QRadioButton* option : m_options) option->setAutoExclusive(true);
}

// Runs on each change of the field's text; an empty result from the rule leaves the text as it is.
void CSynchronizationDlg::PeriodTyped(const QString& text) {
  if (const auto clamped = ClampedSyncPeriodText(text.toStdString())) {
    // Without the blocker, setValue would emit textChanged and enter this method again.
    QSignalBlocker block(m_period);
    m_period->setValue(Q(*clamped).toInt());
  }
}

void CSynchronizationDlg::StoreIntoSettings() {
  // With no button checked, checkedOption keeps the default of the input struct. Disabled fields
  // are read as well, so their values also reach the storing rule.
  SSynchronizationTabInput input;
  input.onStart = m_onStart->isChecked();
  input.background = m_background->isChecked();
  input.periodical = m_periodical->isChecked();
  input.period = m_period->text().toStdString();
  input.folder = m_folder->text().toStdString();
  for (int i = 0; i < kSyncFileOptions; ++i) {
    if (m_options[i]->isChecked()) input.checkedOption = i;
  }
  StoreSynchronizationTab(input, m_settings);
}

// Changes only the folder field, and only when BrowsedSyncFolder returns a value; the settings
// wait for StoreIntoSettings. A missing chooser counts as an empty choice.
void CSynchronizationDlg::Browse() {
  const QString chosen = m_chooser ? m_chooser(window(), m_folder->text()) : QString();
  if (const auto folder = BrowsedSyncFolder(chosen.toStdString())) m_folder->setText(Q(*folder));
}

}  // namespace tarvik

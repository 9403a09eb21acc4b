/*
 * Assembles the archiving parameters page from four blocks and passes the window's calls on to the
 * block concerned. The blocks are all handed the same m_shared, through which they reach the
 * settings, the logger and the page's one running command. Reloading, storing and marking as
 * changed concern the global block and the schedule alone; of these group calls the key and the
 * clock take part only in Relabel().
 */
#include "gui/config/ArchivingParamsCtrl.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/config/ClockCtrl.h"
#include "gui/config/GlobalParametersCtrl.h"
#include "gui/config/ScheduleCtrl.h"
#include "gui/config/SignatureKeyCtrl.h"

namespace tarvik {

// The busy query starts out empty, so until SetBusyQuery() is called only a command of the page
// itself counts as busy.
CArchivingParamsCtrl::CArchivingParamsCtrl(SAppSettings& settings, const SDeviceCommandContext& device,
                                           ModeWritten modeWritten, QWidget* parent)
    : QWidget(parent), m_shared{*this, settings, device, {}} {
  setObjectName("archivingParamsPanel");
  // Created in the order of the page's tab order.
  m_global = new CGlobalParametersCtrl(
      m_shared, std::move(modeWritten), [this] { m_key->ShowDefaultKey(); }, this);
  // The callback given to the global block above reads m_key when it runs, not when it is made. It
  // must therefore not be called before this assignment.
  m_key = new CSignatureKeyCtrl(m_shared, this);
  m_clock = new CClockCtrl(m_shared, this);
  m_schedule = new CScheduleCtrl(m_shared, this);

  auto* left = new QVBoxLayout;
  left->addWidget(m_global);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(m_key);
  right->addWidget(m_clock);
  right->addWidget(m_schedule);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);
}

// Members are destroyed before the QWidget base deletes its children, so a block's destructor must
// not touch m_shared.
CArchivingParamsCtrl::~CArchivingParamsCtrl() = default;

EBatch CArchivingParamsCtrl::ReadGlobal() { return m_global->Read(); }
EBatch CArchivingParamsCtrl::WriteGlobal() { return m_global->Write(); }
void CArchivingParamsCtrl::DefaultsGlobal() { m_global->Defaults(); }

EBatch CArchivingParamsCtrl::ReadSchedule() { return m_schedule->Read(); }
EBatch CArchivingParamsCtrl::WriteSchedule() { return m_schedule->Write(); }
void CArchivingParamsCtrl::DefaultsSchedule() { m_schedule->Defaults(); }

void CArchivingParamsCtrl::GenerateKey() { m_key->GenerateKey(); }
void CArchivingParamsCtrl::LoadKeyFile() { m_key->LoadKeyFile(); }
void CArchivingParamsCtrl::SaveKeyFile() { m_key->SaveKeyFile(); }
EBatch CArchivingParamsCtrl::WriteKey() { return m_key->WriteKey(); }

void CArchivingParamsCtrl::SynchronizeWithPc() { m_clock->SynchronizeWithPc(); }
void CArchivingParamsCtrl::WriteDateTime() { m_clock->WriteDateTime(); }
void CArchivingParamsCtrl::SetDeviceAddress(std::uint8_t address) { m_clock->SetDeviceAddress(address); }
const SBackgroundRequest& CArchivingParamsCtrl::ClockRequest() const { return m_clock->ClockRequest(); }

void CArchivingParamsCtrl::ReloadFromSettings() {
  m_global->ReloadFromSettings();
  m_schedule->ReloadFromSettings();
}

void CArchivingParamsCtrl::StoreIntoSettings() {
  m_global->StoreIntoSettings();
  m_schedule->StoreIntoSettings();
}

void CArchivingParamsCtrl::MarkAllChanged() {
  m_global->MarkAllChanged();
  m_schedule->MarkAllChanged();
}

void CArchivingParamsCtrl::Relabel() {
  m_global->Relabel();
  m_key->Relabel();
  m_clock->Relabel();
  m_schedule->Relabel();
}

SGlobalBlockFields CArchivingParamsCtrl::GlobalFields() const { return m_global->Fields(); }
CArchivingScheduleParameters CArchivingParamsCtrl::ScheduleShown() const { return m_schedule->Shown(); }

}  // namespace tarvik

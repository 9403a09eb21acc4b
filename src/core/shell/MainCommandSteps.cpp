#include "core/shell/MainCommandSteps.h"

namespace tarvik {

namespace {

using enum EPageStep;

constexpr EPageStep kReadAll[] = {kChannelsReadAll, kReadIdentification, kCurrentInputsRead, kGlobalParamsRead,
                                  kNetParamsRead};
constexpr EPageStep kWriteAll[] = {kNetParamsWrite, kGlobalParamsWrite, kChannelsWriteAll, kCurrentInputsWrite};
// As write all, with only the changed channels and without the current inputs.
constexpr EPageStep kWriteChanged[] = {kNetParamsWrite, kGlobalParamsWrite, kChannelsWriteChanged};
constexpr EPageStep kDefaults[] = {kNetParamsDefaults, kGlobalParamsDefaults, kCurrentInputsDefaults,
                                   kChannelsDefaults};

constexpr EPageStep kStore[] = {kNetParamsStore, kGlobalParamsStore, kChannelsStore, kCurrentInputsStore};
// The channels hear of the RS2 mode when the global parameters show theirs.
constexpr EPageStep kShow[] = {kNetParamsShow, kGlobalParamsShow, kChannelsShow, kCurrentInputsShow,
                               kSynchronizationShow};
constexpr EPageStep kMarkChanged[] = {kChannelsMarkChanged, kCurrentInputsMarkChanged, kGlobalParamsMarkChanged,
                                      kNetParamsRefresh};

}  // namespace

std::span<const EPageStep> StepsOf(EMainCommand command) {
  switch (command) {
    case EMainCommand::kReadAll:
      return kReadAll;
    case EMainCommand::kWriteAll:
      return kWriteAll;
    case EMainCommand::kWriteChanged:
      return kWriteChanged;
    case EMainCommand::kDefaults:
      return kDefaults;
    case EMainCommand::kStoreToSettings:
      return kStore;
    case EMainCommand::kShowFromSettings:
      return kShow;
    case EMainCommand::kMarkLoadedAsChanged:
      return kMarkChanged;
  }
  return {};
}

void CMainCommandSteps::Register(EPageStep step, Step action) {
  if (step >= EPageStep::kCount) return;
  m_steps[static_cast<std::size_t>(step)] = std::move(action);
}

bool CMainCommandSteps::IsRegistered(EPageStep step) const {
  return step < EPageStep::kCount && static_cast<bool>(m_steps[static_cast<std::size_t>(step)]);
}

bool CMainCommandSteps::Run(EMainCommand command, bool pollingAllowed) const {
  if (command == EMainCommand::kReadAll && !pollingAllowed) return false;
  for (EPageStep step : StepsOf(command)) {
    // A copy: a step may register steps anew (a page being rebuilt).
    const Step action = m_steps[static_cast<std::size_t>(step)];
    if (action) action();
  }
  return true;
}

}  // namespace tarvik

/*
 * Runs the main window's commands as fixed lists of page steps. StepsOf picks the list for a
 * command, and Run looks up each step's action in an array indexed by the step, which RegisterStep
 * fills. The lists set the order, whatever order the pages register in, and a step without an
 * action is skipped.
 */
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

constexpr EPageStep kStore[] = {kNetParamsStore, kGlobalParamsStore, kChannelsStore, kCurrentInputsStore,
                                kSynchronizationStore};
// The channels hear of the RS2 mode when the global parameters show theirs.
constexpr EPageStep kShow[] = {kNetParamsShow, kGlobalParamsShow, kChannelsShow, kCurrentInputsShow,
                               kSynchronizationShow};
constexpr EPageStep kMarkChanged[] = {kChannelsMarkChanged, kCurrentInputsMarkChanged, kGlobalParamsMarkChanged,
                                      kNetParamsRefresh};

}  // namespace

std::span<const EPageStep> StepsOf(EPageSequence command) {
  switch (command) {
    case EPageSequence::kReadAll:
      return kReadAll;
    case EPageSequence::kWriteAll:
      return kWriteAll;
    case EPageSequence::kWriteChanged:
      return kWriteChanged;
    case EPageSequence::kDefaults:
      return kDefaults;
    case EPageSequence::kStoreToSettings:
      return kStore;
    case EPageSequence::kShowFromSettings:
      return kShow;
    case EPageSequence::kMarkLoadedAsChanged:
      return kMarkChanged;
  }
  // A value outside the enumerators gives an empty list, for which Run does nothing and returns
  // true.
  return {};
}

void CMainCommandSteps::RegisterStep(EPageStep step, Step action) {
  if (step >= EPageStep::kCount) return;
  // A second registration replaces the first, and an empty action clears the slot.
  m_steps[static_cast<std::size_t>(step)] = std::move(action);
}

bool CMainCommandSteps::IsRegistered(EPageStep step) const {
  return step < EPageStep::kCount && static_cast<bool>(m_steps[static_cast<std::size_t>(step)]);
}

// True means only that the command was let through: it is also returned when a step ended it early
// or none was registered.
bool CMainCommandSteps::Run(EPageSequence command, bool pollingAllowed) const {
  if (command == EPageSequence::kReadAll && !pollingAllowed) return false;
  for (EPageStep step : StepsOf(command)) {
    // A copy: a step may register steps anew (a page being rebuilt).
    const Step action = m_steps[static_cast<std::size_t>(step)];
    // In read all, kEnd from kReadIdentification leaves the current inputs, global and network
    // parameters unread.
    if (action && action() == EBatch::kEnd) break;
  }
  return true;
}

}  // namespace tarvik

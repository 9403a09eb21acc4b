#pragma once

#include <array>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>

#include "core/devicelink/DeviceBatch.h"

namespace tarvik {

// The sequences of page steps that the main window runs.
enum class EPageSequence : int {
  kReadAll,
  kWriteAll,
  kWriteChanged,
  kDefaults,
  // Every panel stores what it shows into the settings record (on closing
  // and when saving a configuration file).
  kStoreToSettings,
  // Every panel shows the settings record (after loading a configuration file).
  kShowFromSettings,
  // What was loaded differs from the logger until written (after a load).
  kMarkLoadedAsChanged,
};

// What a page contributes to those commands. A page registers the steps it
// has; a command runs the registered ones in its own order and skips the
// others, so a page added later slots in without touching the rest.
enum class EPageStep : int {
  kChannelsReadAll,
  kReadIdentification,
  kCurrentInputsRead,
  kGlobalParamsRead,
  kNetParamsRead,
  kNetParamsWrite,
  kGlobalParamsWrite,
  kChannelsWriteAll,
  kChannelsWriteChanged,
  kCurrentInputsWrite,
  kNetParamsDefaults,
  kGlobalParamsDefaults,
  kCurrentInputsDefaults,
  kChannelsDefaults,
  kNetParamsStore,
  kGlobalParamsStore,
  kChannelsStore,
  kCurrentInputsStore,
  kSynchronizationStore,
  kNetParamsShow,
  kGlobalParamsShow,
  kChannelsShow,
  kCurrentInputsShow,
  kSynchronizationShow,
  kChannelsMarkChanged,
  kCurrentInputsMarkChanged,
  kGlobalParamsMarkChanged,
  kNetParamsRefresh,
  kCount
};

// The steps of `command` in the order they run.
std::span<const EPageStep> StepsOf(EPageSequence command);

// The registered steps of the window's pages. Used on the window's thread only.
class CMainCommandSteps {
 public:
  // A step says whether the command goes on after it: a step whose device
  // work found the link lost or was cancelled ends the command (the rules of
  // DeviceBatch.h).
  using Step = std::function<EBatch()>;

  // Registers `action` for `step`. An action that returns no EBatch (one that
  // talks to no logger, or only queues a request) always lets the command go
  // on.
  template <typename Action>
  void Register(EPageStep step, Action action) {
    if constexpr (std::is_same_v<std::invoke_result_t<Action&>, EBatch>) {
      RegisterStep(step, Step(std::move(action)));
    } else {
      RegisterStep(step, [action = std::move(action)]() mutable {
        action();
        return EBatch::kGoOn;
      });
    }
  }
  bool IsRegistered(EPageStep step) const;

  // Runs the registered steps of `command` in order, up to the first one
  // that ends it: the later ones do not start. Read all runs only while
  // polling is allowed (the link is started); the others always run. False
  // when the command did not run.
  bool Run(EPageSequence command, bool pollingAllowed = true) const;

 private:
  void RegisterStep(EPageStep step, Step action);

  std::array<Step, static_cast<std::size_t>(EPageStep::kCount)> m_steps;
};

}  // namespace tarvik

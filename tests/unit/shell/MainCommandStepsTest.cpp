/*
 * Checks which page steps a main-window command runs, in what order, and when it stops early.
 * Steps are registered as callbacks that append their own id to a list; Run then takes a command
 * and a polling flag, and the list is compared with the expected sequence. Both kinds of callback
 * are covered: those returning nothing and those returning an EBatch value that can end the
 * command.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/shell/MainCommandSteps.h"

using namespace tarvik;
using enum EPageStep;

namespace {

// The callbacks registered by RegisterAll hold a pointer to this object, so it must stay in place,
// neither copied nor moved, while its steps can run.
struct Recorder {
  CMainCommandSteps steps;
  std::vector<EPageStep> ran;

  void RegisterAll() {
    // Relies on the step values running from 0 without gaps up to kCount, which is itself no step.
    for (int i = 0; i < static_cast<int>(kCount); ++i) {
      const auto step = static_cast<EPageStep>(i);
      steps.Register(step, [this, step] { ran.push_back(step); });
    }
  }
};

}  // namespace

TEST(MainCommandSteps, EachCommandRunsItsStepsInOrder) {
  struct Case {
    EPageSequence command;
    std::vector<EPageStep> expected;
  };
  const Case cases[] = {
      {EPageSequence::kReadAll,
       {kChannelsReadAll, kReadIdentification, kCurrentInputsRead, kGlobalParamsRead, kNetParamsRead}},
      {EPageSequence::kWriteAll, {kNetParamsWrite, kGlobalParamsWrite, kChannelsWriteAll, kCurrentInputsWrite}},
      {EPageSequence::kWriteChanged, {kNetParamsWrite, kGlobalParamsWrite, kChannelsWriteChanged}},
      {EPageSequence::kDefaults, {kNetParamsDefaults, kGlobalParamsDefaults, kCurrentInputsDefaults, kChannelsDefaults}},
      {EPageSequence::kStoreToSettings,
       {kNetParamsStore, kGlobalParamsStore, kChannelsStore, kCurrentInputsStore, kSynchronizationStore}},
      {EPageSequence::kShowFromSettings,
       {kNetParamsShow, kGlobalParamsShow, kChannelsShow, kCurrentInputsShow, kSynchronizationShow}},
      {EPageSequence::kMarkLoadedAsChanged,
       {kChannelsMarkChanged, kCurrentInputsMarkChanged, kGlobalParamsMarkChanged, kNetParamsRefresh}},
  };
  for (const Case& c : cases) {
    Recorder r;
    // With every step registered, one that does not belong to the command would show up in the
    // list too.
    r.RegisterAll();
    EXPECT_TRUE(r.steps.Run(c.command, true));
    EXPECT_EQ(r.ran, c.expected) << static_cast<int>(c.command);
  }
}

TEST(MainCommandSteps, ReadAllNeedsPollingAndMissingPagesAreSkipped) {
  Recorder r;
  r.steps.Register(kGlobalParamsRead, [&r] { r.ran.push_back(kGlobalParamsRead); });
  r.steps.Register(kChannelsDefaults, [&r] { r.ran.push_back(kChannelsDefaults); });
  // Refused as a whole: the one registered read step does not run either.
  EXPECT_FALSE(r.steps.Run(EPageSequence::kReadAll, false));
  EXPECT_TRUE(r.ran.empty());
  EXPECT_TRUE(r.steps.Run(EPageSequence::kReadAll, true));
  EXPECT_TRUE(r.steps.Run(EPageSequence::kDefaults, false));  // defaults touch no device
  // The list spans both accepted runs: each contributes its single registered step, and the
  // refused run adds nothing.
  EXPECT_EQ(r.ran, (std::vector<EPageStep>{kGlobalParamsRead, kChannelsDefaults}));
  EXPECT_TRUE(r.steps.IsRegistered(kGlobalParamsRead));
  EXPECT_FALSE(r.steps.IsRegistered(kNetParamsRead));
}

// A step that ends the command (its device work found the link lost, or the
// operator cancelled it) is the last to start; steps that return nothing
// always let the command go on.
TEST(MainCommandSteps, AStepThatEndsTheCommandIsTheLastToRun) {
  struct Case {
    EPageSequence command;
    EPageStep ending;
    std::vector<EPageStep> expected;
  };
  const Case cases[] = {
      {EPageSequence::kReadAll, kChannelsReadAll, {kChannelsReadAll}},
      {EPageSequence::kReadAll, kCurrentInputsRead, {kChannelsReadAll, kReadIdentification, kCurrentInputsRead}},
      {EPageSequence::kReadAll, kNetParamsRead,
       {kChannelsReadAll, kReadIdentification, kCurrentInputsRead, kGlobalParamsRead, kNetParamsRead}},
      {EPageSequence::kWriteAll, kNetParamsWrite, {kNetParamsWrite}},
      {EPageSequence::kWriteAll, kChannelsWriteAll, {kNetParamsWrite, kGlobalParamsWrite, kChannelsWriteAll}},
      {EPageSequence::kWriteChanged, kGlobalParamsWrite, {kNetParamsWrite, kGlobalParamsWrite}},
  };
  for (const Case& c : cases) {
    Recorder r;
    for (int i = 0; i < static_cast<int>(kCount); ++i) {
      const auto step = static_cast<EPageStep>(i);
      if (step == kReadIdentification) {
        r.steps.Register(step, [&r, step] { r.ran.push_back(step); });  // only queues a request
      } else {
        // The ending step is copied into the callback, while the recorder is held by reference and
        // must outlive the runs below.
        r.steps.Register(step, [&r, step, ending = c.ending] {
          // Recorded before the result is returned, so the ending step itself appears last in the
          // expected list.
          r.ran.push_back(step);
          return step == ending ? EBatch::kEnd : EBatch::kGoOn;
        });
      }
    }
    // Run returns true even when a step cuts the command short; the result does not tell whether
    // all steps ran.
    EXPECT_TRUE(r.steps.Run(c.command, true));
    EXPECT_EQ(r.ran, c.expected) << static_cast<int>(c.command) << "/" << static_cast<int>(c.ending);
    // The next run of the command starts from its first step again.
    r.ran.clear();
    EXPECT_TRUE(r.steps.Run(c.command, true));
    EXPECT_EQ(r.ran, c.expected);
  }
}

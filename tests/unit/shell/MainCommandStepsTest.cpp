#include <gtest/gtest.h>

#include <vector>

#include "core/shell/MainCommandSteps.h"

using namespace tarvik;
using enum EPageStep;

namespace {

struct Recorder {
  CMainCommandSteps steps;
  std::vector<EPageStep> ran;

  void RegisterAll() {
    for (int i = 0; i < static_cast<int>(kCount); ++i) {
      const auto step = static_cast<EPageStep>(i);
      steps.Register(step, [this, step] { ran.push_back(step); });
    }
  }
};

}  // namespace

TEST(MainCommandSteps, EachCommandRunsItsStepsInOrder) {
  struct Case {
    EMainCommand command;
    std::vector<EPageStep> expected;
  };
  const Case cases[] = {
      {EMainCommand::kReadAll,
       {kChannelsReadAll, kReadIdentification, kCurrentInputsRead, kGlobalParamsRead, kNetParamsRead}},
      {EMainCommand::kWriteAll, {kNetParamsWrite, kGlobalParamsWrite, kChannelsWriteAll, kCurrentInputsWrite}},
      {EMainCommand::kWriteChanged, {kNetParamsWrite, kGlobalParamsWrite, kChannelsWriteChanged}},
      {EMainCommand::kDefaults, {kNetParamsDefaults, kGlobalParamsDefaults, kCurrentInputsDefaults, kChannelsDefaults}},
      {EMainCommand::kStoreToSettings, {kNetParamsStore, kGlobalParamsStore, kChannelsStore, kCurrentInputsStore}},
      {EMainCommand::kShowFromSettings,
       {kNetParamsShow, kGlobalParamsShow, kChannelsShow, kCurrentInputsShow, kSynchronizationShow}},
      {EMainCommand::kMarkLoadedAsChanged,
       {kChannelsMarkChanged, kCurrentInputsMarkChanged, kGlobalParamsMarkChanged, kNetParamsRefresh}},
  };
  for (const Case& c : cases) {
    Recorder r;
    r.RegisterAll();
    EXPECT_TRUE(r.steps.Run(c.command, true));
    EXPECT_EQ(r.ran, c.expected) << static_cast<int>(c.command);
  }
}

TEST(MainCommandSteps, ReadAllNeedsPollingAndMissingPagesAreSkipped) {
  Recorder r;
  r.steps.Register(kGlobalParamsRead, [&r] { r.ran.push_back(kGlobalParamsRead); });
  r.steps.Register(kChannelsDefaults, [&r] { r.ran.push_back(kChannelsDefaults); });
  EXPECT_FALSE(r.steps.Run(EMainCommand::kReadAll, false));
  EXPECT_TRUE(r.ran.empty());
  EXPECT_TRUE(r.steps.Run(EMainCommand::kReadAll, true));
  EXPECT_TRUE(r.steps.Run(EMainCommand::kDefaults, false));  // defaults touch no device
  EXPECT_EQ(r.ran, (std::vector<EPageStep>{kGlobalParamsRead, kChannelsDefaults}));
  EXPECT_TRUE(r.steps.IsRegistered(kGlobalParamsRead));
  EXPECT_FALSE(r.steps.IsRegistered(kNetParamsRead));
}

/*
 * Drives the editing state of the current-input table through read, commit, write, store and
 * reload, and checks the row states, cell texts and colours that follow. The settings hold the
 * stored record and its synchronized flag; the state compares its own rows with them, so the order
 * of calls decides each outcome. A recorder registered as the state's listener turns notifications
 * into short texts, which lets a test check what was reported as well as what changed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "RowsRecorder.h"
#include "core/config/CurrentInputsState.h"

using namespace tarvik;
using test::Reports;

namespace {

using C = ECurrentColumn;

class CurrentInputsStateTest : public ::testing::Test {
 protected:
  CurrentInputsStateTest() { state.SetListener(&rows); }

  Reports During(const std::function<void()>& change) { return rows.During(change); }

  // Adds each comparison as 0 or 1: a result of 0 means no row is normal, 4 means the whole table
  // is.
  int NormalRows() const {
    int n = 0;
    for (int r = 0; r < CCurrentInputsState::kRowCount; ++r) n += state.RowState(r) == EChangedState::kNormal;
    return n;
  }

  CLocalization localization;
  SAppSettings settings;
  // Declared after settings and localization because its initializer uses both and members are
  // constructed in declaration order.
  CCurrentInputsState state{settings, localization};
  test::CRowsRecorder rows;
};

}  // namespace

TEST_F(CurrentInputsStateTest, ChangedAfterConstructionThoughEqual) {
  EXPECT_EQ(NormalRows(), 0);
  EXPECT_EQ(state.CellColour(0, C::kNumber), ECellColour::kFixed);
  EXPECT_EQ(state.CellColour(0, C::kFilter), ECellColour::kChanged);
  // Rows are indexed from 0 but numbered from 1 on screen, so row 3 shows 4.
  EXPECT_EQ(state.CellText(3, C::kNumber), "4");
  EXPECT_EQ(state.CellText(0, C::kRange), "4…20 мА ");
  // Evaluating unsynchronised equal rows leaves them changed.
  EXPECT_EQ(During([&] { state.Evaluate(); }), Reports{"all"});
  EXPECT_EQ(NormalRows(), 0);
  // Every cell but the number's opens an editor.
  for (const C column : {C::kRange, C::kFilter, C::kMinimum, C::kMaximum}) EXPECT_TRUE(state.IsCellEditable(3, column));
  EXPECT_FALSE(state.IsCellEditable(0, C::kNumber));
  EXPECT_FALSE(state.IsCellEditable(4, C::kFilter));
  EXPECT_FALSE(state.IsCellEditable(0, C::kCount));
}

TEST_F(CurrentInputsStateTest, ReadMakesEverythingNormalAndStored) {
  // Only rows 2 and 3 are given values of their own, yet all four rows turn normal, because the
  // read replaces the stored record and sets the synchronized flag.
  CurrentChannels inputs;
  inputs[2].meter_range = 2;
  inputs[2].filter = 500;
  inputs[3].max_phisical = 16.5f;
  EXPECT_EQ(During([&] { state.ApplyRead(inputs); }), Reports{"all"});
  EXPECT_EQ(NormalRows(), 4);
  EXPECT_TRUE(settings.current_channels_synchronized);
  EXPECT_EQ(settings.current_channels[2].filter, 500);
  EXPECT_EQ(state.CellText(2, C::kRange), "0…5 мА");
  EXPECT_EQ(state.CellText(3, C::kMaximum), "16.500000");
  EXPECT_EQ(state.CellColour(2, C::kRange), ECellColour::kNormal);
}

TEST_F(CurrentInputsStateTest, CommitWriteAndDefaults) {
  EXPECT_EQ(During([&] { state.ApplyWritten(); }), Reports{"all"});
  ASSERT_EQ(NormalRows(), 4);

  EXPECT_EQ(During([&] { state.Commit(1, C::kFilter, {"50", std::nullopt}); }), Reports{"1"});
  EXPECT_EQ(state.RowState(1), EChangedState::kNormal);  // clamped to the stored 100
  // 70000 is cut to 65535, which differs from the stored 100, so this time the row stays changed.
  state.Commit(1, C::kFilter, {"70000", std::nullopt});
  EXPECT_EQ(state.RowState(1), EChangedState::kChanged);
  EXPECT_EQ(state.CellText(1, C::kFilter), "65535");
  // The number column and row 4 take no edits; such a commit must not even notify the listener.
  EXPECT_TRUE(During([&] { state.Commit(1, C::kNumber, {"9", std::nullopt}); }).empty());
  EXPECT_TRUE(During([&] { state.Commit(4, C::kFilter, {"9", std::nullopt}); }).empty());

  const CurrentChannels record = state.RecordToWrite();
  EXPECT_EQ(record[1].filter, 65535);
  EXPECT_EQ(record[0].filter, 100);
  // ApplyWritten makes the edited rows the stored record, so row 1 now compares equal at 65535.
  state.ApplyWritten();
  EXPECT_EQ(NormalRows(), 4);
  EXPECT_EQ(settings.current_channels[1].filter, 65535);

  // A range is committed by its list code, here 1, and the text beside it is empty.
  state.Commit(0, C::kRange, {"", 1});
  EXPECT_EQ(state.EditorCode(0, C::kRange), 1);
  EXPECT_EQ(state.ListEntries(C::kRange).size(), 3u);
  // Defaults resets the rows but not the stored record: row 0 goes back to range 0 and matches it,
  // while row 1 shows 100 against a stored 65535.
  EXPECT_EQ(During([&] { state.Defaults(); }), Reports{"all"});
  EXPECT_EQ(state.Row(0).meter_range, 0);
  EXPECT_EQ(state.Row(1).filter, 100);
  EXPECT_EQ(state.RowState(0), EChangedState::kNormal);
  EXPECT_EQ(state.RowState(1), EChangedState::kChanged);  // the logger holds 65535
}

TEST_F(CurrentInputsStateTest, StoreReloadAndMarkChanged) {
  state.Commit(2, C::kMinimum, {"4.5", std::nullopt});
  EXPECT_TRUE(During([&] { state.StoreIntoSettings(); }).empty());  // the colours stay
  EXPECT_TRUE(settings.current_channels_synchronized);
  EXPECT_EQ(settings.current_channels[2].min_phisical, 4.5f);
  EXPECT_EQ(NormalRows(), 0);

  // Changed behind the state's back, so 777 can only reach row 0 through the reload. The rows
  // become normal because the store above already set the synchronized flag.
  settings.current_channels[0].filter = 777;
  EXPECT_EQ(During([&] { state.ReloadFromSettings(); }), Reports{"all"});
  EXPECT_EQ(state.Row(0).filter, 777);
  EXPECT_EQ(NormalRows(), 4);
  EXPECT_EQ(During([&] { state.MarkAllChanged(); }), Reports{"all"});
  EXPECT_EQ(NormalRows(), 0);
}

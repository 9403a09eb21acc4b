/*
 * Checks the state behind the channel table: its own editable rows, the stored copies in the
 * settings and one synchronised flag per channel. A row counts as normal when it equals its stored
 * copy and the flag is set, and as changed otherwise, except that some calls leave the shown state
 * alone until the row is next evaluated. Edits touch only the rows, while reads and successful
 * writes bring row, stored copy and flag into agreement. Changes are announced to a listener as
 * row numbers, runs of rows or "all", and the tests compare those announcements along with the
 * state. A last test drives the class that forms the runs on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "RowsRecorder.h"
#include "core/config/ChannelTableState.h"

using namespace tarvik;
using test::Reports;

namespace {

using C = EChannelColumn;

// The table on fresh settings, some of whose channels a read has already
// synchronised, and what it reports of its changes.
class ChannelTableStateTest : public ::testing::Test {
 protected:
  // The constructor body runs after all members are built, so the recorder already exists when its
  // address is handed over, although it is declared last.
  ChannelTableStateTest() { state.SetListener(&rows); }

  // Runs the change and returns the reports made meanwhile, so a test sees the effect of one step
  // and not that of the setup before it.
  Reports During(const std::function<void()>& change) { return rows.During(change); }

  // A read of `channels` as the logger answers it: the stored channel with
  // the name "read N".
  void Read(const std::vector<int>& channels) {
    std::vector<SIndividualArchiveParameters> records;
    for (const int c : channels) {
      // Everything but the name is the default channel, so tests can count on a time-out of 1000
      // and the RTU protocol after a read. The name is set apart to tell a read row from a default
      // one.
      SIndividualArchiveParameters record = ToIndividualArchiveParameters(CChanelData{}, static_cast<std::int16_t>(c));
      record.name = "read " + std::to_string(c);
      records.push_back(record);
    }
    state.ApplyRead(records);
  }

  // Goes through all rows, so a comparison with its result also proves that no other row became
  // normal.
  std::vector<int> NormalRows() const {
    std::vector<int> rows;
    for (int r = 0; r < CChannelTableState::kRowCount; ++r) {
      if (state.RowState(r) == EChangedState::kNormal) rows.push_back(r);
    }
    return rows;
  }

  // The order matters: members are built in the order of declaration, and the state takes the
  // settings and the localization in its initialiser. The tests also change the settings directly
  // and expect the state to notice.
  CLocalization localization;
  SAppSettings settings;
  CChannelTableState state{settings, localization};
  test::CRowsRecorder rows;
};

}  // namespace

TEST_F(ChannelTableStateTest, EverythingIsChangedAfterConstructionThoughEqual) {
  for (int r = 0; r < CChannelTableState::kRowCount; ++r) {
    EXPECT_EQ(state.Row(r), settings.archiving_channels[static_cast<std::size_t>(r)]) << r;
    // Equality alone is not enough. A new table has not been compared with the logger, so every
    // channel is offered for writing.
    EXPECT_EQ(state.RowState(r), EChangedState::kChanged) << r;
  }
  EXPECT_EQ(state.ChangedChannels(), CChannelTableState::AllChannels());
  // The colour of a fixed cell wins over the colour of a changed row, which is why cells of one
  // row differ here.
  EXPECT_EQ(state.CellColour(0, C::kInUse), ECellColour::kFixed);
  EXPECT_EQ(state.CellColour(0, C::kName), ECellColour::kChanged);
  EXPECT_EQ(state.CellColour(0, C::kHash), ECellColour::kFixed);  // RTU

  // Even synchronised copies are not trusted by a new table.
  SAppSettings synchronised;
  synchronised.channel_synchronized.fill(true);
  const CChannelTableState fresh(synchronised, localization);
  EXPECT_EQ(fresh.ChangedChannels().size(), 64u);
}

// The mode is applied to the table's own rows during construction. The settings still hold RTU for
// channel 0, so row and stored copy differ from the start.
TEST_F(ChannelTableStateTest, ConstructionAppliesTheRs2Mode) {
  SAppSettings spy;
  spy.mode = kRs2Spy;
  spy.archiving_channels[1].protocol = kProtocolAscii;
  spy.archiving_channels[2].protocol = 3;  // current input 1
  const CChannelTableState table(spy, localization);
  EXPECT_EQ(table.Row(0).protocol, kProtocolRavlen);
  EXPECT_EQ(table.Row(1).protocol, kProtocolRavlen);
  EXPECT_EQ(table.Row(2).protocol, 3);
  EXPECT_EQ(table.CellColour(0, C::kFunction), ECellColour::kFixed);
  EXPECT_EQ(table.CellColour(0, C::kHash), ECellColour::kChanged);
  EXPECT_EQ(spy.archiving_channels[0].protocol, kProtocolRtu);  // the stored copy stays
  // The spy list leaves out both Modbus protocols, which puts Ravlen first.
  EXPECT_EQ(table.ListEntries(C::kProtocol).front().code, kProtocolRavlen);
}

TEST_F(ChannelTableStateTest, ReadSetsTheStoredCopyAndTheFlag) {
  // The three records cover a full answer, a failed one and the last channel. A record whose
  // channel is -1 must be skipped without stopping the ones after it.
  std::vector<SIndividualArchiveParameters> records(3);
  records[0] = ToIndividualArchiveParameters(CChanelData{}, 4);
  records[0].name = "Температура";
  records[0].polling_on = true;
  // records[1] failed: its channel number stays -1 (65535 on the wire).
  records[2] = ToIndividualArchiveParameters(CChanelData{}, 63);
  EXPECT_EQ(During([&] { state.ApplyRead(records); }), (Reports{"4", "63"}));

  EXPECT_EQ(NormalRows(), (std::vector<int>{4, 63}));
  EXPECT_EQ(state.Row(4).name, "Температура");
  EXPECT_EQ(state.CellImage(4, C::kInUse), 2);
  // The read fills the stored copy as well as the row. With only one of them updated the row would
  // not compare equal and could not turn normal.
  EXPECT_EQ(settings.archiving_channels[4], state.Row(4));
  EXPECT_TRUE(settings.channel_synchronized[4]);
  EXPECT_TRUE(settings.channel_synchronized[63]);
  EXPECT_FALSE(settings.channel_synchronized[0]);
  EXPECT_EQ(state.CellColour(4, C::kName), ECellColour::kNormal);
  // The index is closed for RTU, so its cell stays in the fixed colour even in a normal row.
  EXPECT_EQ(state.CellColour(4, C::kIndex), ECellColour::kFixed);
}

TEST_F(ChannelTableStateTest, ACommitThatDiffersTurnsTheRowChanged) {
  Read({7});
  ASSERT_EQ(state.RowState(7), EChangedState::kNormal);

  // The read left the time-out at 1000, so 2000 makes the row differ from its stored copy.
  EXPECT_EQ(During([&] { state.Commit(7, C::kTimeout, {"2000", std::nullopt}); }), Reports{"7"});
  EXPECT_EQ(state.RowState(7), EChangedState::kChanged);
  EXPECT_EQ(state.CellText(7, C::kTimeout), "2000");
  // Typing the stored value again makes the row equal and synchronised.
  state.Commit(7, C::kTimeout, {"1000", std::nullopt});
  EXPECT_EQ(state.RowState(7), EChangedState::kNormal);

  // A clamped entry that ends on the stored value changes nothing, but the
  // row is reported, to show the stored value.
  EXPECT_EQ(During([&] { state.Commit(7, C::kTimeout, {"70000", std::nullopt}); }), Reports{"7"});
  EXPECT_EQ(state.RowState(7), EChangedState::kChanged);
  EXPECT_EQ(During([&] { state.Commit(7, C::kTimeout, {"1000", std::nullopt}); }), Reports{"7"});
  EXPECT_EQ(state.RowState(7), EChangedState::kNormal);

  // An unsynchronised row stays changed even when equal.
  state.Commit(8, C::kTimeout, {"1000", std::nullopt});
  EXPECT_EQ(state.RowState(8), EChangedState::kChanged);
}

TEST_F(ChannelTableStateTest, ProtocolCommitFixesAndFreesCells) {
  Read({0});
  EXPECT_TRUE(state.IsCellEditable(0, C::kRegister));
  EXPECT_FALSE(state.IsCellEditable(0, C::kHash));
  // Which cells are open follows from the row's protocol at the time of asking. Choosing Ravlen
  // therefore closes the register and opens the hash at once, with no further call.
  state.Commit(0, C::kProtocol, {"Ravlen", kProtocolRavlen});
  EXPECT_EQ(state.RowState(0), EChangedState::kChanged);
  EXPECT_FALSE(state.IsCellEditable(0, C::kRegister));
  EXPECT_TRUE(state.IsCellEditable(0, C::kHash));
  EXPECT_EQ(state.CellColour(0, C::kRegister), ECellColour::kFixed);
  EXPECT_EQ(state.CellColour(0, C::kHash), ECellColour::kChanged);
  // A fixed cell and the check-box columns take no commit.
  EXPECT_TRUE(During([&] { state.Commit(0, C::kRegister, {"0x0010", std::nullopt}); }).empty());
  EXPECT_TRUE(During([&] { state.Commit(0, C::kInUse, {"", 1}); }).empty());
  EXPECT_EQ(state.Row(0).register_address, 0);
}

TEST_F(ChannelTableStateTest, EditorsStartFromTheCell) {
  state.Commit(3, C::kDataType, {"", 4});
  // The editor starts from the displayed text, not the stored number: the default index is 65535
  // and is offered as "-1".
  EXPECT_EQ(state.EditorText(3, C::kIndex), "-1");
  EXPECT_EQ(state.EditorText(3, C::kName), settings.archiving_channels[3].name);
  EXPECT_EQ(state.EditorCode(3, C::kDataType), 4);
  // A text column has no list code, and the empty optional says so. A 0 would be a valid code.
  EXPECT_EQ(state.EditorCode(3, C::kName), std::nullopt);
  EXPECT_EQ(state.ListEntries(C::kProtocol).size(), 7u);
  // The mode is changed in the settings alone, with no call to the state. The shorter list shows
  // that the mode is looked up there each time a list is requested.
  settings.mode = kRs2Slave;
  EXPECT_EQ(state.ListEntries(C::kProtocol).size(), 6u);
}

TEST_F(ChannelTableStateTest, WriteResultKeepsFailedChannelsChanged) {
  const std::string storedName = settings.archiving_channels[2].name;
  state.Commit(2, C::kName, {"Уровень", std::nullopt});
  // Each pair holds success and channel. Channel 2 fails, so it gets no report, its flag stays off
  // and its stored copy keeps the old name, while the row keeps the edit for another try.
  const std::vector<std::pair<bool, int>> outcomes{{true, 1}, {false, 2}, {true, 3}};
  EXPECT_EQ(During([&] { state.ApplyWritten(outcomes); }), (Reports{"1", "3"}));
  EXPECT_EQ(NormalRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(state.RowState(2), EChangedState::kChanged);
  EXPECT_FALSE(settings.channel_synchronized[2]);
  EXPECT_EQ(settings.archiving_channels[2].name, storedName);
  EXPECT_TRUE(settings.channel_synchronized[3]);
}

TEST_F(ChannelTableStateTest, WriteChangedListsExactlyTheChangedRows) {
  std::vector<int> all = CChannelTableState::AllChannels();
  std::vector<std::pair<bool, int>> written;
  for (const int c : all) written.emplace_back(true, c);
  // Reporting every channel as written is how this test gets a table without changed rows, since a
  // new one starts with all of them changed.
  state.ApplyWritten(written);
  EXPECT_TRUE(state.ChangedChannels().empty());

  state.Commit(40, C::kChain, {"3", std::nullopt});
  state.Toggle(5, C::kArchiving);
  state.Commit(12, C::kName, {state.Row(12).name, std::nullopt});  // equal: stays normal
  // Ascending by row, although row 40 was edited before row 5.
  EXPECT_EQ(state.ChangedChannels(), (std::vector<int>{5, 40}));

  // One record per requested channel, in the order requested. Each carries its own channel number,
  // so the position in the list need not match the row.
  const auto records = state.RecordsToWrite(state.ChangedChannels());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].channel, 5);
  EXPECT_TRUE(records[0].archiving_on);
  EXPECT_EQ(records[1].channel, 40);
  EXPECT_EQ(records[1].chain, 3);
}

TEST_F(ChannelTableStateTest, CheckBoxes) {
  Read({9});
  EXPECT_EQ(During([&] { state.Toggle(9, C::kInUse); }), Reports{"9"});
  EXPECT_EQ(state.CellImage(9, C::kInUse), 2);
  EXPECT_EQ(state.RowState(9), EChangedState::kChanged);
  // A second toggle restores the stored value, and the row goes back to normal by comparison and
  // not by counting edits.
  state.Toggle(9, C::kInUse);
  EXPECT_EQ(state.CellImage(9, C::kInUse), 1);
  EXPECT_EQ(state.RowState(9), EChangedState::kNormal);
  // The name column has no box, so toggling or setting it changes nothing and reports nothing.
  EXPECT_TRUE(During([&] { state.Toggle(9, C::kName); }).empty());
  EXPECT_TRUE(During([&] { state.SetAll(C::kName, true); }).empty());

  EXPECT_EQ(During([&] { state.SetAll(C::kArchiving, true); }), Reports{"all"});
  for (int r = 0; r < CChannelTableState::kRowCount; ++r) EXPECT_EQ(state.CellImage(r, C::kArchiving), 2) << r;
  // The stored copy of row 9 has archiving off, so setting it for all rows makes this one differ.
  // Clearing it below makes them equal again.
  EXPECT_EQ(state.RowState(9), EChangedState::kChanged);
  state.SetAll(C::kArchiving, false);
  EXPECT_EQ(state.RowState(9), EChangedState::kNormal);
}

TEST_F(ChannelTableStateTest, Rs2ModeChanges) {
  // The rows are set up so that each kind of protocol meets the mode change: RTU in row 0, ASCII
  // in row 1, Ravlen in row 2 and a current input in row 3.
  state.Commit(1, C::kProtocol, {"", kProtocolAscii});
  state.Commit(2, C::kProtocol, {"", kProtocolRavlen});
  state.Commit(3, C::kProtocol, {"", 6});
  Read({0});  // RTU, synchronised

  EXPECT_EQ(During([&] { state.ApplyRs2Mode(kRs2Spy); }), Reports{"all"});
  EXPECT_EQ(state.Row(0).protocol, kProtocolRavlen);
  EXPECT_EQ(state.Row(1).protocol, kProtocolRavlen);
  EXPECT_EQ(state.Row(2).protocol, kProtocolRavlen);
  EXPECT_EQ(state.Row(3).protocol, 6);
  for (const C column : {C::kFunction, C::kRegister, C::kChain}) {
    EXPECT_EQ(state.CellColour(0, column), ECellColour::kFixed);
  }
  EXPECT_EQ(state.CellText(0, C::kProtocol), "Ravlen");
  EXPECT_EQ(state.RowState(0), EChangedState::kChanged);

  state.ApplyRs2Mode(kRs2Slave);
  EXPECT_EQ(state.Row(0).protocol, kProtocolRtu);
  // Row 1 began as ASCII, became Ravlen in spy mode and is now RTU. The state does not remember
  // the earlier choice.
  EXPECT_EQ(state.Row(1).protocol, kProtocolRtu);
  EXPECT_EQ(state.Row(3).protocol, 6);
  // Back on the stored protocol: equal and synchronised again.
  EXPECT_EQ(state.RowState(0), EChangedState::kNormal);
}

TEST_F(ChannelTableStateTest, DefaultsNameEveryChannel) {
  Read({0, 1});
  EXPECT_EQ(During([&] { state.Defaults(); }), Reports{"all"});
  EXPECT_EQ(state.Row(0).name, "Канал 1");
  EXPECT_EQ(state.Row(63).name, "Канал 64");
  EXPECT_EQ(state.CellText(63, C::kName), "Канал 64");
  // The read had made row 0 normal under the name "read 0". The default name differs from that
  // stored copy, so the row turns changed.
  EXPECT_EQ(state.RowState(0), EChangedState::kChanged);
  EXPECT_EQ(settings.archiving_channels[0].name, "read 0");  // nothing stored
}

TEST_F(ChannelTableStateTest, CopyAndPaste) {
  EXPECT_TRUE(During([&] { state.Paste(1); }).empty());  // no clipboard yet
  Read({0, 1});
  state.Commit(0, C::kTimeout, {"300", std::nullopt});
  // Copies the row as edited, including the time-out of 300 that has not been written to the
  // logger.
  state.Copy(0);
  ASSERT_TRUE(state.Clipboard().has_value());

  EXPECT_EQ(During([&] { state.Paste(1); }), Reports{"1"});
  EXPECT_EQ(state.Row(1).name, "read 1");
  EXPECT_EQ(state.Row(1).delay, 300);
  // Row 1 now has a time-out of 300 against the stored 1000. Its name was kept, so it adds no
  // difference.
  EXPECT_EQ(state.RowState(1), EChangedState::kChanged);
  EXPECT_TRUE(During([&] { state.Paste(1); }).empty());  // nothing left to paste
  EXPECT_TRUE(During([&] { state.Paste(0); }).empty());  // equal to the clipboard
}

TEST_F(ChannelTableStateTest, StoreReloadAndMarkChanged) {
  state.Commit(6, C::kName, {"Сохранённый", std::nullopt});
  // Storing copies the rows and sets all flags but does not evaluate the rows again, so nothing is
  // reported and row 6 keeps its changed state until the reload below.
  EXPECT_TRUE(During([&] { state.StoreIntoSettings(); }).empty());  // the colours stay
  EXPECT_EQ(settings.archiving_channels[6].name, "Сохранённый");
  for (const bool flag : settings.channel_synchronized) EXPECT_TRUE(flag);
  EXPECT_EQ(state.RowState(6), EChangedState::kChanged);  // until evaluated

  // A configuration file brings other copies; the table takes them and, the
  // file not being the logger, shows everything changed.
  settings.archiving_channels[6].name = "Из файла";
  settings.archiving_channels[7].protocol = kProtocolRavlen;
  // Must be set before the reload, which applies the mode from the settings to the rows it takes
  // over.
  settings.mode = kRs2Slave;
  EXPECT_EQ(During([&] { state.ReloadFromSettings(); }), Reports{"all"});
  EXPECT_EQ(state.Row(6).name, "Из файла");
  EXPECT_EQ(state.Row(7).protocol, kProtocolRtu);
  // The reload evaluates each row with the flags as they are, still set by the storing above. Row
  // 6 equals its copy and is normal; row 7 was stored as Ravlen, became RTU for the slave mode and
  // so is changed. Marking everything as changed takes the separate call below.
  EXPECT_EQ(state.RowState(6), EChangedState::kNormal);
  EXPECT_EQ(state.RowState(7), EChangedState::kChanged);
  EXPECT_EQ(During([&] { state.MarkAllChanged(); }), Reports{"all"});
  EXPECT_EQ(state.ChangedChannels().size(), 64u);
}

// A read or write of many channels reports each row once, ascending, and
// neighbours as one run, whatever the order of the records.
TEST_F(ChannelTableStateTest, ReadsReportRowsOnceInRuns) {
  const auto records = [](const std::vector<int>& channels) {
    std::vector<SIndividualArchiveParameters> list;
    for (const int c : channels) list.push_back(ToIndividualArchiveParameters(CChanelData{}, static_cast<std::int16_t>(c)));
    return list;
  };
  // In the first case 5, 1, 5, 3, 4 is sorted to 1, 3, 4, 5 with the repeated 5 dropped, which
  // gives "1" and "3-5". A channel of -1 is left out, and a list of nothing else reports nothing.
  const struct {
    std::vector<int> channels;
    Reports reported;
  } cases[] = {
      {{5, 1, 5, 3, 4}, {"1", "3-5"}},
      {CChannelTableState::AllChannels(), {"0-63"}},
      {{63, 62, -1, 0}, {"0", "62-63"}},
      {{-1}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(During([&] { state.ApplyRead(records(c.channels)); }), c.reported);
    std::vector<std::pair<bool, int>> outcomes;
    for (const int channel : c.channels) outcomes.emplace_back(true, channel);
    // The read just before has already made these rows normal, and they are reported again all the
    // same. A report follows the channels handled, not a change of their state.
    EXPECT_EQ(During([&] { state.ApplyWritten(outcomes); }), c.reported);
  }
  // Nobody hears once the listener is gone.
  state.SetListener(nullptr);
  EXPECT_TRUE(During([&] { state.Defaults(); }).empty());
}

TEST(TableRowsReporter, ReportsNothingWithoutAListener) {
  CTableRowsReporter reporter;
  // Without a listener both calls must simply do nothing, so a table can be used before anyone
  // listens.
  reporter.Rows({1, 2});
  reporter.All();
  test::CRowsRecorder recorder;
  reporter.SetListener(&recorder);
  EXPECT_EQ(recorder.During([&] { reporter.Rows({}); }), Reports{});
  // Sorted, the rows are 0, 1, 2, 7, 8, 9. The gap after 2 ends the first run and starts the
  // second.
  EXPECT_EQ(recorder.During([&] { reporter.Rows({2, 0, 1, 7, 9, 8}); }), (Reports{"0-2", "7-9"}));
}

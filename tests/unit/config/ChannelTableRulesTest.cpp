/*
 * Checks the rules that stand behind the table of channel settings, without any window: what a
 * typed text is turned into, which cells a protocol closes, which choices a list offers and what
 * text or picture a cell shows. Most tests are tables of cases, each run through one rule, with
 * the failing case named in the message. Typed input goes in as a text plus an optional list code,
 * is committed into a channel record, and the record is then read back both as stored number and
 * as displayed text. The localization is default-built, and the expected Russian strings depend on
 * that. Each test builds its own records, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/base/Localization.h"
#include "core/config/ChannelTableRules.h"
#include "core/devicelink/RavlenHash.h"

using namespace tarvik;

namespace {

using C = EChannelColumn;

// The protocol codes from 3 to 6 are the four current inputs. They must stay consecutive, because
// the test of fixed cells loops from the first to the last.
constexpr std::int32_t kCurrentInput1 = 3;
constexpr std::int32_t kCurrentInput4 = 6;
// Data type codes, equal to the positions in the data type list. The three float codes matter for
// the decimals column: they refuse a negative number of digits, while an integer type takes down
// to -5.
constexpr std::int32_t kInt16 = 0;
constexpr std::int32_t kFloat32Le = 4;
constexpr std::int32_t kFloat32Be = 9;
constexpr std::int32_t kFloat32Mixed = 12;

// Keeps the order of the list, so comparing the result with a vector checks the order of the
// entries as well as their codes.
std::vector<std::int32_t> Codes(const std::vector<SListEntry>& entries) {
  std::vector<std::int32_t> codes;
  for (const auto& e : entries) codes.push_back(e.code);
  return codes;
}

// Asks about every column in turn and returns the numbers of the fixed ones. Comparing whole sets
// means that a column fixed by mistake fails just like one that was left open.
std::set<int> FixedColumns(std::int32_t protocol) {
  std::set<int> fixed;
  for (int c = 0; c < kChannelColumnCount; ++c) {
    if (IsChannelCellFixed(protocol, static_cast<C>(c))) fixed.insert(c);
  }
  return fixed;
}

}  // namespace

TEST(CellInput, NumbersAsTheTablesReadThem) {
  struct Case {
    const char* text;
    std::int64_t integer;
    float real;
  };
  // Reading stops at the first character that does not fit, and text without a leading number
  // gives 0. The two readers part ways on some texts: "1e3" is 1 as an integer, since the reading
  // stops at the "e", but 1000 as a float. An integer beyond 32 bits sticks at the nearest limit,
  // so "99999999999" gives 2147483647. The comma is no decimal separator, so "12,5" gives 12 in
  // both.
  const Case cases[] = {
      {"", 0, 0.0f},           {"abc", 0, 0.0f},      {"-", 0, 0.0f},
      {"42", 42, 42.0f},       {"-7x", -7, -7.0f},    {"12,5", 12, 12.0f},
      {"12.5", 12, 12.5f},     {"1e3", 1, 1000.0f},   {"99999999999", 2147483647, 99999999999.0f},
      {"-99999999999", -2147483648LL, -99999999999.0f}, {"nan", 0, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseLeadingInteger(std::string(c.text)), c.integer) << c.text;
    // The comparison is exact. For "nan" this also proves that a real 0 comes back, because a NaN
    // equals nothing, not even itself.
    EXPECT_EQ(ParseDecimalFloat(c.text), c.real) << c.text;
  }
}

// What a digits cell (address, time-out, group) takes while it is typed: a
// minus sign only in front of the digits, and only one.
TEST(CellInput, DigitsCellsTakeALeadingMinus) {
  // The empty text and the lone "-" must be taken although neither is a number yet, since a user
  // passes through both while typing "-3". Length is not judged here: "-65535" is taken with its
  // six characters, while the widest digits column is limited to five.
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"", true},     {"7", true},    {"247", true},   {"-", true},   {"-3", true},   {"-65535", true},
      {"3-", false},  {"1-2", false}, {"--3", false},  {"+3", false}, {"- 3", false}, {"3a", false},
      {"0x1F", false}, {" 3", false}, {"-3-", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDigitsCellText(c.text), c.taken) << c.text;
}

// A code that is not in the list gives an empty text rather than a neighbour's text or an error.
TEST(CellInput, ListEntryTextByCode) {
  const std::vector<SListEntry> entries{{0, "zero"}, {5, "five"}};
  EXPECT_EQ(ListEntryText(entries, 5), "five");
  EXPECT_EQ(ListEntryText(entries, 1), "");
}

TEST(ChannelTableRules, Columns) {
  struct Expected {
    const char* header;
    int width;
    ECellEditor editor;
    int limit;
  };
  // One row per column, in the order of the column numbers. The sets of fixed columns further down
  // use the same numbers, so moving a column means changing both places.
  const Expected expected[] = {
      {"Опрос", 70, ECellEditor::kNone, 0},
      {"Архивация", 70, ECellEditor::kNone, 0},
      {"Имя", 70, ECellEditor::kText, 31},
      {"Протокол", 100, ECellEditor::kList, 0},
      {"Адрес", 40, ECellEditor::kDigits, 4},
      {"Таймаут", 55, ECellEditor::kDigits, 5},
      {"Тип данных", 75, ECellEditor::kList, 0},
      {"Положение десятичной точки", 50, ECellEditor::kText, 2},
      {"Аварийное архивирование", 50, ECellEditor::kList, 0},
      {"Порог архивирования", 70, ECellEditor::kText, 12},
      {"Функция Modbus", 45, ECellEditor::kList, 0},
      {"Адрес регистра", 60, ECellEditor::kHex, 6},
      {"Группа", 65, ECellEditor::kDigits, 2},
      {"Длина адреса", 75, ECellEditor::kList, 0},
      {"HASH", 60, ECellEditor::kHash, 8},
      {"Индекс", 50, ECellEditor::kText, 5},
  };
  const CLocalization localization;
  const auto columns = ChannelColumns();
  // This has to stop the test on a mismatch, because the loop below indexes the expected rows by
  // the number of real columns.
  ASSERT_EQ(columns.size(), std::size(expected));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(localization.GetString(columns[i].header), expected[i].header) << i;
    EXPECT_EQ(columns[i].width, expected[i].width) << i;
    EXPECT_EQ(columns[i].editor, expected[i].editor) << i;
    EXPECT_EQ(columns[i].inputLimit, expected[i].limit) << i;
    EXPECT_FALSE(localization.GetString(columns[i].tooltip).empty()) << i;
    EXPECT_EQ(columns[i].leftAligned, i == 0) << i;
  }
  EXPECT_EQ(localization.GetString(columns[15].tooltip), "Индекс параметра");
}

// Every clamp of the table: what a typed text stores and what the cell then
// shows.
TEST(ChannelTableRules, CommitClampsTypedValues) {
  // The stored number and the shown text are separate fields because they can differ: an index
  // stored as 65535 is shown as "-1".
  struct Case {
    std::int32_t protocol;
    std::int32_t addressLength;
    std::int32_t datatype;
    C column;
    const char* typed;
    std::int32_t stored;
    const char* shown;
  };
  // For RTU addresses and for time-outs a negative number ends at the upper limit, not the lower
  // one: address "-3" becomes 247 while "0" becomes 1, and time-out "-1" becomes 65535 while "5"
  // becomes 10. A Ravlen address goes up to 254 with the 8-bit length and to 2039 with the 11-bit
  // one, so "300" is cut to 254 in the first and kept in the second. A register needs "0x" and
  // exactly four hexadecimal digits in either case; the hash column takes capital digits only, so
  // "0xabcd" stores 0 there.
  const Case cases[] = {
      {kProtocolRtu, 0, kInt16, C::kAddress, "-3", 247, "247"},
      {kProtocolRtu, 0, kInt16, C::kAddress, "0", 1, "1"},
      {kProtocolAscii, 0, kInt16, C::kAddress, "248", 247, "247"},
      {kProtocolRtu, 0, kInt16, C::kAddress, "17", 17, "17"},
      {kProtocolRavlen, 0, kInt16, C::kAddress, "300", 254, "254"},
      {kProtocolRavlen, 0, kInt16, C::kAddress, "0", 0, "0"},
      {kProtocolRavlen, 1, kInt16, C::kAddress, "5000", 2039, "2039"},
      {kProtocolRavlen, 1, kInt16, C::kAddress, "300", 300, "300"},
      {kProtocolRtu, 0, kInt16, C::kTimeout, "5", 10, "10"},
      {kProtocolRtu, 0, kInt16, C::kTimeout, "70000", 65535, "65535"},
      {kProtocolRtu, 0, kInt16, C::kTimeout, "-1", 65535, "65535"},
      {kProtocolRtu, 0, kInt16, C::kTimeout, "250", 250, "250"},
      {kProtocolRtu, 0, kFloat32Le, C::kDecimals, "-3", 0, "0"},
      {kProtocolRtu, 0, kFloat32Be, C::kDecimals, "-1", 0, "0"},
      {kProtocolRtu, 0, kFloat32Mixed, C::kDecimals, "-1", 0, "0"},
      {kProtocolRtu, 0, kInt16, C::kDecimals, "-9", -5, "-5"},
      {kProtocolRtu, 0, kInt16, C::kDecimals, "-3", -3, "-3"},
      {kProtocolRtu, 0, kInt16, C::kDecimals, "7", 5, "5"},
      {kProtocolRtu, 0, kFloat32Le, C::kDecimals, "7", 5, "5"},
      {kProtocolRavlen, 0, kInt16, C::kIndex, "-1", 65535, "-1"},
      {kProtocolRavlen, 0, kInt16, C::kIndex, "65535", 65535, "-1"},
      {kProtocolRavlen, 0, kInt16, C::kIndex, "40000", 32767, "32767"},
      {kProtocolRavlen, 0, kInt16, C::kIndex, "12", 12, "12"},
      {kProtocolRtu, 0, kInt16, C::kChain, "40", 32, "32"},
      {kProtocolRtu, 0, kInt16, C::kChain, "-1", 32, "32"},
      {kProtocolRtu, 0, kInt16, C::kChain, "7", 7, "7"},
      {kProtocolRtu, 0, kInt16, C::kRegister, "0x1A2F", 0x1A2F, "0x1A2F"},
      {kProtocolRtu, 0, kInt16, C::kRegister, "0x1a2f", 0x1A2F, "0x1A2F"},
      {kProtocolRtu, 0, kInt16, C::kRegister, "0x1A2", 0, "0x0000"},
      {kProtocolRtu, 0, kInt16, C::kRegister, "0x1G2F", 0, "0x0000"},
      {kProtocolRtu, 0, kInt16, C::kRegister, "001A2F", 0, "0x0000"},
      {kProtocolRavlen, 0, kInt16, C::kHash, "0xABCD", 0xABCD, "0xABCD"},
      {kProtocolRavlen, 0, kInt16, C::kHash, "0xabcd", 0, "0x0000"},
      {kProtocolRavlen, 0, kInt16, C::kHash, "0XABCD", 0xABCD, "0xABCD"},
      {kProtocolRavlen, 0, kInt16, C::kHash, "0xABCDE", 0, "0x0000"},
      {kProtocolRavlen, 0, kInt16, C::kHash, "0xABC", 0, "0x0000"},
      {kProtocolRavlen, 0, kInt16, C::kHash, "ABCDE", 0, "0x0000"},
      {kProtocolRavlen, 0, kInt16, C::kHash, "", 0, "0x0000"},
  };
  const CLocalization localization;
  for (const auto& c : cases) {
    // The record is new for each case, and the starting values below are ones that no case expects
    // for its column. A commit that silently did nothing would therefore fail instead of passing
    // by luck.
    CChanelData data;
    data.protocol = c.protocol;
    data.address_length = c.addressLength;
    data.datatype = c.datatype;
    data.net_address = 99;
    data.delay = 99;
    data.format_float_digits = 3;
    data.index = 99;
    data.chain = 9;
    data.register_address = 99;
    data.hash = 99;
    CommitChannelCell(data, c.column, {c.typed, std::nullopt});
    // Picks the field that belongs to the column of the case. Whatever is not named falls through
    // to the hash, so cases for a further column need a branch of their own here.
    const std::int32_t stored = c.column == C::kAddress    ? data.net_address
                                : c.column == C::kTimeout  ? data.delay
                                : c.column == C::kDecimals ? data.format_float_digits
                                : c.column == C::kIndex    ? data.index
                                : c.column == C::kChain    ? data.chain
                                : c.column == C::kRegister ? data.register_address
                                                           : data.hash;
    const std::string what = std::string(c.typed) + " in column " + std::to_string(static_cast<int>(c.column));
    EXPECT_EQ(stored, c.stored) << what;
    EXPECT_EQ(ChannelCellText(data, 0, c.column, localization), c.shown) << what;
  }
}

TEST(ChannelTableRules, ThresholdIsNeverNegative) {
  struct Case {
    const char* typed;
    float stored;
    const char* shown;
  };
  // "-0" is there for its text: -0.0f compares equal to 0.0f, so the check of the stored value
  // could not tell them apart, but a kept sign would show as "-0.000000". "3,75" ends at the comma
  // and stores 3.
  const Case cases[] = {{"-1.5", 0.0f, "0.000000"}, {"-0", 0.0f, "0.000000"}, {"2.25", 2.25f, "2.250000"},
                        {"3,75", 3.0f, "3.000000"}, {"x", 0.0f, "0.000000"}};
  const CLocalization localization;
  for (const auto& c : cases) {
    CChanelData data;
    // Differs from every stored value in the table, so each commit must report a change.
    data.bound = 7.0f;
    EXPECT_TRUE(CommitChannelCell(data, C::kBound, {c.typed, std::nullopt})) << c.typed;
    EXPECT_EQ(data.bound, c.stored) << c.typed;
    EXPECT_EQ(ChannelCellText(data, 0, C::kBound, localization), c.shown) << c.typed;
  }
}

// A parameter name is hashed and kept as the hash's source; a hexadecimal text
// leaves the source alone.
TEST(ChannelTableRules, HashFromAParameterName) {
  CChanelData data;
  data.protocol = kProtocolRavlen;
  // Guards the checks below: a name hashing to 0 could not be told from the 0 that a malformed
  // hexadecimal text stores.
  ASSERT_NE(RavlenHash("T1.2"), 0);
  EXPECT_TRUE(CommitChannelCell(data, C::kHash, {"T1.2", std::nullopt}));
  EXPECT_EQ(data.hash, RavlenHash("T1.2"));
  EXPECT_EQ(data.hash_source, "T1.2");
  EXPECT_FALSE(data.show_hash_source);

  // After this the hash and its source no longer belong together: the hash is 0x12 and the source
  // still reads "T1.2". Committing the same text once more then reports no change.
  EXPECT_TRUE(CommitChannelCell(data, C::kHash, {"0x0012", std::nullopt}));
  EXPECT_EQ(data.hash, 0x12);
  EXPECT_EQ(data.hash_source, "T1.2");
  EXPECT_FALSE(CommitChannelCell(data, C::kHash, {"0x0012", std::nullopt}));
}

TEST(ChannelTableRules, CommitReportsChangesOnly) {
  CChanelData data;
  // Rests on the default time-out of 1000. The result tells whether the record differs afterwards,
  // not whether the text was accepted.
  EXPECT_FALSE(CommitChannelCell(data, C::kTimeout, {"1000", std::nullopt}));
  EXPECT_TRUE(CommitChannelCell(data, C::kTimeout, {"999", std::nullopt}));
  EXPECT_FALSE(CommitChannelCell(data, C::kName, {"", std::nullopt}));
  EXPECT_TRUE(CommitChannelCell(data, C::kName, {"Давление", std::nullopt}));
  EXPECT_EQ(data.name, "Давление");
  // A list editor without a chosen entry keeps the code.
  EXPECT_FALSE(CommitChannelCell(data, C::kDataType, {"", std::nullopt}));
  // For a list column the chosen code decides. The text is empty here and the code 9 is stored all
  // the same.
  EXPECT_TRUE(CommitChannelCell(data, C::kDataType, {"", 9}));
  EXPECT_EQ(data.datatype, 9);
  EXPECT_TRUE(CommitChannelCell(data, C::kProtocol, {"", kProtocolRavlen}));
  EXPECT_EQ(data.protocol, kProtocolRavlen);
  // The check-box columns are toggled, never committed.
  EXPECT_FALSE(CommitChannelCell(data, C::kInUse, {"1", 1}));
  EXPECT_EQ(data.in_use, 0);
}

// A fixed cell takes nothing, whatever it is given.
TEST(ChannelTableRules, FixedCellsTakeNoCommit) {
  CChanelData input;
  input.protocol = kCurrentInput1;
  EXPECT_FALSE(CommitChannelCell(input, C::kAddress, {"5", std::nullopt}));
  // 16 is the default address, so the typed 5 has left no trace.
  EXPECT_EQ(input.net_address, 16);

  CChanelData ravlen;
  ravlen.protocol = kProtocolRavlen;
  EXPECT_FALSE(CommitChannelCell(ravlen, C::kChain, {"5", std::nullopt}));
  EXPECT_FALSE(CommitChannelCell(ravlen, C::kFunction, {"", 1}));
  EXPECT_EQ(ravlen.function, 0);

  // The protocol is left at its default, RTU, which closes the index column. The index stays at
  // its default 65535.
  CChanelData rtu;
  EXPECT_FALSE(CommitChannelCell(rtu, C::kIndex, {"5", std::nullopt}));
  EXPECT_EQ(rtu.index, 65535);
}

// The column numbers stand for: 4 address, 10 function, 11 register, 12 group, 13 address length,
// 14 hash, 15 index. Modbus and Ravlen close each other's own columns, and a current input closes
// both groups and the address too. Column 0 is fixed for each protocol tried.
TEST(ChannelTableRules, FixedCellsPerProtocol) {
  const std::set<int> modbus{0, 13, 14, 15};
  const std::set<int> ravlen{0, 10, 11, 12};
  const std::set<int> inputs{0, 4, 10, 11, 12, 13, 14, 15};
  EXPECT_EQ(FixedColumns(kProtocolRtu), modbus);
  EXPECT_EQ(FixedColumns(kProtocolAscii), modbus);
  EXPECT_EQ(FixedColumns(kProtocolRavlen), ravlen);
  for (std::int32_t p = kCurrentInput1; p <= kCurrentInput4; ++p) EXPECT_EQ(FixedColumns(p), inputs) << p;
  // 7 lies just past the last protocol code. Such a record keeps all its cells open except column
  // 0.
  EXPECT_EQ(FixedColumns(7), std::set<int>{0});
}

// The spy mode turns both Modbus protocols into Ravlen, the slave mode turns Ravlen into RTU, and
// current inputs pass through unchanged. The replacement loses information: ASCII becomes Ravlen
// in spy mode, and a later change to slave gives RTU.
TEST(ChannelTableRules, ProtocolPerRs2Mode) {
  struct Case {
    ERs2Mode mode;
    std::int32_t protocol;
    std::int32_t result;
  };
  const Case cases[] = {
      {kRs2Master, kProtocolRtu, kProtocolRtu},      {kRs2Master, kProtocolRavlen, kProtocolRavlen},
      {kRs2Spy, kProtocolRtu, kProtocolRavlen},      {kRs2Spy, kProtocolAscii, kProtocolRavlen},
      {kRs2Spy, kProtocolRavlen, kProtocolRavlen},   {kRs2Spy, kCurrentInput1, kCurrentInput1},
      {kRs2Slave, kProtocolRavlen, kProtocolRtu},    {kRs2Slave, kProtocolAscii, kProtocolAscii},
      {kRs2Slave, kCurrentInput4, kCurrentInput4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProtocolForRs2Mode(c.mode, c.protocol), c.result) << c.mode << " " << c.protocol;
  }
}

// Each list leaves out exactly the protocols that the mode would replace, so a user cannot choose
// one that the next change to the same mode would overwrite. The two rules have to be changed
// together.
TEST(ChannelTableRules, ProtocolListPerRs2Mode) {
  const CLocalization localization;
  EXPECT_EQ(Codes(ChannelListEntries(C::kProtocol, kRs2Master, localization)),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Codes(ChannelListEntries(C::kProtocol, kRs2Spy, localization)),
            (std::vector<std::int32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(Codes(ChannelListEntries(C::kProtocol, kRs2Slave, localization)),
            (std::vector<std::int32_t>{0, 1, 3, 4, 5, 6}));
  const auto master = ChannelListEntries(C::kProtocol, kRs2Master, localization);
  // Position and code agree only in the master list, which has no gaps. In the slave list position
  // 2 already holds code 3.
  EXPECT_EQ(master[2].text, "Ravlen");
  EXPECT_EQ(master[6].text, "Токовый вход 4");
}

TEST(ChannelTableRules, OtherLists) {
  const CLocalization localization;
  const auto types = ChannelListEntries(C::kDataType, kRs2Spy, localization);
  // Stops before the entries are indexed up to 12.
  ASSERT_EQ(types.size(), 13u);
  EXPECT_EQ(types[0].text, "Int 16(Little-endian)");
  EXPECT_EQ(types[9].text, "Float 32(Big-endian)");
  EXPECT_EQ(types[12].text, "Float 32");
  EXPECT_EQ(ChannelListEntries(C::kCrash, kRs2Master, localization),
            (std::vector<SListEntry>{{0, "Выкл"}, {1, "Вкл"}}));
  // The stored code is not the function number: 0 stands for function 3 and 1 for function 4.
  EXPECT_EQ(ChannelListEntries(C::kFunction, kRs2Master, localization),
            (std::vector<SListEntry>{{0, "3"}, {1, "4"}}));
  EXPECT_EQ(ChannelListEntries(C::kAddressLength, kRs2Master, localization),
            (std::vector<SListEntry>{{0, "8 бит"}, {1, "11 бит"}}));
  EXPECT_TRUE(ChannelListEntries(C::kName, kRs2Master, localization).empty());
}

TEST(ChannelTableRules, CellTexts) {
  const CLocalization localization;
  CChanelData data;
  data.in_use = 1;
  data.name = "Расход";
  // Ravlen closes the function, register and group columns, yet the expected texts below still
  // include "4", "0xBEEF" and "4". Being fixed stops editing, not display.
  data.protocol = kProtocolRavlen;
  data.net_address = 3;
  data.delay = 500;
  data.datatype = 12;
  data.format_float_digits = -2;
  data.crash = 1;
  data.bound = 0.5f;
  data.function = 1;
  data.register_address = 0xBEEF;
  data.chain = 4;
  data.address_length = 1;
  data.hash = 0x0A1B;
  data.index = 7;
  // In column order. The archiving cell has no text because its state is shown by a picture alone.
  const char* expected[] = {"08",   "",   "Расход", "Ravlen", "3",      "500",    "Float 32", "-2",
                            "Вкл",  "0.500000", "4", "0xBEEF", "4", "11 бит", "0x0A1B", "7"};
  // The row passed in is counted from zero and matters for the first column, which shows it
  // counted from one with at least two digits: row 7 gives "08".
  for (int c = 0; c < kChannelColumnCount; ++c) {
    EXPECT_EQ(ChannelCellText(data, 7, static_cast<C>(c), localization), expected[c]) << c;
  }
  EXPECT_EQ(ChannelCellText(data, 63, C::kInUse, localization), "64");
  // Picture 2 is a ticked box, 1 an empty box and 0 no box at all.
  EXPECT_EQ(ChannelCellImage(data, C::kInUse), 2);
  EXPECT_EQ(ChannelCellImage(data, C::kArchiving), 1);
  EXPECT_EQ(ChannelCellImage(data, C::kName), 0);
  // A code outside its list leaves the cell empty.
  data.protocol = 9;
  // One past the last data type, whose code is 12.
  data.datatype = 13;
  EXPECT_EQ(ChannelCellText(data, 0, C::kProtocol, localization), "");
  EXPECT_EQ(ChannelCellText(data, 0, C::kDataType, localization), "");
}

TEST(ChannelTableRules, DefaultChannelsAreNumberedFromOne) {
  const CLocalization localization;
  const CChanelData first = DefaultChannel(0, localization);
  EXPECT_EQ(first.name, "Канал 1");
  CChanelData expected;
  expected.name = "Канал 1";
  // Compares the whole record, so a default channel may differ from a freshly built one in its
  // name only.
  EXPECT_EQ(first, expected);
  EXPECT_EQ(DefaultChannel(63, localization).name, "Канал 64");
}

TEST(ChannelTableRules, PasteKeepsTheRowsName) {
  CChanelData clipboard;
  clipboard.name = "Источник";
  clipboard.protocol = kProtocolRavlen;
  clipboard.hash = 0x1234;
  clipboard.in_use = 1;
  CChanelData row;
  row.name = "Приёмник";
  // The result says whether the row changed. The name takes no part in that, so the second paste
  // below reports nothing although the two names still differ.
  EXPECT_TRUE(PasteChannel(clipboard, row));
  EXPECT_EQ(row.name, "Приёмник");
  EXPECT_EQ(row.protocol, kProtocolRavlen);
  EXPECT_EQ(row.hash, 0x1234);
  EXPECT_EQ(row.in_use, 1);
  // Nothing more to paste, whether the names differ or not.
  EXPECT_FALSE(PasteChannel(clipboard, row));
  EXPECT_FALSE(PasteChannel(row, row));
}

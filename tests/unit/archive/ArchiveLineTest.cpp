/*
 * Checks the functions that work on a single line, value or file name, without touching the disk.
 * The grammar is tested by hand-picked lines and by random ones that both MatchesArchiveGrammar
 * and a Boost.Regex expression judge. CheckArchiveLine adds the cut of the signature and, when
 * asked to normalize, the grammar check and the rewriting of fields; a rejected line comes back
 * empty. ParseArchiveValue takes an empty field as undefined, so whatever normalizing empties ends
 * up undefined too.
 */
#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <clocale>
#include <cmath>
#include <random>

#include "ArchiveTestLines.h"
#include "core/archive/ArchiveLine.h"
#include "core/archive/ArchiveRecord.h"

namespace tarvik {
namespace {

using testing::kNo;
using testing::kTimeout;
using testing::MakeLine;
using testing::SignatureField;

// The line grammar as the logger's documentation writes it, in Windows-1251
// bytes, matched as a whole by Boost.Regex: the reference the hand-written
// matcher is held against.
bool MatchesReferenceGrammar(std::string_view line) {
  // Static, so that the expression is compiled once and not for each of the thousands of random
  // lines. NUL is written as an escape of the expression, since a raw one would end the pattern
  // string. Each of the 64 fields brings its own leading semicolon, and what follows it may be
  // empty.
  static const boost::regex grammar(
      "^\\d{2}:\\d{2}:\\d{2}(?:;(?:(?:[+-]?\\d+(?:[\\.,]\\d+)?)|\xCD\xE5\xF2|\xD2\\.\xE0\xF3\xF2|E 0x[A-F0-9]{2}|"
      "\\x00+|nan)?){64}(?:;#[A-F0-9]{32}#)?(?:\\r|\\r?\\n)?$");
  // Passing iterators keeps NUL bytes inside the line part of the match.
  return boost::regex_match(line.begin(), line.end(), grammar);
}

TEST(CheckArchiveLine, ShortestLinePassesWithAllFieldsEmpty) {
  const std::string line = MakeLine("12:00:00", {});
  // 8 characters of time and 64 semicolons. One character less leaves 63 fields, which is
  // rejected.
  ASSERT_EQ(line.size(), 72u);
  EXPECT_EQ(CheckArchiveLine(line, true), line);
  EXPECT_EQ(CheckArchiveLine(line.substr(0, 71), true), "");
}

TEST(CheckArchiveLine, NormalizesEveryValueForm) {
  struct Case {
    std::string field;
    std::string normalized;
  } cases[] = {
      {"1,5", "1,5"},
      {"-0,25", "-0,25"},
      {"42", "42"},
      {"-7", "-7"},
      {"+3", ""},
      {"E 0x1F", ""},
      {"nan", ""},
      {std::string(kNo), ""},
      {std::string(kTimeout), ""},
      {std::string(3, '\0'), ""},
      {"", ""},
      {"1.5", "1,5"},  // a decimal point is kept (as a comma) rather than cutting the number
  };
  for (const Case& c : cases) {
    // The neighbours 7 and 8 show that an emptied field keeps its semicolon and the later values
    // stay in their channels.
    const std::string line = MakeLine("01:02:03", {"7", c.field, "8"});
    EXPECT_EQ(CheckArchiveLine(line, true), MakeLine("01:02:03", {"7", c.normalized, "8"})) << c.field;
  }
}

TEST(CheckArchiveLine, CutsTheSignatureWhateverItsDigits) {
  const std::string line = MakeLine("23:59:59", {"1", "2"});
  // The grammar knows upper-case digits only, so the lower-case signature can pass only if it is
  // cut before the line is matched.
  for (std::string digits : {"0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef"}) {
    const std::string signed_ = line + SignatureField(digits);
    EXPECT_EQ(CheckArchiveLine(signed_, true), line) << digits;
    EXPECT_EQ(CheckArchiveLine(signed_, false), line) << digits;
  }
}

TEST(CheckArchiveLine, RejectsMalformedLines) {
  const std::string good = MakeLine("12:00:00", {"1"});
  const std::string rejected[] = {
      " " + good,                                   // starts with a space
      MakeLine("12:00:00", {"1,"}),                 // comma without digits
      MakeLine("12:00:00", {"e 0x1f"}),             // lower-case error code
      MakeLine("12:00:00", {"E 0x1"}),              // one digit
      MakeLine("12:00:00", {"1 "}),                 // trailing space
      good + ";",                                   // 65 fields
      good.substr(0, good.size() - 1),              // 63 fields
      "1:00:00" + good.substr(8) + ";",             // one-digit hour
      good + "\r\r",                                // two CRs
      good + ";#0123456789ABCDEF0123456789ABCDE#",  // 31 digits, but not cut (ends in '#'; cut leaves 63 fields)
  };
  for (const std::string& line : rejected) {
    // The reference must reject the line too, which guards against a mistake in the list itself.
    EXPECT_EQ(CheckArchiveLine(line, true), "") << line;
    EXPECT_FALSE(MatchesReferenceGrammar(line)) << line;
  }
}

TEST(CheckArchiveLine, WithoutNormalizeOnlyCuts) {
  EXPECT_EQ(CheckArchiveLine("", false), "");
  // Without normalizing, the grammar is not applied, so text that is no archive line comes back as
  // it is.
  EXPECT_EQ(CheckArchiveLine("anything at all", false), "anything at all");
  // Too short to hold a signature field: nothing to cut, the line stays.
  EXPECT_EQ(CheckArchiveLine("#", false), "#");
  // A signature field is 35 characters long: a semicolon, '#', 32 digits and '#'. Here the cut
  // takes the whole string, even though it has no semicolon and no digits.
  EXPECT_EQ(CheckArchiveLine(std::string(35, '#'), false), "");
  // With 36 characters, just the one before the last 35 is left.
  std::string oneBeforeCut(36, '#');
  oneBeforeCut[0] = 'x';
  EXPECT_EQ(CheckArchiveLine(oneBeforeCut, false), "x");
}

// The hand-written matcher decides exactly as the reference expression, on
// lines built from the grammar's pieces, mutated at random.
TEST(MatchesArchiveGrammar, AgreesWithTheReferenceExpression) {
  // The fixed seed gives the same numbers on each run, so a disagreement can be reproduced.
  std::mt19937 rng(7);
  // The first seven pieces are valid fields.
  const std::vector<std::string> pieces = {"",
                                           "0",
                                           "12",
                                           "-3",
                                           "+4",
                                           "5,25",
                                           "6.5",
                                           "7,",
                                           ",5",
                                           "-",
                                           "+",
                                           "nan",
                                           "na",
                                           "E 0x1F",
                                           "E 0xAG",
                                           "E 0x",
                                           std::string(kNo),
                                           std::string(kTimeout),
                                           std::string(1, '\0'),
                                           std::string(4, '\0'),
                                           "\r",
                                           "\n",
                                           "#",
                                           ";",
                                           " ",
                                           "\xCD\xE5",
                                           "1e5",
                                           "00"};
  int accepted = 0;
  for (int iteration = 0; iteration < 20000; ++iteration) {
    std::vector<std::string> fields;
    // Each field has a chance of 1 in 150 to be drawn from the whole list, which also holds valid
    // pieces beyond the first seven. Over 64 fields, about 65% of the lines get no such draw; a
    // much higher chance would leave few lines to accept.
    for (int i = 0; i < 64; ++i) fields.push_back(rng() % 150 == 0 ? pieces[rng() % pieces.size()] : pieces[rng() % 7]);
    std::string line = MakeLine(rng() % 50 ? "10:20:30" : "1a:20:30", fields);
    switch (rng() % 6) {
      case 0:
        line += SignatureField();
        break;
      case 1:
        line += "\r";
        break;
      case 2:
        line += "\r\n";
        break;
      case 3:
        line += "\n";
        break;
      default:
        break;
    }
    if (rng() % 20 == 0 && !line.empty()) line.erase(rng() % line.size(), 1);
    // The line still has its 64 semicolons, less at most one, even after the erasure, so the
    // modulus is not zero. The inserted byte may be any value, NUL and line ends included.
    if (rng() % 20 == 0) line.insert(rng() % line.size(), 1, static_cast<char>(rng() % 256));
    const bool expected = MatchesReferenceGrammar(line);
    accepted += expected;
    // Stops at the first disagreement and prints the line with its unprintable bytes escaped.
    ASSERT_EQ(MatchesArchiveGrammar(line), expected) << ::testing::PrintToString(line);
  }
  // If nearly all lines fell on one side, agreement would prove little: a matcher that always gave
  // the same answer could almost pass.
  EXPECT_GT(accepted, 2000);
  EXPECT_LT(accepted, 18000);  // the generated lines reach both outcomes
}

// The longest readable start of the text counts and the rest is ignored: "1,2,3" gives 1.2 and
// "1e" gives 1. Text without such a start gives 0, not undefined. A number too small for a double
// also becomes 0, while one too large becomes undefined.
TEST(ParseArchiveValue, ReadsDecimalsWithoutTheLocale) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1,5", 1.5},    {"-0,25", -0.25},
      {"42", 42.0},    {"1.5", 1.5},
      {"1,2,3", 1.2},  {"abc", 0.0},
      {"-", 0.0},      {"7x", 7.0},
      {"1e3", 1000.0}, {"1e", 1.0},
      {",5", 0.5},     {"+2", 2.0},
      {"1e-400", 0.0}, {"0,000000000000000000001", 1e-21},
  };
  // A locale with a decimal comma must change nothing.
  const bool commaLocale = std::setlocale(LC_ALL, "ru_RU.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8");
  // If neither locale is installed, the cases still run under the current one; the flag in the
  // message tells which of the two happened.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseArchiveValue(c.text), c.value) << c.text << commaLocale;
  // The locale belongs to the whole process, so it is set back before other tests run.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(ParseArchiveValue(""), kUndefinedArchiveValue);
  EXPECT_EQ(ParseArchiveValue("1e400"), kUndefinedArchiveValue);
  EXPECT_EQ(ParseArchiveValue(std::string(400, '9')), kUndefinedArchiveValue);
  // A minus and 400 nines: an overflow keeps its sign, so the result is the negated undefined
  // value.
  std::string hugeNegative(401, '9');
  hugeNegative[0] = '-';
  EXPECT_EQ(ParseArchiveValue(hugeNegative), -kUndefinedArchiveValue);
  // A NaN would compare unequal even to itself, so the word must not be turned into one.
  EXPECT_FALSE(std::isnan(ParseArchiveValue("nan")));
  EXPECT_EQ(ParseArchiveValue("inf"), 0.0);
}

// The parts are taken by position: characters 0 to 3, 5 to 6 and 8 to 9, whatever separates them.
// In "2012_5_17.csv" these are "2012", "5_" and "7.", hence day 7 and not 17. Parts that are
// missing or hold no digits give 0. The en dash literals are split because a hex escape would
// otherwise swallow the digits after it.
TEST(ArchiveDateFromFileName, TakesYearMonthDayFromTheName) {
  struct Case {
    const char* name;
    SArchiveDate date;
  } cases[] = {
      {"2012_05_17.csv", {2012, 5, 17}},
      {"2012-05-17_copy.csv", {2012, 5, 17}},
      {"2012.05.17.csv", {2012, 5, 17}},
      {"2012\xE2\x80\x93"
       "05\xE2\x80\x93"
       "17.csv",
       {2012, 5, 17}},  // en dashes: one character each
      {"2012_5_17.csv", {2012, 5, 7}},
      {"archive.csv", {0, 0, 0}},
      {".csv", {0, 0, 0}},
      {"2012", {2012, 0, 0}},
      {"", {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiveDateFromFileName(c.name), c.date) << c.name;
}

}  // namespace
}  // namespace tarvik

// How the file panels sort their rows and how a header click changes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/filemanager/FilePanelSort.h"

namespace tarvik {
namespace {

using C = EFilePanelColumn;
using S = CFilePanelSort;

// Path and link keep their defaults here, since the sort tests compare only kind, name, size and
// time. Size and time default to 0, so rows that differ in name alone can be written briefly.
CFileFolderInfo Row(CFileFolderInfo::EKind kind, const char* name, std::uint64_t size = 0, std::int64_t time = 0) {
  CFileFolderInfo row;
  row.kind = kind;
  row.findData.name = name;
  row.findData.creationTime = time;
  row.size = size;
  return row;
}

std::vector<std::string> Names(const std::vector<CFileFolderInfo>& rows) {
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.findData.name);
  return names;
}

// "..", three folders and five files, in a shuffled order. Every name
// compares otherwise when letter case counts.
std::vector<CFileFolderInfo> Rows(unsigned seed) {
  const auto F = CFileFolderInfo::kFile;
  const auto D = CFileFolderInfo::kFolder;
  // Among the files each size, date and extension occurs once, and so does each folder date, so
  // every key has exactly one right order. ".." carries the latest date, 99, and would come last
  // by date if it were sorted like the other rows.
  std::vector<CFileFolderInfo> rows{
      Row(F, "b.TXT", 300, 50), Row(F, "a.cfg", 100, 40), Row(F, "б.csv", 5000, 10),
      Row(F, "В.dat", 20, 30),  Row(F, "C.bin", 7, 20),   Row(D, "Beta", 0, 2),
      Row(D, "Альфа", 0, 1),    Row(D, "alpha", 0, 3),    Row(CFileFolderInfo::kParent, "..", 0, 99),
  };
  // A fixed seed makes a failure repeatable with the same standard library; another library may
  // shuffle differently, which the expected orders must not depend on.
  std::shuffle(rows.begin(), rows.end(), std::mt19937(seed));
  return rows;
}

// A click on the current key's column flips only the direction bit, while a click on another
// sortable column drops it. From name descending, a click on size gives plain kBySize, not size
// descending.
TEST(FilePanelSort, HeaderClicksTurnTheDirectionOrChooseAKeyAscending) {
  const struct {
    std::uint32_t before;
    C click;
    std::uint32_t after;
  } cases[] = {
      {S::kByName, C::kName, S::kByName | S::kDescending},
      {S::kByName | S::kDescending, C::kName, S::kByName},
      {S::kByName | S::kDescending, C::kSize, S::kBySize},
      {S::kBySize, C::kExtension, S::kByExtension},
      {S::kByExtension, C::kDate, S::kByDate},
      {S::kByDate, C::kDate, S::kByDate | S::kDescending},
      {S::kByDate | S::kDescending, C::kImage, S::kByDate | S::kDescending},  // no sort by image
  };
  for (const auto& c : cases) {
    S sort(c.before);
    // The return value tells whether the click changed the sort. The image column is no key, so it
    // returns false and the state, direction included, must stay as it was.
    EXPECT_EQ(sort.ClickColumn(c.click), c.click != C::kImage);
    EXPECT_EQ(sort.State(), c.after) << c.before << " click " << static_cast<int>(c.click);
  }
  EXPECT_EQ(S().State(), S::kByName);
}

// A byte-wise comparison would fail here: "Beta" would precede "alpha", "C.bin" would precede
// "a.cfg", and "В.dat" would precede "б.csv", because capitals have the lower codes in both
// alphabets.
TEST(FilePanelSort, OrdersForEveryKeyAndDirection) {
  const struct {
    std::uint32_t state;
    std::vector<std::string> names;
  } cases[] = {
      // Names and extensions without regard to letter case, Cyrillic too.
      {S::kByName, {"..", "alpha", "Beta", "Альфа", "a.cfg", "b.TXT", "C.bin", "б.csv", "В.dat"}},
      {S::kByName | S::kDescending, {"..", "Альфа", "Beta", "alpha", "В.dat", "б.csv", "C.bin", "b.TXT", "a.cfg"}},
      // Folders stay ascending by name for the extension and size keys.
      {S::kByExtension, {"..", "alpha", "Beta", "Альфа", "C.bin", "a.cfg", "б.csv", "В.dat", "b.TXT"}},
      {S::kBySize, {"..", "alpha", "Beta", "Альфа", "C.bin", "В.dat", "a.cfg", "b.TXT", "б.csv"}},
      {S::kBySize | S::kDescending, {"..", "alpha", "Beta", "Альфа", "б.csv", "b.TXT", "a.cfg", "В.dat", "C.bin"}},
      // Folders by date for the date key, in its direction.
      {S::kByDate, {"..", "Альфа", "Beta", "alpha", "б.csv", "C.bin", "В.dat", "a.cfg", "b.TXT"}},
      {S::kByDate | S::kDescending, {"..", "alpha", "Beta", "Альфа", "b.TXT", "a.cfg", "В.dat", "C.bin", "б.csv"}},
  };
  for (const auto& c : cases) {
    // Several starting orders show that the result comes from the keys and not from where the rows
    // happened to stand.
    for (unsigned seed : {1u, 2u, 3u}) {
      std::vector<CFileFolderInfo> rows = Rows(seed);
      S(c.state).Sort(rows);
      EXPECT_EQ(Names(rows), c.names) << "state " << c.state << " seed " << seed;
    }
  }
}

// The values work against the expected order: "zzz" sorts after "aaa" by name, folder date 9 is
// later than file date 1, and with size descending the file's 1 would beat the folder's 0. Only
// the rule on kinds, applied before key and direction, gives these signs.
TEST(FilePanelSort, DotDotFirstAndFoldersBeforeFilesInBothDirections) {
  const auto up = Row(CFileFolderInfo::kParent, "..", 0, 0);
  const auto folder = Row(CFileFolderInfo::kFolder, "zzz", 0, 9);
  const auto file = Row(CFileFolderInfo::kFile, "aaa", 1, 1);
  for (std::uint32_t key : {S::kByName, S::kByExtension, S::kBySize, S::kByDate}) {
    for (std::uint32_t direction : {0u, S::kDescending}) {
      const S sort(key | direction);
      EXPECT_LT(sort.Compare(up, folder), 0);
      EXPECT_GT(sort.Compare(folder, up), 0);
      EXPECT_LT(sort.Compare(up, file), 0);
      EXPECT_LT(sort.Compare(folder, file), 0);
      EXPECT_GT(sort.Compare(file, folder), 0);
    }
  }
}

TEST(FilePanelSort, FilesOfTheSameSizeAreNeverEqual) {
  const auto a = Row(CFileFolderInfo::kFile, "a.csv", 10);
  const auto b = Row(CFileFolderInfo::kFile, "b.csv", 10);
  for (std::uint32_t state : {S::kBySize, S::kBySize | S::kDescending}) {
    // Under the size key Compare answers negative whichever file stands on the left, so a result
    // of 0 cannot be used there to detect files of equal size.
    EXPECT_LT(S(state).Compare(a, b), 0);
    EXPECT_LT(S(state).Compare(b, a), 0);
  }
  // Under the other keys equal rows are equal.
  EXPECT_EQ(S(S::kByExtension).Compare(a, b), 0);
  // The name key leaves out the extension as well as letter case, so "Data.csv" and "DATA.txt" tie
  // although both parts look different.
  EXPECT_EQ(S(S::kByName).Compare(Row(CFileFolderInfo::kFile, "Data.csv"), Row(CFileFolderInfo::kFile, "DATA.txt")), 0);
  // Sorting keeps such rows in the order they had.
  std::vector<CFileFolderInfo> rows{b, a};
  // The rows go in as b, a. A hidden tie-break by name would turn them round, so this order shows
  // that there is none.
  S(S::kBySize).Sort(rows);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"b.csv", "a.csv"}));
}

}  // namespace
}  // namespace tarvik

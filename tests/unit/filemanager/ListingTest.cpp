// The folders the two panels list, and their rows: local folders from the
// file system, card folders from the logger's entries.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "TempDir.h"
#include "Unprivileged.h"
#include "core/filemanager/CardListing.h"
#include "core/base/OperationRunner.h"
#include "core/filemanager/LocalListing.h"
#include "core/filemanager/LocalListingOperation.h"
#include "core/filemanager/PanelFolder.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Only a last component that is exactly ".." means going up: it is removed together with the
// folder before it, and that folder's name becomes the row to select. "/home/user/data/.." gives
// "/home/user/" and "data". At the root there is nothing to remove, so nothing is selected.
TEST(PanelFolder, LocalFolderEndsWithASlashAndGoingUpSelectsWhereWeCameFrom) {
  const struct {
    const char* path;
    const char* folder;
    const char* select;
  } cases[] = {
      {"/home/user", "/home/user/", ""},
      {"/home/user/", "/home/user/", ""},
      {"/home/user/data/..", "/home/user/", "data"},
      {"/home/user/..", "/home/", "user"},
      {"/home/..", "/", "home"},
      {"/..", "/", ""},
      {"/", "/", ""},
      {"/home/user/data..", "/home/user/data../", ""},  // a name that merely ends in ".."
  };
  for (const auto& c : cases) {
    const SPanelFolder p = LocalPanelFolder(c.path);
    EXPECT_EQ(p.folder, c.folder) << c.path;
    EXPECT_EQ(p.selectName, c.select) << c.path;
  }
  // A relative path is taken from the current folder.
  EXPECT_EQ(LocalPanelFolder("relative").folder, fs::current_path().string() + "/relative/");
  // The program's own folder, as the file manager opens at start.
  EXPECT_EQ(LocalPanelFolder(".").folder, (fs::current_path() / "").string());
  EXPECT_EQ(LocalPanelFolder("a/./b").folder, fs::current_path().string() + "/a/b/");
}

// Same rule as for local folders, with backslashes and without a current folder: an empty path
// means the card's root. "\Архив\2026\.." loses its last two components and selects "2026".
TEST(PanelFolder, CardFolderEndsWithABackslashAndGoingUpSelectsWhereWeCameFrom) {
  const struct {
    const char* path;
    const char* folder;
    const char* select;
  } cases[] = {
      {"", "\\", ""},
      {"\\", "\\", ""},
      {"\\Архив", "\\Архив\\", ""},
      {"\\Архив\\2026\\..", "\\Архив\\", "2026"},
      {"\\Архив\\..", "\\", "Архив"},
      {"\\..", "\\", ""},
  };
  for (const auto& c : cases) {
    const SPanelFolder p = CardPanelFolder(c.path);
    EXPECT_EQ(p.folder, c.folder) << c.path;
    EXPECT_EQ(p.selectName, c.select) << c.path;
  }
}

// A folder with files of known sizes and two subfolders.
class LocalListing : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.Write("top/2026-01-31.csv", std::string(1536, 'x'));
    m_dir.Write("top/README", "abc");
    m_dir.Write("top/.profile", "");
    m_dir.Write("top/Архив/old.csv", "1");
    fs::create_directories(m_dir / "top/empty");
    // Kept without a closing slash, so that the tests can show the listing adding it.
    m_top = (m_dir / "top").string();
  }

  // The map points into the listing's own rows, so the listing must outlive any use of those
  // pointers. The keys are copies. Two rows of the same name would fall together into one entry.
  static std::map<std::string, const CFileFolderInfo*> ByName(const SLocalListing& listing) {
    std::map<std::string, const CFileFolderInfo*> rows;
    for (const CFileFolderInfo& row : listing.rows) rows[row.findData.name] = &row;
    return rows;
  }

  TempDir m_dir;
  std::string m_top;
};

TEST_F(LocalListing, FilesThenFoldersWithDotDotKeptAndDotLeftOut) {
  const SLocalListing listing = ListLocalFolder(m_top);
  EXPECT_TRUE(listing.readable);
  EXPECT_EQ(listing.folder, m_top + "/");
  EXPECT_EQ(listing.selectName, "");

  const auto rows = ByName(listing);
  // Three files, two subfolders and ".." make six; the file inside "Архив" must not appear, as
  // only one level is listed.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows.count("."), 0u);
  // The kinds are written as numbers: 0 is the way up, 1 a file and 2 a folder. Folders report
  // size 0, whatever they hold.
  const struct {
    const char* name;
    int kind;
    std::uint64_t size;
  } expected[] = {{"2026-01-31.csv", 1, 1536},
                  {"README", 1, 3},
                  {".profile", 1, 0},
                  {"Архив", 2, 0},
                  {"empty", 2, 0},
                  {"..", 0, 0}};
  for (const auto& e : expected) {
    // Checked first because at() throws for a name that is absent, which would end the test
    // without naming the row.
    ASSERT_EQ(rows.count(e.name), 1u) << e.name;
    const CFileFolderInfo& row = *rows.at(e.name);
    EXPECT_EQ(row.kind, e.kind) << e.name;
    EXPECT_EQ(row.size, e.size) << e.name;
    // This holds for ".." too: its path is the listed folder followed by "..", the very form that
    // LocalPanelFolder resolves into the parent and the name to select.
    EXPECT_EQ(row.path, listing.folder + e.name);
  }
  // The files come first, the folders after them.
  const auto firstFolder = std::find_if(listing.rows.begin(), listing.rows.end(),
                                        [](const CFileFolderInfo& r) { return r.kind != CFileFolderInfo::kFile; });
  // From the first row that is not a file onward, no file may follow. The range is not empty,
  // since the map above has already shown the folders to be there.
  EXPECT_TRUE(std::all_of(firstFolder, listing.rows.end(),
                          [](const CFileFolderInfo& r) { return r.kind != CFileFolderInfo::kFile; }));

  // Despite its name, creationTime holds st_ctim, the time of the last change to the inode, which
  // a change of mode or a rename also moves. It is counted in nanoseconds since 1970.
  struct stat st {};
  ASSERT_EQ(::stat((m_top + "/README").c_str(), &st), 0);
  EXPECT_EQ(rows.at("README")->findData.creationTime, st.st_ctim.tv_sec * 1000000000ll + st.st_ctim.tv_nsec);
}

TEST_F(LocalListing, GoingUpSelectsTheFolderWeCameFrom) {
  const SLocalListing listing = ListLocalFolder(m_top + "/Архив/..");
  EXPECT_EQ(listing.folder, m_top + "/");
  EXPECT_EQ(listing.selectName, "Архив");
  // The name to select must also be among the rows, or the panel would have nothing to put its
  // selection on.
  EXPECT_EQ(ByName(listing).count("Архив"), 1u);
}

TEST_F(LocalListing, TheRootHasNoWayUp) {
  // The listing is a temporary that is gone after this statement, so only the map's keys may be
  // used below, never its row pointers.
  const auto rows = ByName(ListLocalFolder("/"));
  EXPECT_EQ(rows.count(".."), 0u);
  EXPECT_EQ(rows.count("."), 0u);
}

// A missing folder is not replaced by its parent, unlike one that denies access. The listing keeps
// the normalised folder name, and has no rows at all, not even "..".
TEST_F(LocalListing, AFolderThatIsNotThereListsNothing) {
  const SLocalListing listing = ListLocalFolder(m_top + "/missing");
  EXPECT_FALSE(listing.readable);
  EXPECT_EQ(listing.folder, m_top + "/missing/");
  EXPECT_TRUE(listing.rows.empty());
}

TEST_F(LocalListing, ADeniedFolderIsReplacedByItsParent) {
  test::OpenToOthers(m_dir.path());
  test::OpenToOthers(m_top);
  // The inner folder has to be made before the rights are taken away, since afterwards an ordinary
  // user could not create anything inside "closed".
  fs::create_directories(m_dir / "top/closed/inner");
  fs::permissions(m_dir / "top/closed", fs::perms::none);
  const std::string start = m_top + "/closed/inner";
  const auto listed = test::RunUnprivileged([&] {
    const SLocalListing listing = ListLocalFolder(start);
    // Folder, readability and row count travel as one string, compared outside the unprivileged
    // run. The expected 7 rows are the fixture's three files, its two subfolders, "closed" and
    // "..".
    return listing.folder + (listing.readable ? " readable " : " unreadable ") + std::to_string(listing.rows.size());
  });
  if (!listed) GTEST_SKIP() << "cannot run as a user without rights here";
  // "closed/inner" cannot be read, nor can "closed": "top" is listed.
  EXPECT_EQ(*listed, m_top + "/ readable 7");
}

TEST(CardListing, EntriesBecomeRowsOfTheFolder) {
  SFileInfo file;
  file.name = "2026-01-31.csv";
  file.attributes = 0x20;
  // Larger than 2147483647, so a size that passed through a signed 32-bit integer on its way to
  // the row would show up as wrong.
  file.size = 4000000000u;
  // Years on the card count from 2000, so 26 stands for 2026.
  file.year = 26;
  file.month = 1;
  file.day = 31;
  file.hour = 23;
  file.minute = 59;
  file.second = 58;
  SFileInfo folder;
  folder.name = "Архив";
  folder.attributes = SFileInfo::kDirectory;
  folder.year = 25;
  folder.month = 12;
  folder.day = 1;
  SFileInfo up = folder;
  up.name = "..";

  // The folder itself, named "." by some loggers, is no row, marked as a
  // folder or not.
  SFileInfo self = folder;
  self.name = ".";
  SFileInfo selfAsFile = file;
  selfAsFile.name = ".";
  // Five entries go in and three rows come out, in the order the logger gave them: the two "."
  // entries are dropped, while ".." stays as the parent row.
  const std::vector<CFileFolderInfo> rows = CardRows({self, up, selfAsFile, folder, file}, "\\Данные\\");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].kind, CFileFolderInfo::kParent);
  EXPECT_EQ(rows[1].kind, CFileFolderInfo::kFolder);
  EXPECT_EQ(rows[1].path, "\\Данные\\Архив");
  EXPECT_EQ(rows[1].findData.attributes, SFileInfo::kDirectory);
  EXPECT_EQ(rows[1].size, 0u);
  EXPECT_EQ(rows[2].kind, CFileFolderInfo::kFile);
  EXPECT_EQ(rows[2].path, "\\Данные\\2026-01-31.csv");
  EXPECT_EQ(rows[2].size, 4000000000u);
  // 2026-01-31 23:59:58, and 2025-12-01 00:00:00, as stored.
  EXPECT_EQ(rows[2].findData.creationTime, 1769903998ll * 1000000000);
  // The card's fields are taken as if they were UTC, with no time zone shift, and stored in
  // nanoseconds since 1970 like the times of local files.
  EXPECT_EQ(rows[1].findData.creationTime, 1764547200ll * 1000000000);
}

// The pattern is the bare card folder plus "*.*", while the label puts "\Tarvik" in front. The two
// must not be mixed up, as the label is no path on the card.
TEST(CardListing, PatternAndLabel) {
  EXPECT_EQ(CardListingPattern("\\"), "\\*.*");
  EXPECT_EQ(CardListingPattern("\\Архив\\"), "\\Архив\\*.*");
  EXPECT_EQ(CardPathLabel("\\"), "\\Tarvik\\");
  EXPECT_EQ(CardPathLabel("\\Архив\\"), "\\Tarvik\\Архив\\");
}

TEST(CardListing, RefreshKeepsTheStatusOrLosesTheCardOnlyOnACardStatusRefusal) {
  const SCardStatus kept{3, true, 1000, 400};
  const SCardStatus returned{1, false, 2000, 1500};
  EXPECT_EQ(CardStatusAfterRefresh(kept, &returned, ModbusError::Success), returned);
  // A refused card status sets only the first field to 0 and keeps the rest. That 0 is enough to
  // hide the space label, as the ShowsCardSpace check below confirms.
  EXPECT_EQ(CardStatusAfterRefresh(kept, nullptr, ModbusError::CardStatusReadError), (SCardStatus{0, true, 1000, 400}));
  // A timeout says nothing about the card itself, so the last known status stays whole.
  EXPECT_EQ(CardStatusAfterRefresh(kept, nullptr, ModbusError::Timeout), kept);
  EXPECT_FALSE(ShowsCardSpace(CardStatusAfterRefresh(kept, nullptr, ModbusError::CardStatusReadError)));
  EXPECT_TRUE(ShowsCardSpace(kept));
}

// The first argument tells whether the last request was refused, the second why. "No more files"
// is how a listing normally ends and "no files" is an empty folder, so both count as complete;
// after a timeout or a cancel the rows may be only a part.
TEST(CardListing, ALastRefusalSayingNoMoreEntriesStillMakesAListing) {
  EXPECT_TRUE(IsCardListingComplete(false, ModbusError::Success));
  EXPECT_TRUE(IsCardListingComplete(true, ModbusError::NoMoreFiles));
  EXPECT_TRUE(IsCardListingComplete(true, ModbusError::NoFiles));
  EXPECT_FALSE(IsCardListingComplete(true, ModbusError::Timeout));
  EXPECT_FALSE(IsCardListingComplete(true, ModbusError::Cancelled));
}

// The eight rows are all combinations of the three flags, and just one of them lists: link up,
// panel enabled, not listed yet.
TEST(CardListing, ShowingThePageListsTheCardOnlyWhileLinkedAndNotListedYet) {
  struct SCase {
    bool linkUp;
    bool panelEnabled;
    bool listed;
    bool lists;
  } const cases[] = {
      {true, true, false, true},
      // Listed once already: the operator's Refresh lists it again.
      {true, true, true, false},
      // No link, or no card in the logger: the panel stays as it is.
      {false, true, false, false},
      {false, true, true, false},
      {true, false, false, false},
      {true, false, true, false},
      {false, false, false, false},
      {false, false, true, false},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(ListsCardWhenShown(c.linkUp, c.panelEnabled, c.listed), c.lists)
        << "link " << c.linkUp << ", panel enabled " << c.panelEnabled << ", listed " << c.listed;
  }
}

TEST(LocalListingOperation, ListsOnAWorkerWithTheSpaceOfTheFileSystem) {
  TempDir dir;
  dir.Write("data/sub/x.txt", "x");
  dir.Write("data/A.CSV", "abc");
  COperationRunner runner(std::make_unique<CLocalListingOperation>((dir / "data" / "sub" / "..").string()));
  ASSERT_EQ(runner.RunAndWait(), 1);
  // The runner hands back its operation by base type; the cast is valid because this very type was
  // given to it above.
  auto& operation = static_cast<CLocalListingOperation&>(runner.Operation());
  EXPECT_EQ(operation.Listing().folder, (dir / "data").string() + "/");
  EXPECT_EQ(operation.Listing().selectName, "sub");
  std::vector<std::string> names;
  for (const auto& row : operation.Listing().rows) names.push_back(row.findData.name);
  // Sorted here by bytes, so that this test checks only which rows are present. Their order in the
  // panel is the next test's matter.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"..", "A.CSV", "sub"}));
  // Space is read only after HasSpace confirms that it was obtained, hence the ASSERT.
  ASSERT_TRUE(operation.HasSpace());
  EXPECT_GT(operation.Space().totalBytes, 0u);
  EXPECT_LE(operation.Space().freeBytes, operation.Space().totalBytes);
}

// The files hold 4, 2 and 1 bytes for a, b and c, and are written in another order. The worker
// sorts the rows itself, so they must arrive ready to show, without a later Sort.
TEST(LocalListingOperation, RowsComeInThePanelsOrder) {
  TempDir dir;
  dir.Write("data/b.txt", "bb");
  dir.Write("data/a.txt", "aaaa");
  dir.Write("data/c.txt", "c");
  dir.Write("data/sub/x", "x");
  // By size, descending: ".." and the folders first, then the biggest file.
  const CFilePanelSort bySize(CFilePanelSort::kBySize | CFilePanelSort::kDescending);
  COperationRunner runner(std::make_unique<CLocalListingOperation>((dir / "data").string(), bySize));
  ASSERT_EQ(runner.RunAndWait(), 1);
  auto& operation = static_cast<CLocalListingOperation&>(runner.Operation());
  // The operation reports the sort it applied, which lets a caller compare it with the panel's
  // current one.
  EXPECT_EQ(operation.SortedBy().State(), bySize.State());
  std::vector<std::string> names;
  for (const auto& row : operation.Listing().rows) names.push_back(row.findData.name);
  EXPECT_EQ(names, (std::vector<std::string>{"..", "sub", "a.txt", "b.txt", "c.txt"}));
}

}  // namespace
}  // namespace tarvik

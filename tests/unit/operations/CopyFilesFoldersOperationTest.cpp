// The card copy against the simulated logger, whose memory card is a
// temporary folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "RandomBytes.h"
#include "ScratchMount.h"
#include "SimLinkTest.h"
#include "TempDir.h"
#include "core/base/CancelEvent.h"
#include "core/operations/CopyFilesFoldersOperation.h"
#include "core/base/Localization.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Op = CCopyFilesFoldersOperation;

constexpr std::uint8_t kAddress = CSimLink::kAddress;
constexpr std::size_t kChunk = 246;  // bytes of one file-read answer

Bytes Pattern(std::size_t size, unsigned seed) { return RandomBytes<Bytes>(size, seed); }

void WriteBytes(const fs::path& path, const Bytes& data) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file (with its content) and folder (with an empty marker) under `root`.
std::map<std::string, Bytes> Tree(const fs::path& root) {
  std::map<std::string, Bytes> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) {
      tree[relative + "/"] = {};
    } else {
      tree[relative] = ReadBytes(entry.path());
    }
  }
  return tree;
}

std::set<std::string> Names(const std::map<std::string, Bytes>& tree) {
  std::set<std::string> names;
  for (const auto& [name, data] : tree) names.insert(name);
  return names;
}

// The totals announced by every operation it is attached to.
struct SRecordedProgress {
  void Attach(CLongRunOperation& op) {
    subscriptions.push_back(op.TotalKnown().Subscribe([this](std::uint64_t bytes) { totals.push_back(bytes); }));
  }
  std::vector<std::uint64_t> totals;
  std::vector<CSubscription> subscriptions;
};

// A console that hands what it gets to the test's functions (each optional).
struct SFunctionConsole : ICopyConsole {
  std::function<void(std::string_view)> write;
  std::function<void()> on;
  std::function<void()> off;
  void Write(std::string_view text) override {
    if (write) write(text);
  }
  void PercentageOn() override {
    if (on) on();
  }
  void PercentageOff() override {
    if (off) off();
  }
};

// Answers the file-exists question from a script (the last answer repeats).
struct SScriptedQuestion : IFileExistsQuestion {
  int AskFileExists(const std::string& fileName, unsigned /*buttons*/) override {
    asked.push_back(fileName);
    const std::size_t i = std::min(asked.size() - 1, answers.size() - 1);
    return answers[i];
  }
  std::vector<int> answers;
  std::vector<std::string> asked;
};

struct SAccessQuestion : IFileAccessQuestion {
  int AskFileAccess(const std::string& localPath, EProblem problem, int systemError) override {
    asked.emplace_back(localPath, problem);
    errors.push_back(systemError);
    if (onAsk) onAsk();
    const std::size_t i = std::min(asked.size() - 1, answers.empty() ? 0 : answers.size() - 1);
    return answers.empty() ? answer : answers[i];
  }
  int answer = kIgnore;
  // When given, the answers in turn (the last one repeats).
  std::vector<int> answers;
  std::function<void()> onAsk;
  std::vector<std::pair<std::string, EProblem>> asked;
  std::vector<int> errors;
};

// The card folder (made before the logger starts) and the local folder.
struct SCopyFolders {
  SCopyFolders() { fs::create_directories(m_card); }
  TempDir m_dir;
  fs::path m_card = m_dir / "card";
  fs::path m_local = m_dir / "local";
};

class CopyFilesFolders : public SCopyFolders, public SimLinkTest {
 public:
  CopyFilesFolders() : SimLinkTest(CSimLink::CardSettings(m_card)) {}

 protected:
  void SetUp() override {
    fs::create_directories(m_local);
    SimLinkTest::SetUp();
  }

  // A card file with content of its own.
  Bytes Put(const std::string& relative, std::size_t size) {
    const Bytes data = Pattern(size, static_cast<unsigned>(size * 31 + relative.size()));
    WriteBytes(m_card / relative, data);
    return data;
  }

  int FileReads() const { return m_sim.GetFileRequestCount(3) + m_sim.GetFileRequestCount(4); }

  // A selection of card root files, sizes from the card folder.
  static std::vector<CFileFolderInfo> Files(const fs::path& card, const std::vector<std::string>& names) {
    std::vector<CFileFolderInfo> items;
    for (const auto& name : names) {
      CFileFolderInfo item;
      item.kind = CFileFolderInfo::kFile;
      item.findData.name = name;
      std::error_code ec;
      const bool file = name.find('\0') == std::string::npos && fs::is_regular_file(card / name, ec);
      item.size = file ? fs::file_size(card / name) : 0;
      items.push_back(item);
    }
    return items;
  }

  std::unique_ptr<Op> Make(std::vector<CFileFolderInfo> selection = {}) {
    auto request = std::make_unique<SCopyRequest>();
    request->selection = std::move(selection);
    request->destination = m_local.string();
    request->source = "\\";
    auto op = std::make_unique<Op>(m_link, kAddress, std::move(request));
    m_progress.Attach(*op);
    m_consoleSink.write = [this](std::string_view text) { m_console += text; };
    op->SetConsole(&m_consoleSink);
    return op;
  }

  // A synchronization-style copy of the whole card.
  int Sync(EFileFilter filter = EFileFilter::kAllFiles) {
    auto op = Make();
    op->SetFileFilter(filter);
    op->SetAppendAll(true);
    op->SetSkipSilently(true);
    CCancelEvent event;
    const int result = op->Run(&event);
    EXPECT_EQ(op->Phase(), Op::EPhase::kFinished);
    m_failures = op->Failures();
    m_shownName = op->CurrentFileName();
    return result;
  }

  // The card folders that the console lines report as listed in part.
  std::vector<std::string> CutLines() const {
    std::vector<std::string> folders;
    std::istringstream lines(m_console);
    const std::string tail = "\" listing cut";
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with('"') && line.ends_with(tail))
        folders.push_back(line.substr(1, line.size() - 1 - tail.size()));
    }
    return folders;
  }

  SRecordedProgress m_progress;
  std::string m_console;
  SFunctionConsole m_consoleSink;
  // Of the last Sync.
  SCopyFailures m_failures;
  std::string m_shownName;
};

TEST(CopyCardNames, OnlyPlainNamesBuildLocalPaths) {
  const struct {
    std::string name;
    bool usable;
  } cases[] = {
      {"DATA.CSV", true},
      {"..a", true},
      {"a..", true},
      {"Архив 2026.csv", true},
      {"a\\b", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"/", false},
      {"/etc/passwd", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Op::IsUsableCardName(c.name), c.usable) << c.name;
}

TEST(CopyCardNames, FiltersLookAtTheExactEnding) {
  const struct {
    std::string name;
    EFileFilter filter;
    bool passes;
  } cases[] = {
      {"DATA.CSV", EFileFilter::kCsvOnly, false}, {"data.csv", EFileFilter::kCsvOnly, true},
      {"a.z", EFileFilter::kCsvOnly, true},       {"y.zip", EFileFilter::kCsvOnly, false},
      {"y.zip", EFileFilter::kZipOnly, true},     {"Y.ZIP", EFileFilter::kZipOnly, false},
      {"abc", EFileFilter::kZipOnly, true},       {"x.csv", EFileFilter::kZipOnly, false},
      {"DATA.CSV", EFileFilter::kAllFiles, true}, {"y.zip", EFileFilter::kNoFilter, true},
      {".csv", EFileFilter::kCsvOnly, true},      {"csv", EFileFilter::kCsvOnly, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Op::PassesFilter(c.name, c.filter), c.passes) << c.name << " " << ToInt(c.filter);
}

TEST_F(CopyFilesFolders, TreeIsCopiedByteIdenticalAndASecondRunReadsNothing) {
  std::uint64_t total = 0;
  for (const auto& [name, size] : std::vector<std::pair<std::string, std::size_t>>{{"root.csv", 1000},
                                                                                   {"empty.csv", 0},
                                                                                   {"2026/12/01.csv", kChunk},
                                                                                   {"2026/12/02.csv", kChunk + 1},
                                                                                   {"2026/11/30.zip", 3000},
                                                                                   {"Архив/данные.csv", 77}}) {
    total += Put(name, size).size();
  }
  ASSERT_EQ(Sync(), 1);
  EXPECT_EQ(Tree(m_local), Tree(m_card));
  EXPECT_EQ(m_progress.totals, std::vector<std::uint64_t>{total});
  EXPECT_FALSE(m_failures.Any());
  EXPECT_TRUE(CutLines().empty()) << m_console;

  const int reads = FileReads();
  EXPECT_GT(reads, 0);
  ASSERT_EQ(Sync(), 1);
  EXPECT_EQ(FileReads(), reads);
  EXPECT_EQ(Tree(m_local), Tree(m_card));
}

TEST_F(CopyFilesFolders, PartialFileIsResumedFromItsLength) {
  const std::size_t size = 5 * kChunk + 10;
  const std::size_t have = 4 * kChunk;
  const Bytes data = Put("resume.csv", size);
  WriteBytes(m_local / "resume.csv", Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(have)));
  const int before = FileReads();
  ASSERT_EQ(Sync(), 1);
  EXPECT_EQ(ReadBytes(m_local / "resume.csv"), data);
  EXPECT_EQ(FileReads() - before, 2);  // the missing tail only: one full chunk and ten bytes
}

TEST_F(CopyFilesFolders, LongerLocalFileIsRewritten) {
  const Bytes data = Put("long.csv", 600);
  Bytes longer = Pattern(900, 5);
  WriteBytes(m_local / "long.csv", longer);
  ASSERT_EQ(Sync(), 1);
  EXPECT_EQ(ReadBytes(m_local / "long.csv"), data);
}

TEST_F(CopyFilesFolders, ReadOnlyLocalFileGetsTheDataAndStaysReadOnly) {
  const Bytes data = Put("ro.csv", 700);
  WriteBytes(m_local / "ro.csv", Bytes(data.begin(), data.begin() + 100));
  ASSERT_EQ(::chmod((m_local / "ro.csv").c_str(), 0444), 0);
  ASSERT_EQ(Sync(), 1);
  EXPECT_EQ(ReadBytes(m_local / "ro.csv"), data);
  struct stat st {};
  ASSERT_EQ(::stat((m_local / "ro.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(CopyFilesFolders, FiltersChooseFilesAndFoldersAreMadeOnlyWhenNeeded) {
  Put("DATA.CSV", 10);
  Put("a.z", 11);
  Put("x.csv", 12);
  Put("y.zip", 13);
  Put("only/DATA.CSV", 14);
  Put("deep/sub/z.csv", 15);
  fs::create_directories(m_card / "empty");

  const struct {
    EFileFilter filter;
    std::set<std::string> expected;
  } cases[] = {
      {EFileFilter::kAllFiles,
       {"DATA.CSV", "a.z", "x.csv", "y.zip", "only/", "only/DATA.CSV", "deep/", "deep/sub/", "deep/sub/z.csv"}},
      {EFileFilter::kCsvOnly, {"a.z", "x.csv", "deep/", "deep/sub/", "deep/sub/z.csv"}},
      {EFileFilter::kZipOnly, {"a.z", "y.zip"}},
      {EFileFilter::kNoFilter,
       {"DATA.CSV", "a.z", "x.csv", "y.zip", "only/", "only/DATA.CSV", "deep/", "deep/sub/", "deep/sub/z.csv",
        "empty/"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(m_local);
    fs::create_directories(m_local);
    EXPECT_EQ(Sync(c.filter), 1);
    const auto tree = Tree(m_local);
    EXPECT_EQ(Names(tree), c.expected) << "filter " << ToInt(c.filter);
    for (const auto& [name, data] : tree) {
      if (name.ends_with('/')) continue;
      EXPECT_EQ(data, ReadBytes(m_card / name)) << name;
    }
  }
}

TEST_F(CopyFilesFolders, SkipAllSkipsLaterExistingFilesAndCopiesMissingOnes) {
  const std::vector<std::string> names{"1.csv", "2.csv", "3.csv", "4.csv", "5.csv"};
  std::map<std::string, Bytes> card;
  for (const auto& name : names) card[name] = Put(name, 300);
  const Bytes mine = Pattern(50, 9);
  for (const auto* name : {"1.csv", "3.csv", "5.csv"}) WriteBytes(m_local / name, mine);

  SScriptedQuestion question;
  question.answers = {IFileExistsQuestion::kSkipAll};
  auto op = Make(Files(m_card, names));
  op->SetFileExistsQuestion(&question);
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  EXPECT_EQ(question.asked, std::vector<std::string>{"1.csv"});
  for (const auto* name : {"1.csv", "3.csv", "5.csv"}) EXPECT_EQ(ReadBytes(m_local / name), mine) << name;
  for (const auto* name : {"2.csv", "4.csv"}) EXPECT_EQ(ReadBytes(m_local / name), card[name]) << name;
  EXPECT_EQ(op->OverallDone(), op->TotalBytes());
}

TEST_F(CopyFilesFolders, AnswersActOnTheFileAndTheRestOfTheRun) {
  const Bytes a = Put("a.csv", 400);
  const Bytes b = Put("b.csv", 400);
  const Bytes partial(a.begin(), a.begin() + 100);
  const Bytes wrongHead = Pattern(100, 3);
  Bytes appendedB = wrongHead;
  appendedB.insert(appendedB.end(), b.begin() + 100, b.end());
  const struct {
    int answer;
    Bytes expectedA;  // a.csv held the first 100 bytes of the card's
    Bytes expectedB;  // b.csv held 100 other bytes
    std::size_t asked;
  } cases[] = {
      {IFileExistsQuestion::kAppend, a, appendedB, 2},
      {IFileExistsQuestion::kAppendAll, a, appendedB, 1},
      {IFileExistsQuestion::kRewrite, a, b, 2},
      {IFileExistsQuestion::kRewriteAll, a, b, 1},
      {IFileExistsQuestion::kSkip, partial, wrongHead, 2},
      {IFileExistsQuestion::kSkipAll, partial, wrongHead, 1},
      {IFileExistsQuestion::kCancel, partial, wrongHead, 1},
  };
  for (const auto& c : cases) {
    WriteBytes(m_local / "a.csv", partial);
    WriteBytes(m_local / "b.csv", wrongHead);
    SScriptedQuestion question;
    question.answers = {c.answer};
    auto op = Make(Files(m_card, {"a.csv", "b.csv"}));
    op->SetFileExistsQuestion(&question);
    CCancelEvent event;
    EXPECT_EQ(op->Run(&event), 1) << c.answer;
    EXPECT_EQ(question.asked.size(), c.asked) << c.answer;
    EXPECT_EQ(ReadBytes(m_local / "a.csv"), c.expectedA) << c.answer;
    EXPECT_EQ(ReadBytes(m_local / "b.csv"), c.expectedB) << c.answer;
  }
}

TEST_F(CopyFilesFolders, CancelAnswerEndsTheCopyAsSuccess) {
  Put("a.csv", 100);
  const Bytes b = Put("b.csv", 100);
  WriteBytes(m_local / "a.csv", Pattern(10, 1));
  SScriptedQuestion question;
  question.answers = {IFileExistsQuestion::kCancel};
  auto op = Make(Files(m_card, {"a.csv", "b.csv"}));
  op->SetFileExistsQuestion(&question);
  CCancelEvent event;
  const int reads = FileReads();
  EXPECT_EQ(op->Run(&event), 1);
  EXPECT_FALSE(fs::exists(m_local / "b.csv"));
  EXPECT_EQ(FileReads(), reads);
}

TEST_F(CopyFilesFolders, CancelDuringGatheringReportsNoTotal) {
  Put("sub/a.csv", 100);
  // An unusable name in the selection makes the gathering print a line; the
  // operator cancels right then, before the folder after it is listed.
  std::vector<CFileFolderInfo> selection = Files(m_card, {"..", "x.csv"});
  CFileFolderInfo folder;
  folder.kind = CFileFolderInfo::kFolder;
  folder.findData.name = "sub";
  selection.push_back(folder);
  auto op = Make(std::move(selection));
  op->SetFileFilter(EFileFilter::kAllFiles);
  CCancelEvent event;
  SFunctionConsole console;
  console.write = [&](std::string_view) { event.Set(); };
  op->SetConsole(&console);
  const int requests = m_sim.GetRequestCount();
  EXPECT_EQ(op->Run(&event), 0);
  EXPECT_EQ(op->Phase(), Op::EPhase::kFinished);
  EXPECT_TRUE(m_progress.totals.empty());
  EXPECT_EQ(m_sim.GetRequestCount(), requests);
  EXPECT_TRUE(fs::is_empty(m_local));
}

TEST_F(CopyFilesFolders, ConsoleShowsEachFileWithItsPercentage) {
  const Bytes part = Put("part.csv", 400);
  Put("whole.csv", 300);
  Put("sub/new.csv", 0);
  WriteBytes(m_local / "part.csv", Bytes(part.begin(), part.begin() + 100));
  WriteBytes(m_local / "whole.csv", ReadBytes(m_card / "whole.csv"));
  auto op = Make(Files(m_card, {"part.csv", "whole.csv"}));
  op->SetAppendAll(true);
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  EXPECT_EQ(m_console, "part.csv 25%\b\b\b\b 100%\nwhole.csv 100%\n");

  // The whole card: the listing's own way up in the sub-folder prints
  // nothing, and an empty file is complete as soon as it exists.
  m_console.clear();
  fs::remove_all(m_local);
  fs::create_directories(m_local);
  EXPECT_EQ(Sync(), 1);
  EXPECT_EQ(m_console.find("unusable"), std::string::npos) << m_console;
  EXPECT_NE(m_console.find("new.csv 100%\n"), std::string::npos) << m_console;
}

TEST_F(CopyFilesFolders, ConsolePercentageIsSwitchedAroundEachTransfer) {
  const Bytes part = Put("part.csv", 400);
  Put("whole.csv", 300);
  Put("new.csv", 3 * kChunk);
  WriteBytes(m_local / "part.csv", Bytes(part.begin(), part.begin() + 100));
  WriteBytes(m_local / "whole.csv", ReadBytes(m_card / "whole.csv"));

  // Lines and switches in the order they happen; while the percentage is on,
  // the file's counters move.
  std::vector<std::string> events;
  auto op = Make(Files(m_card, {"part.csv", "whole.csv", "new.csv"}));
  op->SetAppendAll(true);
  SFunctionConsole console;
  console.write = [&](std::string_view text) { events.emplace_back(text); };
  console.on = [&] { events.push_back("on " + std::to_string(op->FileDone())); };
  console.off = [&] { events.push_back("off " + std::to_string(op->FileDone())); };
  op->SetConsole(&console);
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  const std::vector<std::string> expected{
      "part.csv 25%\b\b\b\b", "on 100", "off 400", " 100%\n", "whole.csv 100%\n",
      "new.csv 0%\b\b\b",     "on 0",   "off 738", " 100%\n",
  };
  EXPECT_EQ(events, expected);

  // Without a console nothing is printed and nobody is told.
  m_console.clear();
  fs::remove_all(m_local);
  fs::create_directories(m_local);
  auto quiet = Make(Files(m_card, {"part.csv"}));
  quiet->SetConsole(nullptr);
  EXPECT_EQ(quiet->Run(&event), 1);
  EXPECT_TRUE(m_console.empty());
  EXPECT_EQ(ReadBytes(m_local / "part.csv"), part);
}

TEST_F(CopyFilesFolders, CancelAtTheStartOfATransferKeepsWhatTheFileHas) {
  const Bytes a = Put("a.csv", 600);
  Put("b.csv", 600);
  const Bytes head(a.begin(), a.begin() + 200);
  WriteBytes(m_local / "a.csv", head);
  auto op = Make(Files(m_card, {"a.csv", "b.csv"}));
  op->SetAppendAll(true);
  CCancelEvent event;
  // The percentage line comes right before the transfer starts.
  SFunctionConsole console;
  console.write = [&](std::string_view) { event.Set(); };
  op->SetConsole(&console);
  EXPECT_EQ(op->Run(&event), 0);
  EXPECT_EQ(op->Phase(), Op::EPhase::kFinished);
  EXPECT_EQ(m_progress.totals, std::vector<std::uint64_t>{1200});
  EXPECT_EQ(ReadBytes(m_local / "a.csv"), head);
  EXPECT_FALSE(fs::exists(m_local / "b.csv"));
}

TEST_F(CopyFilesFolders, UnusableNamesAreSkippedAndNothingLandsOutsideTheDestination) {
  const Bytes ok = Put("ok.csv", 300);
  Put("evil/inside.csv", 20);
  std::vector<CFileFolderInfo> selection =
      Files(m_card, {"../escape.csv", "..", ".", "", std::string("a\0b", 3), "/tmp/abs.csv", "ok.csv"});
  for (const std::string name : {"..", "../evil", "."}) {
    CFileFolderInfo folder;
    folder.kind = CFileFolderInfo::kFolder;
    folder.findData.name = name;
    selection.push_back(folder);
  }
  for (auto& item : selection) item.size = 20;
  selection[6].size = ok.size();
  const auto outside = Tree(m_dir.path());
  auto op = Make(std::move(selection));
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  EXPECT_EQ(Names(Tree(m_local)), std::set<std::string>{"ok.csv"});
  EXPECT_EQ(ReadBytes(m_local / "ok.csv"), ok);
  // Everything beside the destination is as it was.
  auto after = Tree(m_dir.path());
  std::erase_if(after, [](const auto& e) { return e.first.starts_with("local/"); });
  auto before = outside;
  std::erase_if(before, [](const auto& e) { return e.first.starts_with("local/"); });
  EXPECT_EQ(after, before);
  // One line for each unusable name but the listing's own way up.
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = m_console.find("unusable name", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 8u) << m_console;
}

TEST_F(CopyFilesFolders, LockedLocalFileAsksAbortRetryIgnore) {
  const Bytes a = Put("a.csv", 300);
  const Bytes b = Put("b.csv", 300);
  const struct {
    int answer;
    bool aCopied;
    bool bCopied;
  } cases[] = {
      {IFileAccessQuestion::kRetry, true, true},  // the lock is gone when asked
      {IFileAccessQuestion::kIgnore, false, true},
      {IFileAccessQuestion::kAbort, false, false},
  };
  for (const auto& c : cases) {
    fs::remove_all(m_local);
    WriteBytes(m_local / "a.csv", {});
    const int holder = ::open((m_local / "a.csv").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    SAccessQuestion question;
    question.answer = c.answer;
    question.onAsk = [&] { ::flock(holder, LOCK_UN); };
    auto op = Make(Files(m_card, {"a.csv", "b.csv"}));
    op->SetAppendAll(true);
    op->SetFileAccessQuestion(&question);
    CCancelEvent event;
    EXPECT_EQ(op->Run(&event), 1) << c.answer;
    ::close(holder);
    ASSERT_EQ(question.asked.size(), 1u) << c.answer;
    EXPECT_EQ(question.asked[0].first, (m_local / "a.csv").string());
    EXPECT_EQ(question.asked[0].second, IFileAccessQuestion::kSharingViolation);
    EXPECT_EQ(ReadBytes(m_local / "a.csv"), c.aCopied ? a : Bytes{}) << c.answer;
    EXPECT_EQ(ReadBytes(m_local / "b.csv"), c.bCopied ? b : Bytes{}) << c.answer;
    EXPECT_EQ(fs::exists(m_local / "b.csv"), c.bCopied) << c.answer;
  }
}

TEST_F(CopyFilesFolders, LockedLocalFileIsSkippedSilentlyWithAConsoleLine) {
  Put("a.csv", 300);
  const Bytes b = Put("b.csv", 300);
  WriteBytes(m_local / "a.csv", {});
  const int holder = ::open((m_local / "a.csv").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  auto op = Make(Files(m_card, {"a.csv", "b.csv"}));
  op->SetAppendAll(true);
  op->SetSkipSilently(true);
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  ::close(holder);
  EXPECT_EQ(fs::file_size(m_local / "a.csv"), 0u);
  EXPECT_EQ(ReadBytes(m_local / "b.csv"), b);
  EXPECT_NE(m_console.find("a.csv skipped due to local access error\n"), std::string::npos) << m_console;
}

TEST_F(CopyFilesFolders, ListingThatNeverEndsIsCutAndTheRealFilesAreCopied) {
  Put("a.csv", 700);
  Put("2026/12/01.csv", 3 * kChunk);
  // Past its last entry every listing names X0, X1, X0, ... and each of
  // these folders lists the same way.
  m_sim.CycleFolders({"X0", "X1"});
  ASSERT_EQ(Sync(), 1);

  // Made-up folders hold no files: the local tree is the card's.
  EXPECT_EQ(Tree(m_local), Tree(m_card));
  EXPECT_TRUE(m_failures.listingIncomplete);
  EXPECT_EQ(m_failures.filesNotCopied, 0u);
  EXPECT_EQ(m_failures.firstCutFolder, "\\");
  EXPECT_EQ(FirstFailureText(CLocalization(), m_failures), "\"\\\" listing cut");
  const std::vector<std::string> cut = CutLines();
  ASSERT_FALSE(cut.empty()) << m_console;
  EXPECT_EQ(cut[0], "\\");
  for (const char* folder : {"\\2026", "\\2026\\12", "\\X0", "\\X1\\X0"}) {
    EXPECT_NE(std::find(cut.begin(), cut.end(), folder), cut.end()) << folder;
  }
  // The nesting ends at the deepest level listed: with two made-up folders
  // in each, fewer than 2^(depth + 2) listings.
  std::size_t deepest = 0;
  for (const std::string& folder : cut) {
    deepest = std::max<std::size_t>(deepest, std::count(folder.begin(), folder.end(), '\\'));
  }
  EXPECT_EQ(deepest, static_cast<std::size_t>(Op::kMaxFolderDepth));
  EXPECT_LT(m_sim.GetFileRequestCount(1), 1 << (Op::kMaxFolderDepth + 2));
}

TEST_F(CopyFilesFolders, FoldersBelowTheDeepestListedLevelAreLeftOut) {
  // A file at every level of a chain two levels deeper than the bound.
  std::string folder;
  std::string deepestListed;
  for (int level = 1; level <= Op::kMaxFolderDepth + 2; ++level) {
    folder += "d" + std::to_string(level) + "/";
    Put(folder + "f.csv", 10 + level);
    if (level == Op::kMaxFolderDepth) deepestListed = folder;
  }
  ASSERT_EQ(Sync(), 1);

  for (int level = 1; level <= Op::kMaxFolderDepth + 2; ++level) {
    std::string relative;
    for (int i = 1; i <= level; ++i) relative += "d" + std::to_string(i) + "/";
    relative += "f.csv";
    EXPECT_EQ(fs::exists(m_local / relative), level <= Op::kMaxFolderDepth) << relative;
  }
  std::string cardFolder = "\\" + deepestListed.substr(0, deepestListed.size() - 1);
  std::replace(cardFolder.begin(), cardFolder.end(), '/', '\\');
  EXPECT_EQ(CutLines(), std::vector<std::string>{cardFolder}) << m_console;
  EXPECT_TRUE(m_failures.listingIncomplete);
  EXPECT_EQ(m_failures.firstCutFolder, cardFolder);
  EXPECT_EQ(m_failures.filesNotCopied, 0u);
}

TEST_F(CopyFilesFolders, EntriesAreCountedOverTheWholeRun) {
  // The root lists two entries and "a" its way up, so "a" is cut three files
  // short of its own, and "b" is never listed.
  const std::size_t files = Op::kMaxGatheredEntries;
  fs::create_directories(m_card / "a");
  for (std::size_t i = 0; i < files; ++i) std::ofstream(m_card / "a" / ("f" + std::to_string(100000 + i) + ".csv"));
  Put("b/x.csv", 10);
  ASSERT_EQ(Sync(), 1);

  EXPECT_EQ(CutLines(), std::vector<std::string>{"\\a"}) << m_console.substr(0, 200);
  EXPECT_EQ(m_sim.GetFileRequestCount(1), 2);
  EXPECT_FALSE(fs::exists(m_local / "b"));
  std::size_t copied = 0;
  for (const auto& entry : fs::directory_iterator(m_local / "a")) copied += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(copied, files - 3);
  EXPECT_TRUE(m_failures.listingIncomplete);
  EXPECT_EQ(m_failures.firstCutFolder, "\\a");
}

TEST_F(CopyFilesFolders, CardNamesAreShownWithoutTheirControlCharacters) {
  // ESC [ 8 m hides what follows on a terminal; 0x98 stands for no
  // character of the logger's code page (its stand-in U+F798 names the file
  // in the card folder).
  const std::string hidden = "A\x1b[8mHIDE.CSV";
  const std::string undecodable = "BAD\xEF\x9E\x98.CSV";
  const Bytes hiddenData = Put(hidden, 3 * kChunk + 5);
  const Bytes undecodableData = Put(undecodable, 2 * kChunk + 7);
  ASSERT_EQ(Sync(), 1);

  EXPECT_EQ(m_console.find('\x1b'), std::string::npos) << m_console;
  EXPECT_NE(m_console.find("A?[8mHIDE.CSV 0%\b\b\b 100%\n"), std::string::npos) << m_console;
  EXPECT_NE(m_console.find("BAD?.CSV 0%\b\b\b 100%\n"), std::string::npos) << m_console;
  EXPECT_EQ(m_shownName, "BAD?.CSV");
  // No control character reaches a local name either.
  const std::string hiddenLocal = "A_[8mHIDE.CSV";
  EXPECT_EQ(ReadBytes(m_local / hiddenLocal), hiddenData);
  EXPECT_EQ(ReadBytes(m_local / "BAD?.CSV"), undecodableData);
  EXPECT_EQ(Names(Tree(m_local)), (std::set<std::string>{hiddenLocal, "BAD?.CSV"}));
  EXPECT_FALSE(m_failures.Any());

  // Both are complete: a second run reads nothing.
  const int reads = FileReads();
  m_console.clear();
  ASSERT_EQ(Sync(), 1);
  EXPECT_EQ(FileReads(), reads);
  EXPECT_NE(m_console.find("BAD?.CSV 100%\n"), std::string::npos) << m_console;

  // The lines of skipped files and unusable names likewise.
  fs::remove(m_local / hiddenLocal);
  fs::create_directory(m_local / hiddenLocal);  // the local file cannot be written
  CFileFolderInfo unusable;
  unusable.findData.name = "x/\x1b[2J";
  std::vector<CFileFolderInfo> selection = Files(m_card, {hidden});
  selection.push_back(unusable);
  m_console.clear();
  auto op = Make(std::move(selection));
  op->SetAppendAll(true);
  op->SetSkipSilently(true);
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  EXPECT_EQ(m_console,
            "\"x/?[2J\" skipped due to an unusable name\n"
            "A?[8mHIDE.CSV skipped due to local access error\n");
  EXPECT_EQ(op->CurrentFileName(), "A?[8mHIDE.CSV");
}

// Each way a file or a listing can fail is counted, with the first reason.
TEST_F(CopyFilesFolders, FailuresAreCountedWithTheFirstReason) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::uint64_t filesNotCopied;
    bool listingIncomplete;
    ModbusError firstError;
    int firstErrno;
  } cases[] = {
      {"healthy", [] {}, 0, false, ModbusError::Success, 0},
      {"mute logger", [this] { m_sim.AnswerNothing(-1); }, 0, true, ModbusError::Timeout, 0},
      {"listing refused", [this] { m_sim.AnswerException(4, -1); }, 0, true, ModbusError::DirectoryListError, 0},
      {"file in place of a folder", [this] { WriteBytes(m_local / "sub", {}); }, 2, false, ModbusError::Success,
       ENOTDIR},
      {"folder in place of a file", [this] { fs::create_directories(m_local / "a.csv"); }, 1, false,
       ModbusError::Success, EISDIR},
      // A link is never written through, even to a device that would take it.
      {"link in place of a file", [this] { fs::create_symlink("/dev/full", m_local / "a.csv"); }, 1, false,
       ModbusError::Success, ELOOP},
  };
  for (const auto& c : cases) {
    fs::remove_all(m_card);
    fs::remove_all(m_local);
    fs::create_directories(m_local);
    const Bytes a = Put("a.csv", 2 * kChunk);
    Put("sub/b.csv", 100);
    Put("sub/c.csv", 0);
    c.arrange();
    m_console.clear();
    EXPECT_EQ(Sync(), 1) << c.name;
    EXPECT_EQ(m_failures.filesNotCopied, c.filesNotCopied) << c.name;
    EXPECT_EQ(m_failures.listingIncomplete, c.listingIncomplete) << c.name;
    EXPECT_EQ(ToInt(m_failures.firstError), ToInt(c.firstError)) << c.name;
    EXPECT_EQ(m_failures.firstErrno, c.firstErrno) << c.name;
    EXPECT_EQ(m_failures.Any(), c.filesNotCopied > 0 || c.listingIncomplete) << c.name;
    m_sim.AnswerNothing(0);
    m_sim.AnswerException(0, 0);
    // The next case starts on a line in step, whatever this one left behind.
    ASSERT_NE(m_link.GetSlaveId(kAddress), nullptr) << c.name;
  }
}

// A file that breaks off before its listed size is not copied; the next one
// still is.
TEST_F(CopyFilesFolders, ReadThatBreaksOffCountsTheFileAsNotCopied) {
  const Bytes a = Put("a.csv", kChunk + 10);
  const Bytes b = Put("b.csv", 300);
  std::vector<CFileFolderInfo> selection = Files(m_card, {"a.csv", "b.csv"});
  selection[0].size = 3 * kChunk;  // the logger listed more than it holds
  auto op = Make(std::move(selection));
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  EXPECT_EQ(ReadBytes(m_local / "a.csv"), a);
  EXPECT_EQ(ReadBytes(m_local / "b.csv"), b);
  EXPECT_EQ(op->Failures().filesNotCopied, 1u);
  EXPECT_EQ(ToInt(op->Failures().firstError), ToInt(ModbusError::FileReadError));
  EXPECT_FALSE(op->Failures().listingIncomplete);
}

// What stands in the local folder decides nothing about where the card's
// bytes go: a link is never followed, never created through, never chmod-ed.
TEST_F(CopyFilesFolders, SymbolicLinksInTheLocalFolderAreNeverWrittenThrough) {
  Put("a.csv", 300);
  Put("b.csv", 200);
  Put("sub/c.csv", 100);
  const fs::path outside = m_dir / "outside";
  fs::create_directories(outside);
  const Bytes victim = Pattern(50, 7);
  WriteBytes(outside / "victim", victim);
  ::chmod((outside / "victim").c_str(), 0444);
  const struct {
    const char* name;
    bool question;  // the file manager's copy (asks) or the synchronization (silent)
  } modes[] = {{"synchronization", false}, {"file manager", true}};
  for (const auto& mode : modes) {
    fs::remove_all(m_local);
    fs::create_directories(m_local);
    fs::create_symlink(outside / "victim", m_local / "a.csv");         // to a file
    fs::create_symlink(outside / "created", m_local / "b.csv");        // dangling
    fs::create_directory_symlink(outside, m_local / "sub");            // in place of a card folder
    SAccessQuestion question;
    auto op = Make();
    op->SetFileFilter(EFileFilter::kAllFiles);
    op->SetAppendAll(true);
    if (mode.question) {
      op->SetFileAccessQuestion(&question);
    } else {
      op->SetSkipSilently(true);
    }
    CCancelEvent event;
    EXPECT_EQ(op->Run(&event), 1) << mode.name;
    EXPECT_EQ(ReadBytes(outside / "victim"), victim) << mode.name;
    EXPECT_EQ(fs::status(outside / "victim").permissions() & fs::perms::all, fs::perms(0444)) << mode.name;
    EXPECT_FALSE(fs::exists(outside / "created")) << mode.name;
    EXPECT_FALSE(fs::exists(outside / "c.csv")) << mode.name;
    EXPECT_TRUE(fs::is_symlink(m_local / "a.csv")) << mode.name;
    EXPECT_EQ(op->Failures().filesNotCopied, 3u) << mode.name;
    EXPECT_EQ(op->Failures().firstErrno, ELOOP) << mode.name;
    if (mode.question) {
      ASSERT_EQ(question.asked.size(), 3u) << mode.name;
      for (const auto& [path, problem] : question.asked) EXPECT_EQ(problem, IFileAccessQuestion::kAccessDenied) << path;
      EXPECT_EQ(question.asked[0].first, (m_local / "a.csv").string());
    } else {
      EXPECT_NE(m_console.find("a.csv skipped due to local access error\n"), std::string::npos) << m_console;
    }
  }
}

// Two card names that come to the same local file in one run: the second
// does not overwrite the first (a case-insensitive disk does it with "A.csv"
// and "a.csv"; control characters, which become "_", do it anywhere).
TEST_F(CopyFilesFolders, ASecondCardFileNeverTakesALocalFileAlreadyWritten) {
  const Bytes first = Put("x\x01.csv", 300);
  Put("x\x02.csv", 200);
  for (const bool question : {false, true}) {
    fs::remove_all(m_local);
    fs::create_directories(m_local);
    SAccessQuestion asked;
    auto op = Make();
    op->SetFileFilter(EFileFilter::kAllFiles);
    op->SetAppendAll(true);
    if (question) {
      op->SetFileAccessQuestion(&asked);
    } else {
      op->SetSkipSilently(true);
    }
    CCancelEvent event;
    EXPECT_EQ(op->Run(&event), 1);
    EXPECT_EQ(Names(Tree(m_local)), std::set<std::string>{"x_.csv"});
    EXPECT_EQ(ReadBytes(m_local / "x_.csv"), first);
    EXPECT_EQ(op->Failures().filesNotCopied, 1u);
    if (question) {
      ASSERT_EQ(asked.asked.size(), 1u);
      EXPECT_EQ(asked.asked[0].second, IFileAccessQuestion::kNameTaken);
    }
    // A second run finds the first file complete and still refuses the second.
    auto again = Make();
    again->SetFileFilter(EFileFilter::kAllFiles);
    again->SetAppendAll(true);
    again->SetSkipSilently(true);
    EXPECT_EQ(again->Run(&event), 1);
    EXPECT_EQ(ReadBytes(m_local / "x_.csv"), first);
    EXPECT_EQ(again->Failures().filesNotCopied, 1u);
  }
}

// A full disk: the operator is told why (the system's reason) and the file
// keeps what was written as its beginning; once there is room, Retry goes on
// from there and completes it.
TEST_F(CopyFilesFolders, AFullDiskIsReportedAndTheFileResumesAfterRetry) {
  const Bytes big = Put("big.csv", 60 * 1024);
  ScratchMount disk(m_local, "size=40k");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs: " << std::strerror(disk.Error());
  const fs::path filler = m_local / "filler";
  WriteBytes(filler, Pattern(8 * 1024, 3));

  SAccessQuestion question;
  question.answers = {IFileAccessQuestion::kRetry, IFileAccessQuestion::kIgnore};
  question.onAsk = [&] {
    // What is there is the beginning of the card file.
    const Bytes partial = ReadBytes(m_local / "big.csv");
    EXPECT_LT(partial.size(), big.size());
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), big.begin()));
    // The first time, room is made by removing the filler; still not
    // enough, so the second time the operator gives up.
    fs::remove(filler);
  };
  auto op = Make(Files(m_card, {"big.csv"}));
  op->SetFileAccessQuestion(&question);
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  ASSERT_EQ(question.asked.size(), 2u);
  EXPECT_EQ(question.asked[0].first, (m_local / "big.csv").string());
  EXPECT_EQ(question.asked[0].second, IFileAccessQuestion::kWriteFailed);
  EXPECT_EQ(question.errors[0], ENOSPC);
  EXPECT_EQ(op->Failures().filesNotCopied, 1u);
  EXPECT_EQ(op->Failures().firstErrno, ENOSPC);
  // The console of a synchronization names the reason too.
  m_console.clear();
  EXPECT_EQ(Sync(), 1);
  EXPECT_EQ(m_failures.firstErrno, ENOSPC);
  const Bytes partial = ReadBytes(m_local / "big.csv");
  EXPECT_TRUE(std::equal(partial.begin(), partial.end(), big.begin()));
}

// A folder that cannot be written says so, also when the card folder copied
// into it is empty.
TEST_F(CopyFilesFolders, AFolderThatCannotBeWrittenAsksForEveryKindOfCopy) {
  Put("sub/a.csv", 100);
  fs::create_directories(m_card / "empty");
  ScratchMount disk(m_local, "ro,size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs: " << std::strerror(disk.Error());
  CFileFolderInfo sub;
  sub.kind = CFileFolderInfo::kFolder;
  sub.findData.name = "sub";
  CFileFolderInfo empty = sub;
  empty.findData.name = "empty";
  SAccessQuestion question;
  auto op = Make({sub, empty});
  op->SetFileAccessQuestion(&question);
  CCancelEvent event;
  EXPECT_EQ(op->Run(&event), 1);
  ASSERT_EQ(question.asked.size(), 2u);
  std::set<std::string> paths;
  for (const auto& [path, problem] : question.asked) {
    EXPECT_EQ(problem, IFileAccessQuestion::kAccessDenied);
    paths.insert(path);
  }
  EXPECT_EQ(paths, (std::set<std::string>{(m_local / "sub" / "a.csv").string(), (m_local / "empty").string()}));
  EXPECT_EQ(op->Failures().filesNotCopied, 1u);
  EXPECT_EQ(op->Failures().firstErrno, EROFS);
}

}  // namespace
}  // namespace tarvik::test

/*
 * Runs the merge and the signature removal over small CSV files in a temporary folder and compares
 * the bytes they write. Lines() builds both the signed input and the unsigned expected text from
 * the same numbers, so the two differ by the signature fields alone. The removal tests share a
 * fixture with three signed sources and an "out" folder, and a scripted question stands in for the
 * user. The cancel tests set the event from inside the line-count notification, which fixes the
 * exact line at which the run has to stop.
 */
#include <gtest/gtest.h>

#include "ArchiveTestLines.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "core/archive/MergeFilesOperation.h"
#include "core/archive/RemoveSignOperation.h"

namespace tarvik {
namespace {

using testing::CFileList;
using testing::kNo;
using testing::MakeLine;
using testing::SignatureField;

std::string FileName(int i) {
  std::string name = "f";
  name += std::to_string(i);
  name += ".csv";
  return name;
}

// Numbers serve as the values, so a lost, repeated or misplaced line shows up in a comparison:
// Lines(10, 2, true) gives the lines for 10 and 11, each signed and ended by CRLF.
std::string Lines(int first, int count, bool signed_) {
  std::string text;
  for (int i = first; i < first + count; ++i)
    text += MakeLine("00:00:00", {std::to_string(i)}) + (signed_ ? SignatureField() : "") + "\r\n";
  return text;
}

TEST(MergeFiles, JoinsLinesWithoutSignaturesOrEmptyLines) {
  TempDir dir;
  const std::string a1 = MakeLine("00:00:01", {"1,5", std::string(kNo)});
  // The two NUL bytes need the explicit length, because a plain literal would end at the first
  // one.
  const std::string a2 = MakeLine("00:00:02", {std::string(2, '\0'), "\xFF"});  // bytes kept as they are
  const std::string b1 = "not an archive line";
  const std::string b2 = MakeLine("00:00:03", {"3"});
  // An empty line stands between the two lines and only the second is signed, so the merge has to
  // drop the one and strip the other.
  const auto a = dir.Write("a.csv", a1 + "\r\n\r\n" + a2 + SignatureField() + "\r\n");
  // Here the line ends are uneven: a bare LF after the first line and none after the last. The
  // merged file is still expected to end each line with CRLF.
  const auto b = dir.Write("b.csv", b1 + "\n" + b2 + SignatureField("0123456789abcdef0123456789abcdef"));
  // The missing file stands between two good ones, to show that it neither ends the merge nor
  // changes the return value.
  CFileList files({a, dir / "missing.csv", b});
  CMergeFilesOperation merge(files.list(), dir / "merged.csv");
  EXPECT_EQ(merge.Run(nullptr), 1);
  EXPECT_EQ(TempDir::Read(dir / "merged.csv"), a1 + "\r\n" + a2 + "\r\n" + b1 + "\r\n" + b2 + "\r\n");
}

TEST(MergeFiles, CancelAfterFiveHundredLinesKeepsTheLinesWritten) {
  TempDir dir;
  const auto big = dir.Write("big.csv", Lines(0, 2000, true));
  CFileList files({big});
  CMergeFilesOperation merge(files.list(), dir / "merged.csv");
  CCancelEvent event;
  // The test relies on 500 being reported as an exact count. The event must then take effect
  // before another line is written, so the target ends with the line for 499.
  const CSubscription linesRead = merge.LinesRead().Subscribe([&](std::uint64_t lines) {
    if (lines == 500) event.Set();
  });
  EXPECT_EQ(merge.Run(&event), 0);
  EXPECT_EQ(TempDir::Read(dir / "merged.csv"), Lines(0, 500, false));
}

TEST(MergeFiles, TargetProblems) {
  TempDir dir;
  const auto a = dir.Write("a.csv", Lines(0, 3, true));
  {
    CFileList files({a});
    // The folder "no" does not exist, so the target cannot be created. Run returns 0 here as it
    // does after a cancel, and TargetFailed() tells the two apart.
    CMergeFilesOperation merge(files.list(), dir / "no" / "folder.csv");
    EXPECT_EQ(merge.Run(nullptr), 0);
    EXPECT_TRUE(merge.TargetFailed());
  }
  {
    // The target among the inputs is not read back while it grows.
    const auto target = dir.Write("target.csv", Lines(10, 3, false));
    CFileList files({a, target});
    CMergeFilesOperation merge(files.list(), target);
    EXPECT_EQ(merge.Run(nullptr), 1);
    // The target's former lines, 10 to 12, are gone as well: just the three lines of a.csv remain.
    EXPECT_EQ(TempDir::Read(target), Lines(0, 3, false));
  }
}

// Answers the file-exists question from a script and records what was asked.
class CScriptedQuestion : public IFileExistsQuestion {
 public:
  explicit CScriptedQuestion(std::vector<int> answers) : m_answers(std::move(answers)) {}
  int AskFileExists(const std::string& fileName, unsigned buttons) override {
    asked.push_back(fileName);
    offered.push_back(buttons);
    // Once the script is used up the answer is kCancel, so a question too many stops the operation
    // and also shows in the length of asked.
    const int answer = m_next < m_answers.size() ? m_answers[m_next] : kCancel;
    ++m_next;
    return answer;
  }
  std::vector<std::string> asked;
  std::vector<unsigned> offered;

 private:
  std::vector<int> m_answers;
  std::size_t m_next = 0;
};

class RemoveSign : public ::testing::Test {
 protected:
  // Each source has its own numbers, 0 and 1, 10 and 11, 20 and 21, so content written under the
  // wrong name would be noticed.
  void SetUp() override {
    std::filesystem::create_directories(m_dir / "out");
    for (int i = 0; i < 3; ++i) m_sources.push_back(m_dir.Write(FileName(i), Lines(i * 10, 2, true)));
  }
  std::string Out(int i) { return TempDir::Read(m_dir / "out" / (FileName(i))); }
  std::string Expected(int i) { return Lines(i * 10, 2, false); }
  // The content "old" equals no Expected() text, which lets a test tell a kept target from a
  // rewritten one.
  void Existing(int i) { m_dir.Write("out/" + FileName(i), "old"); }
  int Run(CScriptedQuestion& question) {
    // The operation gets pointers to the entries in this list, so the list has to live until Run
    // returns.
    CFileList files(m_sources);
    CRemoveSignOperation operation(files.list(), m_dir / "out", &question);
    return operation.Run(nullptr);
  }

  TempDir m_dir;
  std::vector<std::filesystem::path> m_sources;
};

TEST_F(RemoveSign, WritesCopiesWithoutAskingWhenNothingExists) {
  CScriptedQuestion question({});
  EXPECT_EQ(Run(question), 1);
  EXPECT_TRUE(question.asked.empty());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Out(i), Expected(i));
}

TEST_F(RemoveSign, AnswersDecideAboutExistingTargets) {
  using Q = IFileExistsQuestion;
  // An "all" answer settles the remaining files with one question, while a single answer settles
  // one file. In the cancel case f0 is rewritten, f1 gets the cancel, and f2 stays "old" without
  // being asked about. Answers that were not offered, such as kAppend or 99, rewrite the file in
  // question and the next one is asked about again.
  struct Case {
    const char* name;
    std::vector<int> answers;
    std::size_t questions;
    std::vector<bool> rewritten;  // per file: new content, else "old"
    bool stopped;
  } cases[] = {
      {"skip all", {Q::kSkipAll}, 1, {false, false, false}, false},
      {"rewrite all", {Q::kRewriteAll}, 1, {true, true, true}, false},
      {"skip, rewrite, skip", {Q::kSkip, Q::kRewrite, Q::kSkip}, 3, {false, true, false}, false},
      {"cancel", {Q::kRewrite, Q::kCancel}, 2, {true, false, false}, true},
      {"answers not offered", {Q::kAppend, 99, Q::kAppendAll}, 3, {true, true, true}, false},
  };
  for (const Case& c : cases) {
    // The previous case may have rewritten the targets, so each case starts again from "old".
    for (int i = 0; i < 3; ++i) Existing(i);
    CScriptedQuestion question(c.answers);
    // Cancelling through the question still returns 1, unlike cancelling through the event, which
    // returns 0.
    EXPECT_EQ(Run(question), 1) << c.name;
    // A fatal check, because the next line reads the first element.
    ASSERT_EQ(question.asked.size(), c.questions) << c.name;
    EXPECT_EQ(question.asked[0], "f0.csv");
    for (unsigned offered : question.offered) EXPECT_EQ(offered, Q::kNoAppendButtons) << c.name;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Out(i), c.rewritten[static_cast<std::size_t>(i)] ? Expected(i) : "old") << c.name << i;
  }
}

TEST_F(RemoveSign, OnlyExistingTargetsAreAskedAbout) {
  Existing(1);
  CScriptedQuestion question({IFileExistsQuestion::kSkip});
  EXPECT_EQ(Run(question), 1);
  EXPECT_EQ(question.asked, std::vector<std::string>{"f1.csv"});
  EXPECT_EQ(Out(0), Expected(0));
  EXPECT_EQ(Out(1), "old");
  EXPECT_EQ(Out(2), Expected(2));
}

TEST_F(RemoveSign, CancelAfterFiveHundredLinesKeepsTheLinesWritten) {
  const auto big = m_dir.Write("big.csv", Lines(0, 1700, true));
  // The second source must never be reached after the cancel, hence the check below that its copy
  // does not exist. No question object is needed, since neither target exists beforehand.
  CFileList files({big, m_sources[0]});
  CRemoveSignOperation operation(files.list(), m_dir / "out", nullptr);
  CCancelEvent event;
  const CSubscription linesRead = operation.LinesRead().Subscribe([&](std::uint64_t lines) {
    if (lines == 500) event.Set();
  });
  EXPECT_EQ(operation.Run(&event), 0);
  EXPECT_EQ(TempDir::Read(m_dir / "out" / "big.csv"), Lines(0, 500, false));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "f0.csv"));
}

TEST_F(RemoveSign, RewritingTheSourceItselfKeepsItsLines) {
  CFileList files({m_sources[0]});
  CScriptedQuestion question({IFileExistsQuestion::kRewrite});
  // The output folder is the sources' own folder, so f0.csv is source and target at once. Its
  // lines must be read before they are replaced.
  CRemoveSignOperation operation(files.list(), m_dir.path(), &question);
  EXPECT_EQ(operation.Run(nullptr), 1);
  EXPECT_EQ(TempDir::Read(m_sources[0]), Expected(0));
  // The four entries are f0.csv, f1.csv, f2.csv and the folder "out".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()), {}), 4);  // no stray temporary file
}

TEST_F(RemoveSign, UnreadableSourceLeavesTheTargetAlone) {
  Existing(0);
  CFileList files({m_dir / "f0.csv.missing"});
  CScriptedQuestion question({IFileExistsQuestion::kRewriteAll});
  CRemoveSignOperation operation(files.list(), m_dir / "out", &question);
  EXPECT_EQ(operation.Run(nullptr), 1);
  // A source that cannot be read is counted here while Run still returns 1, and no empty copy is
  // left behind for it.
  EXPECT_EQ(operation.FailedFiles(), 1u);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "f0.csv.missing"));
}

}  // namespace
}  // namespace tarvik

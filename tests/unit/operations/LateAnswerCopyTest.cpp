// The card synchronization against a logger that answers one request late,
// as a logger on a long line or behind a modem does: the request's retries
// wait in its queue and are answered late too. Whatever request is the late
// one, every local file is its own card file or a beginning of it, and the
// next run completes them.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "SimLink.h"
#include "TempDir.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/operations/CopyFilesFoldersOperation.h"
#include "core/operations/CopyRequest.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kAddress = CSimLink::kAddress;

// Files whose beginnings all look alike to the logger's read requests: the
// answer to "open and read from offset 0" is the same frame for every file
// but the data.
const std::vector<std::pair<std::string, std::string>> kCard = {
    {"A.CSV", std::string(500, 'A')},
    {"B.ZIP", std::string(300, 'B')},
    {"C.CSV", std::string(100, 'C')},
    {"D.CSV", std::string(1000, 'D')},
};

// Requests of one clean run: the listing (four entries and its end) and the
// chunks (3 + 2 + 1 + 5).
constexpr int kRequestsOfARun = 16;

struct SLateCopyCase {
  int delayMs;
  int requests;  // late requests in a row: the first one's retries too
  int request;   // the first late one, counted from the start of the run
};

class LateAnswerCopy : public ::testing::TestWithParam<SLateCopyCase> {
 protected:
  void SetUp() override {
    for (const auto& [name, content] : kCard) m_dir.Write("card/" + name, content);
    fs::create_directories(m_dir / "local");
    m_logger = std::make_unique<CSimLink>(CSimLink::CardSettings(m_dir / "card"));
    ASSERT_TRUE(m_logger->Open());
  }

  // One synchronization run: the whole card, existing files resumed, other
  // device work free to run between the chunks.
  void Synchronize() {
    auto request = std::make_unique<SCopyRequest>();
    request->destination = (m_dir / "local").string();
    request->source = "\\";
    CCopyFilesFoldersOperation op(m_logger->m_link, kAddress, std::move(request));
    op.SetAppendAll(true);
    op.SetSkipSilently(true);
    op.SetHoldLock(false);
    CCancelEvent cancel;
    EXPECT_EQ(op.Run(&cancel), 1);
  }

  // Each local file is its card file or a beginning of it; with `complete`,
  // every card file is there in full.
  void ExpectPrefixes(bool complete) {
    for (const auto& [name, content] : kCard) {
      const fs::path local = m_dir / "local" / name;
      if (!fs::exists(local)) {
        EXPECT_FALSE(complete) << name << " missing";
        continue;
      }
      const std::string copied = TempDir::Read(local);
      EXPECT_EQ(copied, content.substr(0, copied.size())) << name << " holds bytes of another file";
      if (complete) {
        EXPECT_EQ(copied.size(), content.size()) << name;
      }
    }
  }

  TempDir m_dir;
  std::unique_ptr<CSimLink> m_logger;
};

TEST_P(LateAnswerCopy, EveryLocalFileIsABeginningOfItsOwnCardFile) {
  const SLateCopyCase c = GetParam();
  m_logger->m_sim.AnswerLate(std::chrono::milliseconds(c.delayMs), c.requests, c.request);
  Synchronize();
  ExpectPrefixes(false);
  Synchronize();
  ExpectPrefixes(true);
}

// 1.2 s is just beyond the answer time of a chunk request (1 s lengthened):
// with the retries late as well, their answers come in while later requests
// wait. 2.5 s outlasts all three attempts of a chunk request.
std::vector<SLateCopyCase> Cases() {
  std::vector<SLateCopyCase> cases;
  for (int request = 1; request <= kRequestsOfARun; ++request) cases.push_back({1200, 3, request});
  for (const int request : {1, 6, 9, 12}) cases.push_back({2500, 1, request});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Requests, LateAnswerCopy, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return std::to_string(info.param.delayMs) + "ms_x" + std::to_string(info.param.requests) + "_request" +
         std::to_string(info.param.request);
});

// The count above is what a clean run sends: the cases cover every request.
TEST(LateAnswerCopyCard, ACleanRunSendsTheCountedRequests) {
  TempDir dir;
  for (const auto& [name, content] : kCard) dir.Write("card/" + name, content);
  fs::create_directories(dir / "local");
  CSimLink logger(CSimLink::CardSettings(dir / "card"));
  ASSERT_TRUE(logger.Open());
  auto request = std::make_unique<SCopyRequest>();
  request->destination = (dir / "local").string();
  request->source = "\\";
  CCopyFilesFoldersOperation op(logger.m_link, kAddress, std::move(request));
  op.SetAppendAll(true);
  op.SetHoldLock(false);
  CCancelEvent cancel;
  ASSERT_EQ(op.Run(&cancel), 1);
  EXPECT_EQ(logger.m_sim.GetRequestCount(), kRequestsOfARun);
}

}  // namespace
}  // namespace tarvik::test

// The card operations of the device link against the simulated logger, whose
// memory card is a temporary folder.

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "DescriptorSink.h"
#include "RandomBytes.h"
#include "SimLink.h"
#include "SimLinkTest.h"
#include "core/base/CodePage.h"
#include "core/base/CancelEvent.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Pattern(std::size_t size, unsigned seed) { return RandomBytes<Bytes>(size, seed); }

void WriteBytes(const fs::path& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A temporary folder that stands for the card; made before the logger starts.
struct SCardFolder {
  SCardFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarvik-card-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    local = root / "local";
    card = root / "card";
    fs::create_directories(local);
    fs::create_directories(card);
  }
  ~SCardFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  SCardFolder(const SCardFolder&) = delete;
  SCardFolder& operator=(const SCardFolder&) = delete;

  fs::path root;
  fs::path card;   // served by the logger
  fs::path local;  // where the tests put what they read
};

class FileService : public SCardFolder, public SimLinkTest {
 public:
  FileService() : SimLinkTest(CSimLink::CardSettings(card)) {}

 protected:
  // A card file with this content (the folders on its way are made).
  Bytes Put(const fs::path& relative, std::size_t size) {
    const Bytes data = Pattern(size, static_cast<unsigned>(size + relative.string().size()));
    fs::create_directories((card / relative).parent_path());
    WriteBytes(card / relative, data);
    return data;
  }

  // Reads a listed card file into a new local file; returns its bytes.
  Bytes Read(const std::string& cardPath, const SFileInfo& info, std::atomic<std::uint64_t>* total = nullptr,
             const CCancelEvent* stop = nullptr) {
    const fs::path target = local / ("file" + std::to_string(m_readCount++));
    const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    std::atomic<std::uint64_t> fileDone{0};
    SCardFileRead read{cardPath, info};
    read.totalDone = total;
    read.fileDone = &fileDone;
    m_link.ReadFile(kAddress, read, DescriptorSink(fd), stop);
    ::close(fd);
    const Bytes got = ReadBytes(target);
    EXPECT_EQ(fileDone.load(), got.size());
    return got;
  }

  SFileInfo Entry(const std::string& folder, const std::string& name) {
    for (const auto& e : m_link.GetDirectoryListing(kAddress, folder + "\\*.*", true))
      if (e.name == name) return e;
    ADD_FAILURE() << "no entry " << name << " in " << folder;
    return {};
  }

  int m_readCount = 0;
};

// Every file of the card tree, listed folder by folder and read.
void Walk(CModBusHelper& link, const std::string& folder, std::map<std::string, Bytes>& files,
          std::map<std::string, std::vector<std::string>>& names,
          const std::function<Bytes(const std::string&, const SFileInfo&)>& read) {
  for (const SFileInfo& e : link.GetDirectoryListing(CSimLink::kAddress, folder + "\\*.*", true)) {
    names[folder].push_back(e.name);
    if (e.name == "..") continue;
    const std::string path = folder + "\\" + e.name;
    if (e.IsDirectory()) {
      Walk(link, path, files, names, read);
    } else {
      files[path] = read(path, e);
      EXPECT_EQ(files[path].size(), e.size) << path;
    }
  }
}

TEST_F(FileService, ListsAndReadsTheCardTreeByteIdentical) {
  std::map<std::string, Bytes> expected;
  expected["\\журнал.csv"] = Put("журнал.csv", 1000);
  expected["\\empty.txt"] = Put("empty.txt", 0);
  expected["\\Архив\\2026-12.csv"] = Put("Архив/2026-12.csv", 5000);
  expected["\\Архив\\Январь\\день 1.csv"] = Put("Архив/Январь/день 1.csv", 247);
  fs::create_directories(card / "Пустая");

  std::map<std::string, Bytes> got;
  std::map<std::string, std::vector<std::string>> names;
  Walk(m_link, "", got, names, [this](const std::string& path, const SFileInfo& info) { return Read(path, info); });

  EXPECT_EQ(got, expected);
  // Name order; sub-folders show "..", never ".".
  using Names = std::vector<std::string>;
  EXPECT_EQ(names[""], (Names{"empty.txt", "Архив", "Пустая", "журнал.csv"}));
  EXPECT_EQ(names["\\Архив"], (Names{"..", "2026-12.csv", "Январь"}));
  EXPECT_EQ(names["\\Архив\\Январь"], (Names{"..", "день 1.csv"}));
  EXPECT_EQ(names["\\Пустая"], (Names{".."}));
}

TEST_F(FileService, AnEmptyCardListsNothing) {
  EXPECT_TRUE(m_link.GetDirectoryListing(kAddress, "\\*.*", true).empty());
  EXPECT_EQ(LastError(), ModbusError::NoFiles);
}

TEST_F(FileService, ALoggerRepeatingItsLastEntryStillEndsTheListing) {
  Put("a.csv", 1);
  Put("b.csv", 2);
  Put("c.csv", 3);
  m_sim.RepeatLastEntry(true);
  const auto list = m_link.GetDirectoryListing(kAddress, "\\*.*", false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.back().name, "c.csv");
}

TEST_F(FileService, NamesWithoutTerminatorAreTakenToTheEndOfTheAnswer) {
  Put("имя.csv", 10);
  m_sim.UnterminatedNames(true);
  const auto list = m_link.GetDirectoryListing(kAddress, "\\*.*", true);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "имя.csv");
  EXPECT_EQ(list[0].size, 10u);
}

struct SChunkCase {
  std::uint32_t size;
  int requests;
};

class FileChunks : public FileService, public ::testing::WithParamInterface<SChunkCase> {};

TEST_P(FileChunks, AFileTakesOneRequestPerStartedChunk) {
  const auto [size, requests] = GetParam();
  const Bytes data = Put("f.bin", size);
  const SFileInfo info = Entry("", "f.bin");
  const int before = m_sim.GetFileRequestCount(3) + m_sim.GetFileRequestCount(4);
  std::atomic<std::uint64_t> total{0};
  EXPECT_EQ(Read("\\f.bin", info, &total), data);
  EXPECT_EQ(total.load(), size);
  EXPECT_EQ(m_sim.GetFileRequestCount(3) + m_sim.GetFileRequestCount(4) - before, requests);
  EXPECT_EQ(m_sim.GetFileRequestCount(3), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileChunks,
                         ::testing::Values(SChunkCase{0, 1}, SChunkCase{245, 1}, SChunkCase{246, 1}, SChunkCase{247, 2},
                                           SChunkCase{492, 2}, SChunkCase{500, 3}),
                         [](const auto& info) { return "bytes" + std::to_string(info.param.size); });

TEST_F(FileService, ALastChunkBeyondTheRecordedSizeIsCut) {
  const Bytes data = Put("f.bin", 300);
  const SFileInfo info = Entry("", "f.bin");
  m_sim.ReadBeyondSize(20);  // the second chunk brings 74 bytes for 54
  std::atomic<std::uint64_t> total{0};
  EXPECT_EQ(Read("\\f.bin", info, &total), data);
  EXPECT_EQ(total.load(), 300u);
}

// A file the card gave out inside: what came is written, and the read says
// it broke off.
TEST_F(FileService, AReadThatBreaksOffLeavesWhatCameAndSaysSo) {
  const Bytes data = Put("f.bin", 1000);
  const SFileInfo info = Entry("", "f.bin");
  EXPECT_EQ(info.size, 1000u);
  m_sim.CutFile("f.bin", 300);
  const fs::path target = local / "cut";
  const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const SFileReadOutcome outcome = m_link.ReadFile(kAddress, {"\\f.bin", info}, DescriptorSink(fd));
  ::close(fd);
  EXPECT_EQ(ToInt(outcome.error), ToInt(ModbusError::FileReadError));
  EXPECT_EQ(ReadBytes(target), Bytes(data.begin(), data.begin() + 300));
}

class BusyAnswers : public FileService, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(BusyAnswers, AreRepeatedByListingReadingAndCardStatus) {
  const Bytes data = Put("x.bin", 600);
  const Bytes inFolder = Put("Папка/y.bin", 100);
  m_sim.AnswerException(GetParam(), 3);
  const auto list = m_link.GetDirectoryListing(kAddress, "\\*.*", true);
  ASSERT_EQ(list.size(), 2u);
  m_sim.AnswerException(GetParam(), 3);
  EXPECT_EQ(Read("\\x.bin", list[0]), data);
  m_sim.AnswerException(GetParam(), 2);
  EXPECT_EQ(Read("\\Папка\\y.bin", Entry("\\Папка", "y.bin")), inFolder);
  m_sim.AnswerException(GetParam(), 2);
  EXPECT_NE(m_link.GetCardStatus(kAddress), nullptr);

  // Refusals in the middle of a read: the chunk is asked for again at the
  // same position. (Should they come late, the read still has to be whole.)
  const Bytes big = Put("big.bin", 246 * 30);
  const SFileInfo info = Entry("", "big.bin");
  m_sim.SetAnswerDelay(std::chrono::milliseconds(5));
  const int before = m_sim.GetRequestCount();
  std::thread refuse([&] {
    m_sim.WaitForRequestCount(before + 3, std::chrono::seconds(30));
    m_sim.AnswerException(GetParam(), 3);
  });
  EXPECT_EQ(Read("\\big.bin", info), big);
  refuse.join();
}

INSTANTIATE_TEST_SUITE_P(Codes, BusyAnswers, ::testing::Values(std::uint8_t{7}, std::uint8_t{8}),
                         [](const auto& info) { return info.param == 7 ? "in_progress" : "busy"; });

TEST_F(FileService, CancellingDuringAReadLeavesTheCountersAtTheBytesWritten) {
  const Bytes data = Put("big.bin", 246 * 200);
  const SFileInfo info = Entry("", "big.bin");
  m_sim.SetAnswerDelay(std::chrono::milliseconds(20));
  CCancelEvent stop;
  const int before = m_sim.GetRequestCount();
  std::thread canceller([&] {
    m_sim.WaitForRequestCount(before + 5, std::chrono::seconds(30));
    stop.Set();
  });
  std::atomic<std::uint64_t> total{0};
  const Bytes got = Read("\\big.bin", info, &total, &stop);
  canceller.join();
  EXPECT_EQ(total.load(), got.size());
  EXPECT_LT(got.size(), data.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
}

TEST_F(FileService, DeletingAFolderGoesDepthFirst) {
  Put("Удалить/Вложенная/1.csv", 5);
  Put("Удалить/Вложенная/2.csv", 5);
  Put("Удалить/файл.csv", 5);
  Put("остаётся.csv", 5);
  ASSERT_TRUE(m_link.DeleteItem(kAddress, "\\Удалить", true, true));
  EXPECT_EQ(m_sim.GetDeletedPaths(),
            (std::vector<std::string>{"\\Удалить\\Вложенная\\1.csv", "\\Удалить\\Вложенная\\2.csv",
                                      "\\Удалить\\Вложенная\\", "\\Удалить\\файл.csv", "\\Удалить\\"}));
  EXPECT_FALSE(fs::exists(card / "Удалить"));
  EXPECT_TRUE(fs::exists(card / "остаётся.csv"));

  // A file that is not there is refused.
  EXPECT_FALSE(m_link.DeleteItem(kAddress, "\\нет.csv", false, false));
  EXPECT_EQ(LastError(), ModbusError::FileDeleteError);
}

TEST_F(FileService, CardStatusIsDecodedAndAShortAnswerRejected) {
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(card.c_str(), &vfs), 0);
  const auto status = m_link.GetCardStatus(kAddress);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->state, 1);
  EXPECT_EQ(status->capacity, static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize);
  EXPECT_LE(status->free_space, status->capacity);

  Bytes shortAnswer{kAddress, 0x47, 6, 16};
  shortAnswer.resize(4 + 16, 0x11);
  // Every try of the master gets the short answer.
  for (int i = 0; i <= Master().GetRetryCount(); ++i) m_sim.AnswerRaw(WithCrc(shortAnswer));
  EXPECT_EQ(m_link.GetCardStatus(kAddress), nullptr);
  EXPECT_EQ(LastError(), ModbusError::InvalidAnswerData);
}

TEST_F(FileService, RefusalsBecomeFileServiceCodes) {
  Put("f.bin", 10);
  SFileInfo info;
  EXPECT_FALSE(m_link.GetDirectoryInfo(kAddress, "\\нет\\*.*", info, false));
  EXPECT_EQ(LastError(), ModbusError::DirectoryListError);
  SReadBuffer buffer;
  EXPECT_TRUE(m_link.ReadFileFirst(kAddress, "\\f.bin", 11, buffer, false));
  EXPECT_EQ(LastError(), ModbusError::FileOffsetError);
  EXPECT_TRUE(m_link.ReadFileFirst(kAddress, "\\нет.bin", 0, buffer, false));
  EXPECT_EQ(LastError(), ModbusError::FileReadError);
  ASSERT_EQ(m_link.GetDirectoryListing(kAddress, "\\*.*", true).size(), 1u);
  EXPECT_FALSE(m_link.GetDirectoryItemInfo(kAddress, 1, info, false));
  EXPECT_EQ(LastError(), ModbusError::NoMoreFiles);
}

// A directory entry answer as the logger sends it (subfunction 1 for entry
// 0, 2 for the others).
Bytes EntryAnswer(std::uint8_t subfunction, const std::string& name, bool folder) {
  Bytes data(13, 0);
  data[2] = folder ? SFileInfo::kDirectory : 0;
  data[6] = folder ? 0 : 10;  // size 10 for a file
  for (const char c : name) data.push_back(static_cast<std::uint8_t>(c));
  data.push_back(0);
  data.resize(std::max<std::size_t>(data.size(), 17), 0);  // frames are longer than 20 bytes
  Bytes frame{CSimLink::kAddress, 0x47, subfunction, static_cast<std::uint8_t>(data.size())};
  frame.insert(frame.end(), data.begin(), data.end());
  return WithCrc(frame);
}

// How a listing ends: normally, broken off with the code of the exchange
// that failed, or cut at a name it has already returned.
TEST_F(FileService, AListingSaysHowItEnded) {
  Put("a.csv", 1);
  Put("b.csv", 2);
  SListingOutcome outcome;
  EXPECT_EQ(m_link.GetDirectoryListing(kAddress, "\\*.*", true, nullptr, &outcome).size(), 2u);
  EXPECT_EQ(outcome.error, ModbusError::Success);
  EXPECT_FALSE(outcome.cut);

  // The names go round in circles.
  m_sim.AnswerRaw(EntryAnswer(1, "a.csv", false));
  m_sim.AnswerRaw(EntryAnswer(2, "X1", true));
  m_sim.AnswerRaw(EntryAnswer(2, "a.csv", false));
  const auto circle = m_link.GetDirectoryListing(kAddress, "\\*.*", true, nullptr, &outcome);
  ASSERT_EQ(circle.size(), 2u);
  EXPECT_EQ(circle[1].name, "X1");
  EXPECT_TRUE(outcome.cut);
  EXPECT_EQ(outcome.error, ModbusError::Success);

  // At most the entries asked for.
  EXPECT_EQ(m_link.GetDirectoryListing(kAddress, "\\*.*", true, nullptr, &outcome, 1).size(), 1u);
  EXPECT_TRUE(outcome.cut);

  // An empty folder is no failure.
  fs::create_directories(card / "empty");
  EXPECT_EQ(m_link.GetDirectoryListing(kAddress, "\\empty\\*.*", true, nullptr, &outcome).size(), 1u);  // ".."
  EXPECT_EQ(outcome.error, ModbusError::Success);

  // A logger that falls silent in the middle: its second entry comes too
  // late for every try.
  m_sim.AnswerLateAt(m_sim.GetRequestCount() + 2, std::chrono::milliseconds(3000));
  const auto broken = m_link.GetDirectoryListing(kAddress, "\\*.*", true, nullptr, &outcome);
  EXPECT_EQ(broken.size(), 1u);
  EXPECT_EQ(outcome.error, ModbusError::Timeout);
}

// A read says whether it reached the listed size; a chunk shorter than a
// full one before that size is a failed read, not the end of the file.
TEST_F(FileService, AReadSaysWhetherItReachedTheListedSize) {
  const Bytes data = Put("f.bin", 600);
  const SFileInfo info = Entry("", "f.bin");
  auto read = [&](SFileReadOutcome& outcome) {
    const fs::path target = local / ("out" + std::to_string(m_readCount++));
    const int fd = ::open(target.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    std::atomic<std::uint64_t> done{0};
    SCardFileRead request{"\\f.bin", info};
    request.holdLock = false;
    request.fileDone = &done;
    outcome = m_link.ReadFile(kAddress, request, DescriptorSink(fd));
    ::close(fd);
    EXPECT_EQ(done.load(), fs::file_size(target));
    return ReadBytes(target);
  };
  SFileReadOutcome outcome;
  EXPECT_EQ(read(outcome), data);
  EXPECT_TRUE(outcome.Complete());

  // The card file shrank after it was listed: 246 bytes, then 54 and no more.
  fs::resize_file(card / "f.bin", 300);
  const Bytes got = read(outcome);
  EXPECT_EQ(got, Bytes(data.begin(), data.begin() + 300));
  EXPECT_FALSE(outcome.Complete());
  EXPECT_EQ(outcome.error, ModbusError::FileReadError);

  // A refusal ends the read with its own code.
  m_sim.AnswerException(4, -1);
  read(outcome);
  EXPECT_EQ(outcome.error, ModbusError::FileReadError);
  m_sim.AnswerException(2, 1);
  EXPECT_TRUE(read(outcome).empty());
  EXPECT_EQ(outcome.error, ModbusError::IllegalDataAddress);
}

// A name with a byte that stands for no character of the code page (0x98 in
// Windows-1251) is asked for with exactly the bytes the card sent.
TEST_F(FileService, ANameWithAByteWithoutACharacterIsReadBack) {
  const std::string standIn = "\xEF\x9E\x98";  // U+F798: the logger's byte 0x98
  const Bytes data = Put("BAD" + standIn + ".CSV", 700);
  const auto list = m_link.GetDirectoryListing(kAddress, "\\*.*", true);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "BAD" + standIn + ".CSV");
  EXPECT_EQ(LocalNameFromCardName(list[0].name), "BAD?.CSV");
  EXPECT_EQ(Read("\\" + list[0].name, list[0]), data);
}

// The sink's side of a read: the chunks come in file order, each at its card
// offset. A sink that refuses one ends the read there with its errno as the
// local error: the refused bytes are not counted, nothing more is asked of
// the logger, and the link is free for the next operation.
struct SRefusalCase {
  const char* name;
  std::uint32_t offset;  // where the read starts
  int refuseAt;          // the chunk refused (counted from 0), -1 for none
  bool holdLock;
};

class SinkRefusal : public FileService, public ::testing::WithParamInterface<SRefusalCase> {};

TEST_P(SinkRefusal, EndsTheReadWithTheSinksErrno) {
  const SRefusalCase& c = GetParam();
  const Bytes data = Put("f.bin", kFileChunkBytes * 4 + 100);
  const SFileInfo info = Entry("", "f.bin");
  std::vector<std::pair<std::uint64_t, std::size_t>> calls;
  Bytes taken;
  const ChunkSink sink = [&](std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    calls.emplace_back(offset, bytes.size());
    if (static_cast<int>(calls.size()) - 1 == c.refuseAt) return ENOSPC;
    taken.insert(taken.end(), bytes.begin(), bytes.end());
    return 0;
  };
  std::atomic<std::uint64_t> total{7};
  std::atomic<std::uint64_t> fileDone{0};
  SCardFileRead read{"\\f.bin", info, c.offset, c.holdLock, &total, &fileDone};
  const int before = m_sim.GetFileRequestCount(3) + m_sim.GetFileRequestCount(4);
  const SFileReadOutcome outcome = m_link.ReadFile(kAddress, read, sink);
  const int requests = m_sim.GetFileRequestCount(3) + m_sim.GetFileRequestCount(4) - before;

  const std::size_t chunks = (data.size() - c.offset + kFileChunkBytes - 1) / kFileChunkBytes;
  const std::size_t asked = c.refuseAt < 0 ? chunks : static_cast<std::size_t>(c.refuseAt) + 1;
  ASSERT_EQ(calls.size(), asked);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].first, c.offset + i * kFileChunkBytes) << i;
    EXPECT_EQ(calls[i].second, std::min<std::size_t>(kFileChunkBytes, data.size() - calls[i].first)) << i;
  }
  EXPECT_EQ(requests, static_cast<int>(asked));
  const std::size_t takenBytes = c.refuseAt < 0 ? data.size() - c.offset : kFileChunkBytes * c.refuseAt;
  EXPECT_EQ(taken, Bytes(data.begin() + c.offset, data.begin() + c.offset + takenBytes));
  EXPECT_EQ(total.load(), 7 + takenBytes);
  EXPECT_EQ(fileDone.load(), takenBytes);
  EXPECT_EQ(outcome.error, ModbusError::Success);
  EXPECT_EQ(outcome.localErrno, c.refuseAt < 0 ? 0 : ENOSPC);
  EXPECT_EQ(outcome.Complete(), c.refuseAt < 0);

  // The link was let go: the next read gets the whole file.
  EXPECT_EQ(Read("\\f.bin", info), data);
}

INSTANTIATE_TEST_SUITE_P(Cases, SinkRefusal,
                         ::testing::Values(SRefusalCase{"none", 0, -1, true}, SRefusalCase{"first", 0, 0, true},
                                           SRefusalCase{"middle_unlocked", 0, 2, false},
                                           SRefusalCase{"resumed_middle", 300, 1, true},
                                           SRefusalCase{"last", 0, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder is not read, and no chunk reaches the sink.
TEST_F(FileService, AFolderIsNotRead) {
  fs::create_directories(card / "Папка");
  const SFileInfo info = Entry("", "Папка");
  ASSERT_TRUE(info.IsDirectory());
  int calls = 0;
  const int before = m_sim.GetRequestCount();
  const SFileReadOutcome outcome =
      m_link.ReadFile(kAddress, {"\\Папка", info}, [&](std::uint64_t, std::span<const std::uint8_t>) {
        ++calls;
        return 0;
      });
  EXPECT_EQ(outcome.error, ModbusError::FileReadError);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(m_sim.GetRequestCount(), before);
}

}  // namespace
}  // namespace tarvik::test

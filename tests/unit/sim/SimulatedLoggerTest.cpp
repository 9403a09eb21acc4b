// The simulated logger seen from the wire: raw requests in, raw answers out,
// through a real port on its pseudo-terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SimulatedLogger.h"
#include "core/base/CodePage.h"
#include "core/devicelink/ComPort.h"
#include "core/devicelink/ModbusCrc.h"

namespace tarvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the checksum low byte first, as Modbus RTU sends it: 0x1234 would go out as 34 12.
Bytes Crc(Bytes frame) {
  const std::uint16_t crc = ModbusCrc16(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

// Makes the whole request odd in length by adding a zero after the checksum. Six bytes plus two of
// CRC are 8 and become 9; nine plus two are 11 and stay as they are.
Bytes Padded(Bytes frame) {
  frame = Crc(std::move(frame));
  if (frame.size() % 2 == 0) frame.push_back(0);
  return frame;
}

struct SWireCase {
  const char* name;
  Bytes request;
  Bytes answer;  // empty: no answer
};

// GoogleTest finds this overload through the argument's namespace and prints the case name where
// it would otherwise dump the raw bytes of the struct.
void PrintTo(const SWireCase& c, std::ostream* os) { *os << c.name; }

class SimulatedLoggerTest : public ::testing::TestWithParam<SWireCase> {
 protected:
  void SetUp() override {
    // No card is set, which the file service cases of the table rely on; "ID" is the text the
    // slave_id case expects back.
    SSimSettings s;
    s.address = 5;
    s.baud = 19200;
    s.identification = "ID";
    m_sim = std::make_unique<CSimulatedLogger>(s);
    ASSERT_TRUE(m_sim->Start());
    // The read cases expect this value back as BE EF, high byte first.
    m_sim->SetRegister(0x0100, 0xBEEF);
    ASSERT_TRUE(m_port.Open(m_sim->PortPath()));
    ASSERT_TRUE(m_port.SetLineSettings({19200, 8, Parity::None, StopBits::One}));
    SCommTimeouts t;
    // The parameterized test asks for 300 bytes and gets fewer, so its reads end by these
    // timeouts. They also bound the wait in the cases where the logger stays silent.
    t.ReadIntervalTimeout = 50;
    t.ReadTotalTimeoutConstant = 300;
    ASSERT_TRUE(m_port.SetTimeouts(t));
  }
  std::unique_ptr<CSimulatedLogger> m_sim;
  // Declared after m_sim and so destroyed first: the port closes while the simulator that owns the
  // other end still exists.
  CComPort m_port;
};

TEST_P(SimulatedLoggerTest, Answers) {
  const auto& c = GetParam();
  ASSERT_EQ(m_port.Write(c.request.data(), static_cast<int>(c.request.size())), static_cast<int>(c.request.size()));
  std::uint8_t buffer[300];
  const int n = m_port.Read(buffer, sizeof buffer);
  // A negative count from a failed read is taken as zero, since it would otherwise form an invalid
  // range. A failed read therefore compares equal to "no answer".
  EXPECT_EQ(Bytes(buffer, buffer + std::max(n, 0)), c.answer);
}

const SWireCase kWireCases[] = {
    {"read", Padded({5, 0x03, 0x01, 0x00, 0x00, 0x01}), Crc({5, 0x03, 0x02, 0xBE, 0xEF})},
    {"read_unpadded_still_answered", Crc({5, 0x03, 0x01, 0x00, 0x00, 0x01}), Crc({5, 0x03, 0x02, 0xBE, 0xEF})},
    {"read_zero_registers", Padded({5, 0x03, 0x01, 0x00, 0x00, 0x00}), Crc({5, 0x83, 0x03})},
    {"read_126_registers", Padded({5, 0x03, 0x00, 0x00, 0x00, 126}), Crc({5, 0x83, 0x03})},
    {"read_past_the_end", Padded({5, 0x03, 0xFF, 0xFF, 0x00, 0x02}), Crc({5, 0x83, 0x02})},
    {"write", Padded({5, 0x10, 0x02, 0x00, 0x00, 0x01, 0x02, 0x12, 0x34}), Crc({5, 0x10, 0x02, 0x00, 0x00, 0x01})},
    {"write_bad_byte_count", Padded({5, 0x10, 0x02, 0x00, 0x00, 0x01, 0x04, 0x12, 0x34, 0, 0}), Crc({5, 0x90, 0x03})},
    {"slave_id", Padded({5, 0x11}), Crc({5, 0x11, 0x02, 'I', 'D'})},
    {"unknown_function", Padded({5, 0x2B, 0x0E}), Crc({5, 0xAB, 0x01})},
    {"other_address", Padded({6, 0x11}), {}},
    {"bad_crc", Bytes{5, 0x11, 0x00, 0x00, 0x00}, {}},
    // The file service without a card: no card in the status, refusals else.
    {"card_status_without_card", Padded({5, 0x47, 6, 0}),
     Crc({5, 0x47, 6, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    {"listing_without_card", Padded({5, 0x47, 1, 5, '\\', '*', '.', '*', 0}), Crc({5, 0xC7, 4})},
    {"next_item_before_a_listing", Padded({5, 0x47, 2, 2, 0, 1}), Crc({5, 0xC7, 4})},
    {"next_chunk_before_a_first", Padded({5, 0x47, 4, 4, 0, 0, 0, 0}), Crc({5, 0xC7, 4})},
    {"unknown_file_subfunction", Padded({5, 0x47, 9, 0}), Crc({5, 0xC7, 1})},
};

INSTANTIATE_TEST_SUITE_P(Wire, SimulatedLoggerTest, ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two requests differ in parity on purpose: the write is 9 + 2 = 11 bytes and gets no padding,
// the read is 6 + 2 = 8 and is padded to 9.
TEST_F(SimulatedLoggerTest, SeesThePaddingAndMovesAfterAWrite) {
  const Bytes write = Padded({5, 0x10, 0x00, 0x20, 0x00, 0x01, 0x02, 0xAB, 0xCD});
  ASSERT_EQ(m_port.Write(write.data(), static_cast<int>(write.size())), 11);
  std::uint8_t buffer[16];
  // Asks for exactly the 6 + 2 bytes of the write's answer, so that nothing of it is left in front
  // of the read's answer.
  EXPECT_EQ(m_port.Read(buffer, 8), 8);
  EXPECT_EQ(m_sim->GetRegister(0x20), 0xABCD);
  EXPECT_FALSE(m_sim->GetLastPadded());
  const Bytes read = Padded({5, 0x03, 0x00, 0x20, 0x00, 0x01});
  ASSERT_EQ(m_port.Write(read.data(), static_cast<int>(read.size())), 9);
  EXPECT_EQ(m_port.Read(buffer, 7), 7);
  EXPECT_TRUE(m_sim->GetLastPadded());
  // The recorded request includes the padding zero, because `read` is compared whole.
  EXPECT_EQ(m_sim->GetLastRequest(), read);
  EXPECT_EQ(m_sim->GetRequestCount(), 2);
}

// The file service on the wire, over a card folder with a sub-folder.
class CardWireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-simcard-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable string, which afterwards holds
    // the real path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_card = pattern;
    std::filesystem::create_directories(m_card / "Папка");
    // 300 bytes do not fit one chunk of 246, so reading the file takes a first and a next request.
    std::ofstream(m_card / "Папка" / "а.txt", std::ios::binary) << std::string(300, 'x');
    SSimSettings s;
    s.address = 5;
    s.baud = 19200;
    s.card = m_card;
    m_sim = std::make_unique<CSimulatedLogger>(s);
    ASSERT_TRUE(m_sim->Start());
    ASSERT_TRUE(m_port.Open(m_sim->PortPath()));
    ASSERT_TRUE(m_port.SetLineSettings({19200, 8, Parity::None, StopBits::One}));
    SCommTimeouts t;
    t.ReadIntervalTimeout = 50;
    t.ReadTotalTimeoutConstant = 300;
    ASSERT_TRUE(m_port.SetTimeouts(t));
  }
  // The port closes before its simulator goes, and the folder is removed last, when no logger is
  // left to use it.
  void TearDown() override {
    m_port.Close();
    m_sim.reset();
    std::filesystem::remove_all(m_card);
  }
  // Sends subfunction `sub` with `data`; the answer without its CRC.
  Bytes Ask(std::uint8_t sub, const Bytes& data) {
    // The length goes out as a single byte, so `data` may hold at most 255 bytes.
    Bytes request{5, 0x47, sub, static_cast<std::uint8_t>(data.size())};
    request.insert(request.end(), data.begin(), data.end());
    request = Padded(request);
    EXPECT_EQ(m_port.Write(request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
    std::uint8_t buffer[300];
    const int n = m_port.Read(buffer, sizeof buffer);
    Bytes answer(buffer, buffer + std::max(n, 0));
    EXPECT_GE(answer.size(), 5u);
    // Five bytes are the shortest valid answer, a refusal: address, function, code and two of CRC.
    // Stopping here also keeps the iterator arithmetic and the indexes below in range.
    if (answer.size() < 5) return {};
    EXPECT_EQ(answer, Crc(Bytes(answer.begin(), answer.end() - 2)));
    answer.resize(answer.size() - 2);
    // The high bit of the function marks a refusal (0x47 becomes 0xC7), which carries a code where
    // other answers carry subfunction and byte count.
    if (!(answer[1] & 0x80)) {
      EXPECT_EQ(answer[3], answer.size() - 4) << "byte count";
    }
    return answer;
  }
  // Converts to the device's code page and adds the closing zero that ends a path in a request.
  static Bytes Text(const std::string& utf8) {
    const std::string wire = ToDeviceText(utf8);
    Bytes b(wire.begin(), wire.end());
    b.push_back(0);
    return b;
  }
  // Puts the offset first as four bytes, high byte first: 300 becomes 0, 0, 1, 44. `rest` follows
  // directly, such as the path of a first read.
  static Bytes WithOffset(std::uint32_t offset, const Bytes& rest = {}) {
    Bytes b;
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(offset >> shift));
    for (std::uint8_t byte : rest) b.push_back(byte);
    return b;
  }
  // The name of an entry answer (after 4 header and 13 entry bytes).
  static std::string Name(const Bytes& answer) {
    // Leaves out the closing zero. The size check keeps the start of the range from passing its
    // end when the answer is a refusal.
    return answer.size() > 17 ? std::string(answer.begin() + 17, answer.end() - 1) : std::string();
  }

  std::filesystem::path m_card;
  std::unique_ptr<CSimulatedLogger> m_sim;
  CComPort m_port;
};

TEST_F(CardWireTest, ListsReadsAndDeletesAsTheLoggerDoes) {
  // A sub-folder starts with "." and "..", names go in the code page.
  Bytes a = Ask(1, Text("\\Папка\\*.*"));
  EXPECT_EQ(Name(a), ".");
  EXPECT_EQ(a[6], 0x10);
  // The index is two bytes, high first, and counts from zero. The listing request already returned
  // entry 0, so the next one to ask for is 1; index 3 is past the last entry and is refused.
  EXPECT_EQ(Name(Ask(2, {0, 1})), "..");
  a = Ask(2, {0, 2});
  EXPECT_EQ(Name(a), ToDeviceText("а.txt"));
  EXPECT_EQ(Bytes(a.begin() + 7, a.begin() + 11), (Bytes{0, 0, 1, 44}));  // 300, big-endian
  EXPECT_EQ(Ask(2, {0, 3}), (Bytes{5, 0xC7, 6}));

  // Chunks of 246 with the offset echo; nothing beyond the size.
  a = Ask(3, WithOffset(0, Text("\\Папка\\а.txt")));
  // Four header bytes, then a byte count of 250: the 4-byte offset and 246 bytes of data.
  EXPECT_EQ(a.size(), 4u + 250u);
  EXPECT_EQ(Bytes(a.begin() + 4, a.begin() + 8), WithOffset(0));
  a = Ask(4, WithOffset(246));
  // The second chunk holds what is left: 300 - 246 = 54 bytes after the echoed offset.
  EXPECT_EQ(a.size(), 4u + 4u + 54u);
  EXPECT_EQ(Bytes(a.begin() + 4, a.begin() + 8), WithOffset(246));
  // An offset equal to the size is still answered, with the echo and no data (4 + 4 bytes); one
  // byte further is refused.
  EXPECT_EQ(Ask(4, WithOffset(300)).size(), 8u);
  EXPECT_EQ(Ask(4, WithOffset(301)), (Bytes{5, 0xC7, 5}));

  // A folder goes only when empty; "\" at the end names a folder.
  EXPECT_EQ(Ask(5, Text("\\Папка\\")), (Bytes{5, 0xC7, 4}));
  // Deleting the file between the two folder requests is what turns the refusal into a success.
  EXPECT_EQ(Ask(5, Text("\\Папка\\а.txt")), (Bytes{5, 0x47, 5, 1, 0}));
  EXPECT_EQ(Ask(5, Text("\\Папка\\")), (Bytes{5, 0x47, 5, 1, 0}));
  EXPECT_FALSE(std::filesystem::exists(m_card / "Папка"));
  // The root alone is empty now.
  EXPECT_EQ(Ask(1, Text("\\*.*")), (Bytes{5, 0xC7, 6}));
  // Nothing above the card's root.
  EXPECT_EQ(Ask(1, Text("\\..\\*.*")), (Bytes{5, 0xC7, 4}));

  // Card status: 17 bytes.
  EXPECT_EQ(Ask(6, {}).size(), 4u + 17u);
}

}  // namespace
}  // namespace tarvik

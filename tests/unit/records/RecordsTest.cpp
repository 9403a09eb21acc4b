/*
 * Checks how settings, states, names and file-service data are turned into the 16-bit registers
 * and bytes exchanged with the logger, and back. Most tests compare an encoded record with a
 * literal image, then decode it and compare the fields, so both directions are tied to one layout.
 * Word and byte order differ between records, and the expected images are what fixes them. Other
 * tests cover the texts built from decoded codes, the parameter-name hash and the code page
 * conversion. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/devicelink/AdjustmentResult.h"
#include "core/devicelink/ArchivingScheduleCodec.h"
#include "core/devicelink/ChannelOperationalParameters.h"
#include "core/base/CodePage.h"
#include "core/devicelink/CurrentChannelArchiveParameters.h"
#include "core/devicelink/DigitalSignatureKeyCodec.h"
#include "core/devicelink/GlobalArchiveParameters.h"
#include "core/devicelink/IndividualArchiveParameters.h"
#include "core/devicelink/NetParameters.h"
#include "core/devicelink/RavlenHash.h"
#include "core/devicelink/TarvikDateTime.h"
#include "core/devicelink/TarvikState.h"
#include "core/base/ChanelData.h"
#include "core/base/CurrentChannelData.h"
#include "core/base/Localization.h"

using namespace tarvik;
using Regs = std::vector<std::uint16_t>;

// The encoders return arrays of different fixed sizes. Copying them to a vector allows comparison
// with a plain Regs literal, and a wrong length then fails the comparison too.
template <std::size_t N>
Regs V(const std::array<std::uint16_t, N>& a) {
  return Regs(a.begin(), a.end());
}

TEST(Records, NetGlobalAndClock) {
  // Writing drops the high byte of the first field: 0x1209 goes out as 0x0009. The other two
  // fields are sent as they are.
  EXPECT_EQ(V(EncodeNetParameters({0x1209, 300, 7})), (Regs{0x0009, 300, 7}));
  EXPECT_EQ(DecodeNetParameters(std::array<std::uint16_t, 3>{0x0109, 0x0102, 5}),
            (SNetParameters{0x0109, 0x0102, 5}));  // reading takes the whole register

  SGlobalArchiveParameters g;
  g.baud_code = 0x109;
  g.stop_bits = 1;
  g.parity = 2;
  g.device_address = 0x1234;
  g.answer_delay = 50;
  g.mode = 2;
  g.polling_period = 1500;
  g.archive_period = 60;
  g.overflow_behavior = 1;
  // Negative numbers travel in two's complement, so -5 becomes 65536 - 5 = 0xFFFB in the image.
  g.clock_correction = -5;
  g.master_spy_timeout = 30;
  g.digital_signature = true;
  g.last_valid_values = 3;
  const Regs image{0x0009, 1, 2, 0x1234, 50, 2, 1500, 60, 1, 0xFFFB, 30, 1, 3};
  EXPECT_EQ(V(EncodeGlobalArchiveParameters(g)), image);
  // The image holds only the low byte of 0x109, so the expected record must be brought to 9 before
  // it can equal the decoded one.
  g.baud_code = 9;
  std::array<std::uint16_t, 13> in{};
  std::copy(image.begin(), image.end(), in.begin());
  in[11] = 7;  // any non-zero value is "on"
  EXPECT_EQ(DecodeGlobalArchiveParameters(in), g);

  // The order is second, minute, hour, day, month, year. The hour is cut to its low byte, 0x117 to
  // 0x17, while the year needs its whole register.
  EXPECT_EQ(V(EncodeDateTime({59, 30, 0x117, 31, 12, 2026})), (Regs{59, 30, 0x17, 31, 12, 2026}));
  EXPECT_EQ(DecodeDateTime(std::array<std::uint16_t, 6>{1, 2, 3, 4, 5, 2015}), (STarvikDateTime{1, 2, 3, 4, 5, 2015}));
}

// Register 0 is the mode, and each range follows with seven registers: its enabled flag, then
// start and end. Range n begins at register 1 + 7 * n, so range 3 occupies 22 to 28. The model
// keeps times as hour, minute, second, hence {1, 2, 3} appears as 3, 2, 1.
TEST(Records, ScheduleWireOrderIsSecondMinuteHour) {
  CArchivingScheduleParameters s;
  s.continious = false;
  s.ranges[0] = {true, {1, 2, 3}, {4, 5, 6}};
  s.ranges[3] = {false, {23, 59, 0}, {0, 0, 58}};
  const auto regs = EncodeSchedule(s);
  EXPECT_EQ(regs[0], 1);
  EXPECT_EQ((Regs{regs.begin() + 1, regs.begin() + 8}), (Regs{1, 3, 2, 1, 6, 5, 4}));
  EXPECT_EQ((Regs{regs.begin() + 22, regs.end()}), (Regs{0, 0, 59, 23, 58, 0, 0}));
  EXPECT_EQ(DecodeSchedule(regs), s);

  // Decoding reduces any non-zero mode to "by schedule", so encoding again writes 1 and not the 5
  // that was read.
  auto mode5 = regs;
  mode5[0] = 5;
  const auto back = DecodeSchedule(mode5);
  EXPECT_FALSE(back.continious);  // any non-zero mode: by schedule
  EXPECT_EQ(EncodeSchedule(back)[0], 1);
  mode5[0] = 0;
  EXPECT_TRUE(DecodeSchedule(mode5).continious);
}

TEST(Records, StateTexts) {
  const CLocalization texts;
  std::array<std::uint16_t, 19> regs{};
  regs[0] = 0x05;
  regs[1] = 12;
  // Each of the 16 signature registers gets two consecutive numbers, the high byte first: 0x0001,
  // 0x0203, up to 0x1E1F. The signature text therefore counts up without a gap only if the high
  // byte is printed first.
  for (int i = 0; i < 16; ++i) regs[2 + i] = static_cast<std::uint16_t>(((2 * i) << 8) | (2 * i + 1));
  regs[18] = 0x8002;
  const STarvikState s = DecodeTarvikState(regs);
  EXPECT_EQ(s.memory_signature, "0x000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F");
  EXPECT_EQ(s.last_net_error, 12u);
  // Register 0 is a bit mask: 0x05 has bits 0 and 2 set and gives two causes joined by a comma.
  // The status flags in register 18 work alike but are joined by a semicolon.
  EXPECT_EQ(StartCauseText(texts, s.start_cause), "Прогр. сброс, Аппар. сброс");
  EXPECT_EQ(StatusFlagsText(texts, s.status_flags), "Отказ FLASH; Карта памяти отсутствует");
  EXPECT_EQ(StatusFlagsText(texts, 0), "не установлены");
  EXPECT_EQ(StatusFlagsText(texts, 0x0010), "");  // a bit is set, though none with a name
}

TEST(Records, AdjustmentResult) {
  const CLocalization texts;
  std::array<std::uint16_t, 5> regs{0x0201, 0x3F80, 0x0000, 0x4120, 0x0000};  // status 1, 1.0, 10.0
  // The status is the low byte of the first register, so 0x0201 gives 1. The floats follow with
  // their high word first: 0x3F80 and 0x0000 form 1.0.
  const auto r = DecodeAdjustmentResult(regs);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(AdjustmentResultText(texts, r), "Результат юстировки: Ошибка RMS; RMS=1.000 Value=10.000");
  // A status without a text leaves its place empty, and the two numbers are still printed.
  EXPECT_EQ(AdjustmentResultText(texts, {9, 0.5f, -2.25f}), "Результат юстировки: ; RMS=0.500 Value=-2.250");
}

TEST(Records, ChannelBlock) {
  // The block has 31 registers: 0x0240 + 31 - 1 = 0x025E. They are one of flags, 16 of name and 14
  // of further settings.
  EXPECT_EQ(ChannelBlockStart(5), 0x0240);
  EXPECT_EQ(ChannelBlockStart(5) + kChannelBlockCount - 1, 0x025E);

  SIndividualArchiveParameters p;
  p.archiving_on = p.polling_on = true;
  p.name = "Tк";  // Cyrillic goes out in the logger's code page
  p.protocol = 2;
  p.net_address = 2039;
  p.timeout = 500;
  p.data_type = 9;
  p.decimal_point = -2;
  p.archive_on_failure = true;
  p.threshold = 1.5f;
  p.read_function = 1;
  p.register_address = 0xABCD;
  p.chain = 32;
  p.address_length = 1;
  p.hash = 0x1234;
  p.command_index = 7;
  const auto regs = EncodeIndividualArchiveParameters(p);
  // Archiving and polling share the first register as its two lowest bits. Both are on, which
  // gives 3.
  EXPECT_EQ(regs[0], 0x0003);
  EXPECT_EQ(regs[1], 0x54EA);  // 'T', 'к' in Windows-1251
  EXPECT_EQ(regs[2], 0x0000);
  // The settings after the name start at register 17. The decimal point -2 is sent as 0xFFFE, and
  // the threshold 1.5 takes two registers, 0x3FC0 and 0x0000.
  EXPECT_EQ((Regs{regs.begin() + 17, regs.end()}),
            (Regs{2, 2039, 500, 9, 0xFFFE, 1, 0x3FC0, 0x0000, 1, 0xABCD, 32, 1, 0x1234, 7}));
  auto back = DecodeIndividualArchiveParameters(regs);
  // The channel number is not part of the register image, so it is copied over before whole
  // records are compared.
  back.channel = p.channel;
  EXPECT_EQ(back, p);

  // Names: 31 bytes whole, longer ones cut; an unterminated name read back is cut at 31.
  p.name = std::string(31, 'N');
  auto r31 = EncodeIndividualArchiveParameters(p);
  // Register 16 holds name bytes 31 and 32. The last 'N' (0x4E) is in the high byte, and the low
  // byte is the terminating zero, which is why 31 bytes is the limit.
  EXPECT_EQ(r31[16], 0x4E00);
  EXPECT_EQ(DecodeIndividualArchiveParameters(r31).name, std::string(31, 'N'));
  p.name = std::string(40, 'L');
  EXPECT_EQ(DecodeIndividualArchiveParameters(EncodeIndividualArchiveParameters(p)).name, std::string(31, 'L'));
  // This fills all 32 name bytes with letters, leaving no terminator for the decoder to find.
  for (int i = 1; i <= 16; ++i) r31[static_cast<std::size_t>(i)] = 0x4142;
  EXPECT_EQ(DecodeIndividualArchiveParameters(r31).name.size(), 31u);

  // A threshold of -0.0 goes as zeros.
  p.threshold = -0.0f;
  const auto zero = EncodeIndividualArchiveParameters(p);
  EXPECT_EQ(zero[23], 0);
  EXPECT_EQ(zero[24], 0);
}

// Converting from the model narrows values to what a register can hold: the address 0x10010 keeps
// its low 16 bits, 0x0010, and the index -1 becomes 0xFFFF. The channel number is passed
// separately.
TEST(Records, ChannelModelConversions) {
  CChanelData d;
  d.archiving_state = 1;
  d.in_use = 5;  // any non-zero value polls
  d.crash = 2;   // only 1 means "on"
  d.name = "Давление";
  d.net_address = 0x10010;
  d.delay = 2000;
  d.format_float_digits = -3;
  d.bound = 2.5f;
  d.hash = 0xBEEF;
  d.index = -1;
  d.hash_source = "T1";
  const auto p = ToIndividualArchiveParameters(d, 12);
  EXPECT_TRUE(p.archiving_on);
  EXPECT_TRUE(p.polling_on);
  EXPECT_FALSE(p.archive_on_failure);
  EXPECT_EQ(p.net_address, 0x0010);
  EXPECT_EQ(p.command_index, 0xFFFF);
  EXPECT_EQ(p.channel, 12);

  CChanelData back;
  // The full path from record to registers to record to model does not restore everything. Flags
  // come back as plain 0 or 1, and the index returns as 65535, not as -1.
  FromIndividualArchiveParameters(DecodeIndividualArchiveParameters(EncodeIndividualArchiveParameters(p)), back);
  EXPECT_EQ(back.name, "Давление");
  EXPECT_EQ(back.in_use, 1);
  EXPECT_EQ(back.crash, 0);
  EXPECT_EQ(back.index, 0xFFFF);
  EXPECT_EQ(back.format_float_digits, -3);
  // The cast compares the low 16 bits only, so the check does not depend on how the model's own
  // hash type treats the sign.
  EXPECT_EQ(static_cast<std::uint16_t>(back.hash), 0xBEEF);

  CurrentChannels inputs;
  inputs[1] = {2, 7, -1.0f, 250.0f};
  const auto regs = EncodeCurrentChannels(inputs);
  // Each input takes six registers, so input 1 starts at register 6: two plain values, then two
  // floats with the high word first. Here 0xBF80 begins -1.0 and 0x437A begins 250.0.
  EXPECT_EQ((Regs{regs.begin() + 6, regs.begin() + 12}), (Regs{2, 7, 0xBF80, 0, 0x437A, 0}));
  EXPECT_EQ(DecodeCurrentChannels(regs), inputs);
  CCurrentChannelData model;
  FromCurrentChannelArchiveParameters(inputs[1], model);
  EXPECT_EQ(ToCurrentChannelArchiveParameters(model), inputs[1]);
}

// Each channel takes three registers, a packed state and a 32-bit value with its high word first.
// 0x0F45 splits into the low four bits 5, the next four bits 4 and the high byte 15.
TEST(Records, OperationalValues) {
  ChannelOperationalValues values;
  const Regs regs{0x0F45, 0x1234, 0x5678, 0x0000, 0x0000, 0x0001};
  DecodeOperationalParameters(regs, 39, values);
  EXPECT_EQ(values[39], (SChannelOperationalParameters{5, 4, 15, 0x12345678}));
  EXPECT_EQ(values[40], (SChannelOperationalParameters{0, 0, 0, 1}));
  // The six registers cover channels 39 and 40 only. Entries beyond the data keep their initial
  // "not read" state.
  EXPECT_EQ(values[41].state, SChannelOperationalParameters::kNotRead);
  // The same data holds two channels, but only index 63 is left, so the second one is dropped.
  DecodeOperationalParameters(regs, 63, values);  // never past the last channel
  EXPECT_EQ(values[63].net_error, 15);
}

TEST(Records, SignatureKeyAsLittleEndianWords) {
  std::array<std::uint8_t, 16> key{};
  std::iota(key.begin(), key.end(), 1);
  // The first byte of each pair goes to the low half of its register: bytes 1 and 2 give 0x0201.
  // This is the reverse of the order used for names.
  EXPECT_EQ(V(EncodeSignatureKey(key)), (Regs{0x0201, 0x0403, 0x0605, 0x0807, 0x0A09, 0x0C0B, 0x0E0D, 0x100F}));
}

TEST(Records, RavlenHash) {
  // Reference: the bitwise definition applied to the four codes by hand.
  auto reference = [](std::array<std::uint8_t, 4> codes) {
    std::uint16_t h = 0;
    for (auto c : codes)
      for (int b = 6; b >= 0; --b) {
        const bool diff = (((c >> b) & 1) != 0) != ((h & 0x8000) != 0);
        h = static_cast<std::uint16_t>(h << 1);
        if (diff) h ^= 0x8F57;
      }
    return h;
  };
  using Codes = std::array<std::uint8_t, 4>;
  // Codes are even and leave room for a dot: a digit is twice its value, letters run from 20 for A
  // to 70 for Z, and 78 fills unused places. A dot takes no place of its own but adds 1 to the
  // character before it, so "T1.2" is 20 + 2 * 19 = 58, then 2 + 1 = 3, then 4.
  EXPECT_EQ(RavlenNameCodes("A"), (Codes{20, 78, 78, 78}));
  EXPECT_EQ(RavlenNameCodes("T1.2"), (Codes{58, 3, 4, 78}));
  EXPECT_EQ(RavlenNameCodes("9z-_"), (Codes{18, 70, 72, 74}));
  EXPECT_EQ(RavlenNameCodes("a/ "), (Codes{20, 76, 78, 78}));
  EXPECT_EQ(RavlenHash("A"), reference({20, 78, 78, 78}));
  EXPECT_EQ(RavlenHash("A"), RavlenHash("a"));
  EXPECT_NE(RavlenHash("A.B"), RavlenHash("AB"));
  // Trailing spaces have the same code as unused places, so they do not change the hash.
  EXPECT_EQ(RavlenHash("AB  "), RavlenHash("AB"));
  EXPECT_NE(RavlenHash("AB"), 0);
  // A name is invalid when it is empty, has a dot with no character before it, takes more than
  // four places, has a leading or inner space, or has a character without a code. The hash 0
  // reports this.
  for (const char* invalid : {"", "..A", ".A", "A..", "ABCD ", "ABCDE", "A B", " A", " ", "A+", "Ж"}) {
    EXPECT_EQ(RavlenHash(invalid), 0) << invalid;
    EXPECT_FALSE(RavlenNameCodes(invalid)) << invalid;
  }
  EXPECT_EQ(HashText(0x0A0B), "0x0A0B");
}

// The hash cell: a hexadecimal hash is stored as its value, a malformed one
// as 0, and everything else is hashed as a parameter name.
TEST(Records, HashCellText) {
  struct SCase {
    const char* text;
    std::uint16_t hash;
  };
  // Text with "x" or "X" as its second character and something after it is read as hexadecimal,
  // whatever the first character is. It then needs exactly four upper-case digits. "0x1" and
  // "0x12" are short enough to be names, yet they give 0 and are not hashed.
  const SCase hexadecimal[] = {
      {"0xABCD", 0xABCD},
      {"0x1A2B", 0x1A2B},
      {"0x0000", 0x0000},
      {"0xFFFF", 0xFFFF},
      {"0XABCD", 0xABCD},  // the second character is "X"
      {"ZX0010", 0x0010},
      {"0xabcd", 0},  // lower-case digits are not accepted
      {"0x1A2b", 0},
      {"0xABC", 0},  // too few digits
      {"0x12", 0},
      {"0x1", 0},
      {"0xABCDE", 0},  // too many
      {"0x12345678", 0},
      {"0xG123", 0},
      {"0x 123", 0},
      {"0X12", 0},
  };
  for (const SCase& c : hexadecimal) EXPECT_EQ(HashFromText(c.text), c.hash) << c.text;

  // Names, with what they hash to when valid (invalid ones give 0).
  const char* names[] = {"0x", "0X", "AX", "x", "T1.2", "A", "0", "", "ABCDE", "Ж", "a b"};
  for (const char* name : names) EXPECT_EQ(HashFromText(name), RavlenHash(name)) << name;
  for (const char* valid : {"0x", "AX", "T1.2"}) EXPECT_NE(HashFromText(valid), 0) << valid;
  EXPECT_EQ(HashFromText("0x"), HashFromText("0X"));  // names do not tell the case apart
  for (const char* invalid : {"", "ABCDE", "Ж"}) EXPECT_EQ(HashFromText(invalid), 0) << invalid;
}

TEST(Records, CodePage) {
  EXPECT_EQ(ToDeviceText("Канал 1"), "\xCA\xE0\xED\xE0\xEB 1");
  EXPECT_EQ(FromDeviceText("\xCA\xE0\xED\xE0\xEB 1"), "Канал 1");
  // The euro sign exists in Windows-1251 as 0x88. The arrow and the emoji do not, and each becomes
  // a single question mark however many bytes it takes in UTF-8. The literals are split so that
  // the following letter is not read as part of the hexadecimal escape.
  EXPECT_EQ(ToDeviceText("a€b→c😀"),
            "a\x88"
            "b?c?");
  // A byte that is not valid UTF-8 is replaced by one question mark, and the text after it is
  // kept.
  EXPECT_EQ(ToDeviceText(std::string("x\xff"
                                     "y")),
            "x?y");
  EXPECT_EQ(FromDeviceText("a\x98"
                           "b"),
            "a?b");  // a byte that is no character
}

#include "core/devicelink/ResultTexts.h"

// The operation text comes first and the modem text follows after a comma; with code 0 the modem
// text stands alone. Modem states 5 and 7 add nothing in the cases here.
TEST(Records, ResultTexts) {
  const CLocalization texts;
  const struct {
    int code, modem;
    const char* text;
  } cases[] = {
      {0, 0, ""},
      {0, 5, ""},
      {4, 0, "Неопознаная ошибка"},
      {5, 0, "Неопознаная ошибка"},
      {8, 0, "Устройство занято"},
      {22, 0, "Ошибка чтения статуса карты памяти"},
      {35, 0, "Порт не открыт"},
      {40, 1, "Истек таймаут операции устройства, таймаут модема"},
      {0, 4, "неверные данные в ответе модема"},
      {41, 7, "Операция отменена"},
      {36, 3, "Ошибка контрольной суммы, ошибка записи в порт для модема"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResultText(texts, static_cast<ModbusError>(c.code), static_cast<ModemStatus>(c.modem)), c.text)
        << c.code << "/" << c.modem;
  }
}

#include "core/devicelink/CardStatus.h"
#include "core/devicelink/FileInfo.h"
#include "core/devicelink/FileServiceCodec.h"

TEST(FileService, RequestsAndExceptionMapping) {
  using B = std::vector<std::uint8_t>;
  // Paths are sent with a closing zero byte, and numbers with their high byte first.
  EXPECT_EQ(DirectoryInfoRequest("\\A\\*.*"), (B{'\\', 'A', '\\', '*', '.', '*', 0}));
  EXPECT_EQ(DirectoryItemInfoRequest(0x0102), (B{1, 2}));
  EXPECT_EQ(ReadFirstRequest(0x01020304, "\\f"), (B{1, 2, 3, 4, '\\', 'f', 0}));
  EXPECT_EQ(ReadNextRequest(246), (B{0, 0, 0, 246}));
  // The length is given explicitly so that the string contains a zero byte and an 'x' after it.
  // The request must end at that first zero.
  EXPECT_EQ(DeleteRequest(std::string("\\d\\\0x", 5)), (B{'\\', 'd', '\\', 0}));

  // Exception codes 4, 5 and 6 get a meaning that depends on the sub-function, so 4 becomes 16 for
  // a directory and 22 for the card status. Where a row repeats the code, it passes unchanged, as
  // 8 does throughout.
  const struct {
    EFileService sub;
    int code4, code5, code6;
  } table[] = {
      {EFileService::kDirectoryInfo, 16, 5, 17}, {EFileService::kDirectoryItemInfo, 16, 5, 18},
      {EFileService::kReadFirst, 19, 20, 6},     {EFileService::kReadNext, 19, 20, 6},
      {EFileService::kDelete, 21, 5, 6},         {EFileService::kCardStatus, 22, 5, 6},
  };
  for (const auto& row : table) {
    EXPECT_EQ(MapFileServiceException(row.sub, 4), row.code4);
    EXPECT_EQ(MapFileServiceException(row.sub, 5), row.code5);
    EXPECT_EQ(MapFileServiceException(row.sub, 6), row.code6);
    EXPECT_EQ(MapFileServiceException(row.sub, 8), 8);
  }
}

TEST(FileService, AnswerChecks) {
  // The third argument is a length that must equal the data size plus 6: 15 bytes go with 21, and
  // 20 is refused.
  const std::vector<std::uint8_t> entry(15, 0);
  EXPECT_TRUE(CheckFileServiceAnswer(EFileService::kDirectoryInfo, entry, 21));
  EXPECT_FALSE(CheckFileServiceAnswer(EFileService::kDirectoryItemInfo, entry, 20));
  const std::vector<std::uint8_t> chunk{0, 0, 1, 0, 'x'};
  // A read answer begins with a four-byte number that must repeat the requested one. The bytes 0,
  // 0, 1, 0 are 256, so the same answer fails for 246.
  EXPECT_TRUE(CheckFileServiceAnswer(EFileService::kReadNext, chunk, 11, 256));
  EXPECT_FALSE(CheckFileServiceAnswer(EFileService::kReadNext, chunk, 11, 246));
  // The length 8 is consistent with two bytes of data, but these are too few to hold the four-byte
  // number.
  EXPECT_FALSE(CheckFileServiceAnswer(EFileService::kReadFirst, std::vector<std::uint8_t>{0, 0}, 8, 0));
  // A delete answer is exactly one byte, and that byte must be zero.
  EXPECT_TRUE(CheckFileServiceAnswer(EFileService::kDelete, std::vector<std::uint8_t>{0}, 7));
  EXPECT_FALSE(CheckFileServiceAnswer(EFileService::kDelete, std::vector<std::uint8_t>{1}, 7));
  EXPECT_FALSE(CheckFileServiceAnswer(EFileService::kDelete, std::vector<std::uint8_t>{0, 0}, 8));
  EXPECT_TRUE(CheckFileServiceAnswer(EFileService::kCardStatus, std::vector<std::uint8_t>(17), 23));
  // The length agrees with the data here too. The answer fails because a card status needs all 17
  // bytes.
  EXPECT_FALSE(CheckFileServiceAnswer(EFileService::kCardStatus, std::vector<std::uint8_t>(16), 22));
}

TEST(FileService, EntriesAndCardStatus) {
  // A file: size big-endian, time stamp, name in the logger's code page.
  std::vector<std::uint8_t> file{0xAA, 0xBB, 0x20, 0,    1,   0,   2,   5,   6, 7,  8,
                                 9,    26,   0xC0, 0xE1, '.', 'c', 's', 'v', 0, 'x'};
  // The third byte holds the attributes, and 0x20 has no directory bit. The first two bytes are
  // therefore ignored and the directory value is 0. The size bytes 0, 1, 0, 2 make 0x00010002 =
  // 65538, and the 'x' after the zero is not part of the name.
  SFileInfo info = DecodeFileInfo(file);
  EXPECT_FALSE(info.IsDirectory());
  EXPECT_EQ(info.size, 65538u);
  EXPECT_EQ(info.directory_value, 0);
  EXPECT_EQ(info.name, "Аб.csv");
  // The year is kept as the single byte that was sent, without a century.
  EXPECT_EQ((std::array<int, 6>{info.second, info.minute, info.hour, info.day, info.month, info.year}),
            (std::array<int, 6>{5, 6, 7, 8, 9, 26}));
  // A folder keeps its directory value and has no size; a name without a
  // terminator runs to the end of the data.
  std::vector<std::uint8_t> folder{0x01, 0x02, 0x10, 9, 9, 9, 9, 0, 0, 0, 1, 1, 20, 'D', 'I', 'R'};
  // Attribute 0x10 marks a folder, so the first two bytes are used and the four size bytes, all 9
  // here, are ignored.
  info = DecodeFileInfo(folder);
  EXPECT_TRUE(info.IsDirectory());
  EXPECT_EQ(info.directory_value, 0x0102);
  EXPECT_EQ(info.size, 0u);
  EXPECT_EQ(info.name, "DIR");

  // The first byte packs the flag in its top bit and the state below it: 0x85 is the flag and 5.
  // Two 8-byte numbers follow, low byte first, unlike the file size above: 0x40 in the fourth
  // place and 0x01 in the fifth give 0x0140000000.
  std::array<std::uint8_t, 17> status{0x85, 0x00, 0x00, 0x00, 0x40, 0x01, 0, 0, 0, 0x00, 0x10, 0, 0, 0, 0, 0, 0};
  const SCardStatus s = DecodeCardStatus(status);
  EXPECT_EQ(s.state, 5);
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.capacity, 0x0140000000ull);
  EXPECT_EQ(s.free_space, 0x1000ull);
}

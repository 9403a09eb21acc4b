/*
 * Tests the signature check from its parts up to whole files. The filter that leaves signature
 * fields out of the signed message is held against a plain byte-by-byte version, and the tag
 * against the openssl command line tool, which must be installed. Check() turns paths into file
 * entries, runs the operation and returns its results, and StatusOf() reduces that to the status
 * of one file. Signed input comes from the archive generator with the shared kKey, or is put
 * together by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "ArchiveGenerator.h"
#include "ArchiveTestLines.h"
#include "TempDir.h"
#include "core/archive/CheckDigitalSignOperation.h"
#include "core/archive/SignatureTag.h"
#include "core/archive/SignedMessageFilter.h"
#include "core/base/Localization.h"

namespace tarvik {
namespace {

using testing::MakeLine;

// The optional is dereferenced without a test, before the tests run, so the text must be one that
// yields a key. Its 32 characters are read as hexadecimal digits.
const TSignatureKey kKey = *KeyBytesFromText("0F1E2D3C4B5A69788796A5B4C3D2E1F0");

// The signed message by the definition, byte by byte: every 37-byte span
// starting with ";#" is left out.
std::string ReferenceMessage(const std::string& file) {
  std::string message;
  for (std::size_t i = 0; i < file.size();) {
    if (file[i] == ';' && i + 1 < file.size() && file[i + 1] == '#') {
      // The 37 bytes are ";#", 32 digits, "#" and CRLF. Nothing inside the span is examined, not
      // even another ";#". Near the end of the file i may pass the size, which simply ends the
      // loop.
      i += 37;
    } else {
      message += file[i++];
    }
  }
  return message;
}

TEST(SignedMessageFilter, MatchesTheDefinitionForAnySplitIntoPieces) {
  // The fixed seed gives the same files and pieces in each run, so a failure can be repeated.
  std::mt19937 rng(3);
  // With just five characters ";#" turns up often, about once in 25 pairs. The array has no
  // terminating NUL, so sizeof is exactly the number of characters.
  const char alphabet[] = {';', '#', 'a', '\r', '\n'};
  for (int iteration = 0; iteration < 3000; ++iteration) {
    std::string file(rng() % 200, 'x');
    for (char& c : file) c = alphabet[rng() % sizeof alphabet];
    std::string filtered;
    CSignedMessageFilter filter([&](const char* d, std::size_t n) { filtered.append(d, n); });
    for (std::size_t pos = 0; pos < file.size();) {
      // Pieces of 1 to 50 bytes can part ";" from "#", cut a 37-byte span in several places or
      // hold a whole one.
      const std::size_t piece = std::min<std::size_t>(1 + rng() % 50, file.size() - pos);
      filter.Feed(file.data() + pos, piece);
      pos += piece;
    }
    // A ";" at the end of a piece cannot be judged before the next byte is known, so the output is
    // compared only after the filter has been told that no more follows.
    filter.Finish();
    ASSERT_EQ(filtered, ReferenceMessage(file)) << ::testing::PrintToString(file);
  }
}

struct CheckRun {
  std::vector<SSignCheckResult> results;
  int returned = -1;
};

CheckRun Check(const std::vector<std::filesystem::path>& paths, std::optional<TSignatureKey> key = kKey) {
  std::vector<CFileFolderInfo> infos;
  for (const auto& p : paths) {
    CFileFolderInfo info;
    info.path = p.native();
    info.findData.name = p.filename().native();
    infos.push_back(info);
  }
  std::vector<const CFileFolderInfo*> list;
  // The pointers are taken in a second loop, once infos is complete, because a growing vector
  // moves its elements.
  for (const auto& i : infos) list.push_back(&i);
  CCheckDigitalSignOperation operation(list, key);
  CheckRun run;
  run.returned = operation.Run(nullptr);
  // Copied out because the operation ends with this function. Without a result, as after a cancel,
  // the list stays empty.
  if (operation.GetResult()) run.results = *operation.GetResult();
  return run;
}

std::int32_t StatusOf(const std::filesystem::path& path, std::optional<TSignatureKey> key = kKey) {
  const CheckRun run = Check({path}, key);
  // EXPECT is used because the ASSERT macros return without a value and do not compile in a
  // function that returns one. The size is therefore tested again before the first result is read.
  EXPECT_EQ(run.returned, 1);
  return run.results.size() == 1 ? run.results[0].status : -1;
}

// A small signed file by the generator: three lines, each signed.
std::string SignedFile(std::uint32_t lines = 3, bool numericOnly = false) {
  TempDir dir;
  testing::SArchiveGeneratorOptions options;
  options.key = kKey;
  options.numericOnly = numericOnly;
  testing::CArchiveGenerator generator(options);
  generator.WriteFile(dir / "f.csv", lines);
  return TempDir::Read(dir / "f.csv");
}

TEST(CheckDigitalSign, TagMadeByTheOpensslCommandLineMatches) {
  TempDir dir;
  // The last line has no CRLF here, since its signature field follows directly and the line end
  // belongs to that field.
  const std::string message = MakeLine("10:00:00", {"1,5", "-2"}) + "\r\n" + MakeLine("10:00:01", {"3"});
  dir.Write("message", message);
  const std::string keyHex = KeyTextFromBytes(kKey);
  // The tag is the first 16 bytes of the message's SHA-256 digest, encrypted as one AES-128 block.
  // Without -nopad openssl would add a padding block and the tag would be 32 bytes long.
  const std::string command = "cd '" + dir.path().native() +
                              "' && openssl dgst -sha256 -binary message > digest && head -c 16 digest > half && "
                              "openssl enc -aes-128-ecb -nopad -K " +
                              keyHex + " -in half -out tag";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string tag = TempDir::Read(dir / "tag");
  // Keeps the copy below within the 16 bytes of the array.
  ASSERT_EQ(tag.size(), 16u);
  TSignatureKey tagBytes;
  std::copy(tag.begin(), tag.end(), tagBytes.begin());
  EXPECT_EQ(ComputeSignatureTag(kKey, message), std::optional<TSignatureTag>(tagBytes));

  const auto path = dir.Write("2026_03_01.csv", message + ";#" + KeyTextFromBytes(tagBytes) + "#\r\n");
  const CheckRun run = Check({path});
  ASSERT_EQ(run.results.size(), 1u);
  EXPECT_EQ(run.results[0].status, SSignCheckResult::kMatched);
  EXPECT_EQ(CCheckDigitalSignOperation::StatusText(CLocalization(), run.results[0].status), "Цифровая подпись совпадает");
}

TEST(CheckDigitalSign, StatusesOfChangedAndMalformedFiles) {
  TempDir dir;
  const std::string good = SignedFile();
  ASSERT_GT(good.size(), 300u);
  const std::size_t firstSignature = good.find(";#");
  ASSERT_NE(firstSignature, std::string::npos);

  std::string changedDigit = good;
  // The digit must lie outside the signatures, because a change within an earlier signature is not
  // part of the signed message. Swapping 1 for 2 and any other digit for 1 always changes the
  // content and keeps its length.
  const std::size_t digit = changedDigit.find_first_of("123456789", 9);
  changedDigit[digit] = changedDigit[digit] == '1' ? '2' : '1';
  std::string withoutEarlierSignature = good;
  // Takes out the whole 37-byte field with its line end, just what the filter leaves out, so the
  // last signature still matches.
  withoutEarlierSignature.erase(firstSignature, 37);
  std::string lowerCase = good;
  // Counted from the end of the file, the last field starts at 37, its digits run from 35 to 4,
  // and "#" and CRLF take the last three bytes.
  for (std::size_t i = good.size() - 35; i < good.size() - 3; ++i)
    lowerCase[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerCase[i])));

  // The check needs a well-formed field at the very end with at least one byte before it. At 37
  // bytes the field stands alone and counts as no signature; at 38 there is a message of one byte,
  // whose tag then does not match.
  struct Case {
    const char* name;
    std::string content;
    std::int32_t status;
  } cases[] = {
      {"good", good, SSignCheckResult::kMatched},
      {"changed digit", changedDigit, SSignCheckResult::kNotMatched},
      {"earlier signature removed", withoutEarlierSignature, SSignCheckResult::kMatched},
      {"LF only at the end", good.substr(0, good.size() - 2) + "\n", SSignCheckResult::kNoSignature},
      {"37 bytes", good.substr(good.size() - 37), SSignCheckResult::kNoSignature},
      {"38 bytes", good.substr(good.size() - 38), SSignCheckResult::kNotMatched},
      {"lower-case digits", lowerCase, SSignCheckResult::kNoSignature},
      {"no signature", MakeLine("00:00:00", {"1"}) + "\r\n", SSignCheckResult::kNoSignature},
      {"empty", "", SSignCheckResult::kNoSignature},
      {"truncated", good.substr(0, good.size() - 10), SSignCheckResult::kNoSignature},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusOf(dir.Write(c.name, c.content)), c.status) << c.name;

  const auto goodPath = dir.Write("good.csv", good);
  // A missing key is an error of the operation, while a wrong key is an ordinary mismatch. A
  // missing file and a folder in place of a file both give the file error.
  EXPECT_EQ(StatusOf(goodPath, std::nullopt), SSignCheckResult::kOperationError);
  EXPECT_EQ(StatusOf(goodPath, KeyBytesFromText("other key")), SSignCheckResult::kNotMatched);
  EXPECT_EQ(StatusOf(dir / "missing.csv"), SSignCheckResult::kFileError);
  EXPECT_EQ(StatusOf(dir.path()), SSignCheckResult::kFileError);
}

TEST(CheckDigitalSign, OneResultPerFileInListOrderAcrossLargeFiles) {
  TempDir dir;
  // Large enough to cross many read blocks and several cancel tests.
  const auto big = dir.Write("big.csv", SignedFile(6000, true));
  const auto small = dir.Write("small.csv", SignedFile(2));
  // The missing file stands in the middle, so the check has to go on after an error and keep the
  // results in list order.
  const CheckRun run = Check({big, dir / "missing.csv", small});
  EXPECT_EQ(run.returned, 1);
  EXPECT_EQ(run.results, (std::vector<SSignCheckResult>{{SSignCheckResult::kMatched, big.native()},
                                                        {SSignCheckResult::kFileError, (dir / "missing.csv").native()},
                                                        {SSignCheckResult::kMatched, small.native()}}));
}

TEST(CheckDigitalSign, CancelledRunHasNoResult) {
  TempDir dir;
  CFileFolderInfo info;
  info.path = dir.Write("a.csv", SignedFile()).native();
  CCheckDigitalSignOperation operation({&info}, kKey);
  CCancelEvent event;
  // Set before the run starts, so the cancel cannot come too late for such a small file.
  event.Set();
  EXPECT_EQ(operation.Run(&event), 0);
  EXPECT_EQ(operation.GetResult(), nullptr);
}

}  // namespace
}  // namespace tarvik

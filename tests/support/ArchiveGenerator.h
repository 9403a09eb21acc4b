#pragma once

// Realistic archive files for tests and benchmarks: days of lines as the
// logger writes them (Windows-1251 bytes, CR LF), every value form of the
// line grammar, optionally signed line by line with a key. The signing here
// is written against OpenSSL directly, not through the program's own
// signature code, so that the check has something independent to match.

#include <openssl/evp.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tarvik::testing {

struct SArchiveGeneratorOptions {
  std::uint64_t seed = 1;
  int secondsPerLine = 1;        // the logger's archiving interval
  std::uint32_t linesPerFile = 0;  // 0: a whole day at the interval
  bool sign = true;
  std::array<std::uint8_t, 16> key{};
  // Only numbers, with a decimal point (no comma, no other value forms, no
  // empty fields): files that a general tool can read as numbers too.
  bool numericOnly = false;
};

class CArchiveGenerator {
 public:
  explicit CArchiveGenerator(const SArchiveGeneratorOptions& options) : m_options(options), m_rng(options.seed) {
    std::uniform_real_distribution<double> base(-500.0, 5000.0);
    for (auto& c : m_channels) {
      c.value = base(m_rng);
      c.step = std::abs(c.value) * 0.002 + 0.01;
      c.decimals = static_cast<int>(m_rng() % 4);
      c.kind = static_cast<int>(m_rng() % 10);  // some channels fail often
    }
  }

  // One line without signature and line end, at second `secondOfDay`.
  std::string Line(std::uint32_t secondOfDay) {
    std::string line;
    line.reserve(700);
    char time[16];
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", (secondOfDay / 3600) % 24, (secondOfDay / 60) % 60,
                  secondOfDay % 60);
    line += time;
    for (auto& c : m_channels) {
      line += ';';
      AppendValue(line, c);
    }
    return line;
  }

  // Writes one file of lines; the signature of each line covers the file's
  // lines so far (the signature fields and their line ends left out).
  bool WriteFile(const std::filesystem::path& path, std::uint32_t lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    std::string buffer;
    for (std::uint32_t i = 0; i < lines; ++i) {
      const std::uint32_t second = static_cast<std::uint32_t>(
          (static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(m_options.secondsPerLine)) % 86400);
      const std::string line = Line(second);
      buffer += line;
      if (m_options.sign) {
        EVP_DigestUpdate(ctx, line.data(), line.size());
        buffer += ";#";
        buffer += TagText(ctx, copy);
        buffer += '#';
      }
      buffer += "\r\n";
      if (buffer.size() > (1u << 20)) {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
      }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    EVP_MD_CTX_free(copy);
    EVP_MD_CTX_free(ctx);
    return static_cast<bool>(out);
  }

  // Writes `days` daily files named "YYYY_MM_DD.csv" from the given date on
  // (days of the month run 1 to 28 to keep dates simple) and returns them.
  std::vector<std::filesystem::path> WriteDays(const std::filesystem::path& folder, int days, int year = 2026,
                                               int month = 3) {
    std::vector<std::filesystem::path> files;
    const std::uint32_t lines =
        m_options.linesPerFile ? m_options.linesPerFile : static_cast<std::uint32_t>(86400 / m_options.secondsPerLine);
    for (int d = 0; d < days; ++d) {
      char name[32];
      std::snprintf(name, sizeof name, "%04d_%02d_%02d.csv", year + d / (12 * 28), (month - 1 + d / 28) % 12 + 1,
                    d % 28 + 1);
      files.push_back(folder / name);
      if (!WriteFile(files.back(), lines)) return {};
    }
    return files;
  }

  // The tag of a message, by the same OpenSSL calls the signer uses.
  static std::string TagOfMessage(const std::string& message, const std::array<std::uint8_t, 16>& key) {
    SArchiveGeneratorOptions options;
    options.key = key;
    CArchiveGenerator generator(options);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    EVP_DigestUpdate(ctx, message.data(), message.size());
    std::string tag = generator.TagText(ctx, copy);
    EVP_MD_CTX_free(copy);
    EVP_MD_CTX_free(ctx);
    return tag;
  }

 private:
  struct SChannel {
    double value = 0;
    double step = 1;
    int decimals = 2;
    int kind = 0;
  };

  void AppendValue(std::string& line, SChannel& c) {
    std::uniform_real_distribution<double> walk(-1.0, 1.0);
    c.value += walk(m_rng) * c.step;
    if (!m_options.numericOnly) {
      const std::uint32_t roll = static_cast<std::uint32_t>(m_rng() % 1000);
      const std::uint32_t failures = c.kind == 0 ? 200 : 8;  // per thousand
      if (roll < failures) {
        switch (roll % 8) {
          case 0:
            line += "\xCD\xE5\xF2";  // "Нет"
            return;
          case 1:
            line += "\xD2.\xE0\xF3\xF2";  // "Т.аут"
            return;
          case 2: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            line += "E 0x";
            line += kHex[(roll >> 4) & 15];
            line += kHex[roll & 15];
            return;
          }
          case 3:
            line.append(1 + roll % 3, '\0');
            return;
          case 4:
            line += "nan";
            return;
          case 5:
            return;  // empty field
          case 6:
            line += '+';  // a plus sign: a number the reader leaves undefined
            break;
          default:
            break;
        }
      }
    }
    char text[64];
    const auto res = std::to_chars(text, text + sizeof text, c.value, std::chars_format::fixed, c.decimals);
    std::string number(text, res.ptr);
    if (!m_options.numericOnly && c.decimals > 0 && (c.kind & 1)) {
      const auto dot = number.find('.');
      if (dot != std::string::npos) number[dot] = ',';  // the logger's usual decimal comma
    }
    if (!line.empty() && line.back() == '+' && number[0] == '-') number.erase(0, 1);
    line += number;
  }

  std::string TagText(EVP_MD_CTX* ctx, EVP_MD_CTX* copy) {
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_MD_CTX_copy_ex(copy, ctx);
    EVP_DigestFinal_ex(copy, digest, &length);
    unsigned char tag[32];
    int outLength = 0;
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(cipher, EVP_aes_128_ecb(), nullptr, m_options.key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(cipher, 0);
    EVP_EncryptUpdate(cipher, tag, &outLength, digest, 16);
    EVP_CIPHER_CTX_free(cipher);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i) {
      text += kHex[tag[i] >> 4];
      text += kHex[tag[i] & 15];
    }
    return text;
  }

  SArchiveGeneratorOptions m_options;
  std::mt19937_64 m_rng;
  std::array<SChannel, 64> m_channels;
};

}  // namespace tarvik::testing

// Writes a demo memory card for the simulated logger: a few days of signed
// archive files in year and month folders, one of them larger than 1 MB.
//   tarvik-demo-card DIR
#include <cstdio>
#include <filesystem>

#include "ArchiveGenerator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvik-demo-card DIR\n");
    return 2;
  }
  const std::filesystem::path card = argv[1];
  struct SDay {
    const char* folder;
    int month;
    int secondsPerLine;
    int days;
  } const days[] = {
      {"2026/02", 2, 120, 2},  // two quiet days
      {"2026/03", 3, 60, 2},
      {"2026/04", 4, 30, 1},  // a busy day: about 1.7 MB
  };
  std::uint64_t seed = 11;
  for (const SDay& d : days) {
    tarvik::testing::SArchiveGeneratorOptions options;
    options.seed = seed++;
    options.secondsPerLine = d.secondsPerLine;
    std::filesystem::create_directories(card / d.folder);
    tarvik::testing::CArchiveGenerator generator(options);
    if (generator.WriteDays(card / d.folder, d.days, 2026, d.month).empty()) {
      std::fprintf(stderr, "tarvik-demo-card: cannot write %s\n", (card / d.folder).c_str());
      return 1;
    }
  }
  std::printf("%s\n", card.c_str());
  return 0;
}

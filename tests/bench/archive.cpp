// Whole-process subjects of the archive benchmarks (tests/bench/archive.sh
// times them against reference tools in the same run):
//   bench_archive generate DIR DAYS SECONDS_PER_LINE [numeric]   a signed archive set
//   bench_archive check DIR        signature check of every *.csv in DIR
//   bench_archive extremes DIR     three extremes of all 64 channels
//   bench_archive range DIR        select by range of all 64 channels (alarm
//                                  bounds that few lines reach)
//   bench_archive merge DIR TARGET merge of every *.csv in DIR
// Each subject prints a short summary and its peak memory ("peak_kb N").

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArchiveGenerator.h"
#include "core/archive/Calc3ExtremusOperation.h"
#include "core/archive/CheckDigitalSignOperation.h"
#include "core/archive/MergeFilesOperation.h"
#include "core/archive/SelectByRangeOperation.h"
#include "core/archive/SignatureKey.h"

using namespace tarvik;

namespace {

const char* const kKeyText = "5F3A0C9E81D24B7766A1E0C3B9F21D48";

long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct SFiles {
  std::vector<CFileFolderInfo> infos;
  std::vector<const CFileFolderInfo*> list;
};

SFiles ArchiveFiles(const std::filesystem::path& folder) {
  SFiles files;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".csv") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const auto& p : paths)
    if (auto info = CFileFolderInfo::FromLocalPath(p)) files.infos.push_back(*info);
  for (const auto& i : files.infos) files.list.push_back(&i);
  return files;
}

std::vector<int> AllChannels() {
  std::vector<int> channels(kArchiveChannelCount);
  for (int i = 0; i < kArchiveChannelCount; ++i) channels[static_cast<std::size_t>(i)] = i;
  return channels;
}

int Usage() {
  std::fprintf(stderr, "usage: bench_archive generate|check|extremes|range|merge ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::filesystem::path folder = argv[2];

  if (command == "generate" && argc >= 5) {
    testing::SArchiveGeneratorOptions options;
    options.key = *KeyBytesFromText(kKeyText);
    options.secondsPerLine = std::max(1, std::atoi(argv[4]));
    options.numericOnly = argc >= 6 && std::strcmp(argv[5], "numeric") == 0;
    std::filesystem::create_directories(folder);
    testing::CArchiveGenerator generator(options);
    const auto files = generator.WriteDays(folder, std::atoi(argv[3]));
    std::printf("files %zu\n", files.size());
    return files.empty() ? 1 : 0;
  }
  const SFiles files = ArchiveFiles(folder);
  if (command == "check") {
    CCheckDigitalSignOperation operation(files.list, KeyBytesFromText(kKeyText));
    if (operation.Run(nullptr) != 1) return 1;
    int matched = 0;
    for (const auto& r : *operation.GetResult()) matched += r.status == SSignCheckResult::kMatched;
    std::printf("matched %d of %zu\npeak_kb %ld\n", matched, files.list.size(), PeakKilobytes());
    return matched == static_cast<int>(files.list.size()) ? 0 : 1;
  }
  if (command == "extremes") {
    CCalc3ExtremusOperation operation(files.list, AllChannels());
    if (operation.Run(nullptr) != 1 || !operation.GetResult()) return 1;
    const auto& first = (*operation.GetResult())[0].pairs[0];
    std::printf("lines %llu channel1 max %g min %g\npeak_kb %ld\n",
                static_cast<unsigned long long>(operation.LinesDone()), first.maximum.value, first.minimum.value,
                PeakKilobytes());
    return 0;
  }
  if (command == "range") {
    // Warning and failure thresholds above the channels' usual values (the
    // generated channels start below 5000 and wander): a small share of the
    // lines of a long archive reaches them, as alarms do.
    CSelectByRangeOperation operation(files.list, AllChannels(), SRangeBounds{8870, 8840, 100000, 8870});
    if (operation.Run(nullptr) != 1 || !operation.GetResult()) return 1;
    std::size_t warnings = 0, failures = 0;
    for (const auto& channel : *operation.GetResult())
      for (const auto& hit : channel.hits) {
        warnings += hit.status == SRangeHit::kWarning;
        failures += hit.status == SRangeHit::kFailure;
      }
    std::printf("lines %llu shown %zu warnings %zu failures %zu\npeak_kb %ld\n",
                static_cast<unsigned long long>(operation.LinesDone()), (*operation.GetResult())[0].hits.size(),
                warnings, failures, PeakKilobytes());
    return 0;
  }
  if (command == "merge" && argc >= 4) {
    CMergeFilesOperation operation(files.list, argv[3]);
    if (operation.Run(nullptr) != 1) return 1;
    std::printf("lines %llu\npeak_kb %ld\n", static_cast<unsigned long long>(operation.LinesDone()), PeakKilobytes());
    return 0;
  }
  return Usage();
}

#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SimCardFaults.h"

namespace tarvik {

// The faults the logger shows on demand. Each switch counts the requests
// addressed to us (-1: all of them) or names a request by its number counted
// from the start. The serving thread asks what becomes of each request
// (Decide) and of each answer (Spoil); tests flip the switches from any
// thread.
class CSimFaults {
 public:
  static constexpr std::uint8_t kNoiseByte = 0xFF;

  // What becomes of one request.
  struct SFate {
    // The line goes away (and comes back that much later when not 0).
    bool dropLine = false;
    std::chrono::milliseconds comeBackAfter{0};
    bool silent = false;
    std::uint8_t exception = 0;  // 0: none
    // The answer waits in the queue that long after the request came.
    bool late = false;
    std::chrono::milliseconds lateDelay{0};
    // Refused at once with 8 (busy): an earlier answer is still waiting.
    bool busy = false;
    // Answered with exactly these bytes.
    bool haveRaw = false;
    std::vector<std::uint8_t> raw;
  };

  // The fate of the `request`-th request; `silent` when it goes unanswered
  // anyway (the modem dropped the call), `answersWaiting` while answers wait
  // in the queue.
  SFate Decide(int request, bool silent, bool answersWaiting);
  // Spoils an answer as the switches say (CRC, noise before and after it;
  // the CRC of a made-up `raw` answer is left alone). Returns how long the
  // answer waits before its first byte.
  std::chrono::milliseconds Spoil(std::vector<std::uint8_t>& answer, bool raw);
  SSimCardFaults CardFaults() const;

  void AnswerNothing(int requests);
  void SetAnswerDelay(std::chrono::milliseconds delay);
  void AnswerLate(std::chrono::milliseconds delay, int requests, int fromRequest);
  void AnswerLateAt(int request, std::chrono::milliseconds delay);
  void AnswerExceptionAt(int request, std::uint8_t code);
  void BusyWhileLate(bool on);
  void SuffixNoise(int bytes, int answers);
  void CorruptCrc(int answers);
  void PrefixNoise(int bytes, int answers);
  void AnswerException(std::uint8_t code, int requests);
  void AnswerRaw(std::vector<std::uint8_t> bytes);
  void DropLineOnNextRequest(std::chrono::milliseconds comeBackAfter);
  void DropLineOnRequest(int request, std::chrono::milliseconds comeBackAfter);
  void RepeatLastEntry(bool on);
  void ReadBeyondSize(std::uint32_t bytes);
  void CutFile(const std::string& name, std::uint32_t bytes);
  void UnterminatedNames(bool on);
  void CycleFolders(std::vector<std::string> names);

 private:
  mutable std::mutex m_lock;
  int m_noAnswer = 0;
  std::chrono::milliseconds m_answerDelay{0};
  std::chrono::milliseconds m_lateDelay{0};
  int m_lateRequests = 0;
  int m_lateFrom = 0;
  std::map<int, std::chrono::milliseconds> m_lateAt;
  std::map<int, std::uint8_t> m_exceptionAt;
  bool m_busyWhileLate = false;
  int m_suffixBytes = 0;
  int m_suffixAnswers = 0;
  int m_crcErrors = 0;
  int m_noiseBytes = 0;
  int m_noiseAnswers = 0;
  std::uint8_t m_exceptionCode = 0;
  int m_exceptionRequests = 0;
  std::deque<std::vector<std::uint8_t>> m_rawAnswers;
  bool m_dropOnRequest = false;
  int m_dropAtRequest = 0;
  std::chrono::milliseconds m_comeBackAfter{0};
  SSimCardFaults m_card;
};

}  // namespace tarvik

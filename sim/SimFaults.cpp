/*
 * Keeps the faults that are switched on and works out what they do to each request and answer. The
 * setters only store values under m_lock; Decide and Spoil read them and use them up, and
 * CardFaults hands out a copy. The counters share one rule: above 0 they count down with each use,
 * 0 is off, and -1 stays on.
 */
#include "SimFaults.h"

namespace tarvik {

// A dropped line beats silence, and silence beats everything below it. A counted fault that is
// passed over is not used up: with one silent and one exception request set, the first request
// goes unanswered and the second gets the exception.
CSimFaults::SFate CSimFaults::Decide(int request, bool silent, bool answersWaiting) {
  std::lock_guard guard(m_lock);
  SFate f;
  f.dropLine = m_dropOnRequest || (m_dropAtRequest > 0 && request == m_dropAtRequest);
  f.comeBackAfter = m_comeBackAfter;
  // Good for one request only. The drop by number stays set but matches no other number.
  m_dropOnRequest = false;
  const bool drop = f.dropLine;
  if (!drop && m_noAnswer != 0) {
    silent = true;
    if (m_noAnswer > 0) --m_noAnswer;
  }
  f.silent = silent;
  if (!drop && !silent && m_exceptionRequests != 0) {
    f.exception = m_exceptionCode;
    if (m_exceptionRequests > 0) --m_exceptionRequests;
  }
  // Requests before m_lateFrom do not use up the count: two late answers from request 5 on hit 5
  // and 6.
  if (!drop && !silent && m_lateRequests != 0 && request >= m_lateFrom) {
    f.late = true;
    if (m_lateRequests > 0) --m_lateRequests;
  }
  f.lateDelay = m_lateDelay;
  // Faults set for a numbered request come after the counted ones and so win: with code 4 for all
  // and 6 at request 3, request 3 gets 6.
  if (auto it = m_exceptionAt.find(request); it != m_exceptionAt.end() && !drop && !silent) {
    f.exception = it->second;
  }
  if (auto it = m_lateAt.find(request); it != m_lateAt.end() && !drop && !silent) {
    f.late = true;
    f.lateDelay = it->second;
  }
  if (m_busyWhileLate && !drop && !silent && answersWaiting) f.busy = true;
  // When an exception answers this request, the made-up answer stays queued for a later one.
  if (!drop && !silent && !f.exception && !m_rawAnswers.empty()) {
    f.raw = std::move(m_rawAnswers.front());
    m_rawAnswers.pop_front();
    f.haveRaw = true;
  }
  return f;
}

// The order matters: the CRC is spoiled while its last byte is still the last of the answer,
// before the suffix goes on. The answer must not be empty when a CRC error is due.
std::chrono::milliseconds CSimFaults::Spoil(std::vector<std::uint8_t>& answer, bool raw) {
  std::lock_guard guard(m_lock);
  if (!raw && m_crcErrors != 0) {
    // XOR with a value other than 0 changes the byte whatever it was.
    answer.back() ^= 0x5A;
    if (m_crcErrors > 0) --m_crcErrors;
  }
  if (m_noiseAnswers != 0) {
    answer.insert(answer.begin(), static_cast<std::size_t>(m_noiseBytes), kNoiseByte);
    if (m_noiseAnswers > 0) --m_noiseAnswers;
  }
  if (m_suffixAnswers != 0) {
    answer.insert(answer.end(), static_cast<std::size_t>(m_suffixBytes), 0x00);
    if (m_suffixAnswers > 0) --m_suffixAnswers;
  }
  return m_answerDelay;
}

SSimCardFaults CSimFaults::CardFaults() const {
  std::lock_guard guard(m_lock);
  return m_card;
}

void CSimFaults::AnswerNothing(int requests) {
  std::lock_guard guard(m_lock);
  m_noAnswer = requests;
}

void CSimFaults::SetAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard guard(m_lock);
  m_answerDelay = delay;
}

void CSimFaults::AnswerLate(std::chrono::milliseconds delay, int requests, int fromRequest) {
  std::lock_guard guard(m_lock);
  m_lateDelay = delay;
  m_lateRequests = requests;
  m_lateFrom = fromRequest;
}

void CSimFaults::AnswerLateAt(int request, std::chrono::milliseconds delay) {
  std::lock_guard guard(m_lock);
  m_lateAt[request] = delay;
}

void CSimFaults::AnswerExceptionAt(int request, std::uint8_t code) {
  std::lock_guard guard(m_lock);
  m_exceptionAt[request] = code;
}

void CSimFaults::BusyWhileLate(bool on) {
  std::lock_guard guard(m_lock);
  m_busyWhileLate = on;
}

void CSimFaults::SuffixNoise(int bytes, int answers) {
  std::lock_guard guard(m_lock);
  m_suffixBytes = bytes;
  m_suffixAnswers = answers;
}

void CSimFaults::CorruptCrc(int answers) {
  std::lock_guard guard(m_lock);
  m_crcErrors = answers;
}

void CSimFaults::PrefixNoise(int bytes, int answers) {
  std::lock_guard guard(m_lock);
  m_noiseBytes = bytes;
  m_noiseAnswers = answers;
}

void CSimFaults::AnswerException(std::uint8_t code, int requests) {
  std::lock_guard guard(m_lock);
  m_exceptionCode = code;
  m_exceptionRequests = requests;
}

void CSimFaults::AnswerRaw(std::vector<std::uint8_t> bytes) {
  std::lock_guard guard(m_lock);
  // Answers go out in the order of these calls, one per request.
  m_rawAnswers.push_back(std::move(bytes));
}

void CSimFaults::DropLineOnNextRequest(std::chrono::milliseconds comeBackAfter) {
  std::lock_guard guard(m_lock);
  m_dropOnRequest = true;
  m_comeBackAfter = comeBackAfter;
}

// Shares the come-back delay with DropLineOnNextRequest, so the later call sets it for both.
void CSimFaults::DropLineOnRequest(int request, std::chrono::milliseconds comeBackAfter) {
  std::lock_guard guard(m_lock);
  m_dropAtRequest = request;
  m_comeBackAfter = comeBackAfter;
}

void CSimFaults::RepeatLastEntry(bool on) {
  std::lock_guard guard(m_lock);
  m_card.repeatLastEntry = on;
}

void CSimFaults::ReadBeyondSize(std::uint32_t bytes) {
  std::lock_guard guard(m_lock);
  m_card.readBeyond = bytes;
}

void CSimFaults::CutFile(const std::string& name, std::uint32_t bytes) {
  std::lock_guard guard(m_lock);
  m_card.cutFiles[name] = bytes;
}

void CSimFaults::UnterminatedNames(bool on) {
  std::lock_guard guard(m_lock);
  m_card.unterminated = on;
}

void CSimFaults::CycleFolders(std::vector<std::string> names) {
  std::lock_guard guard(m_lock);
  m_card.cycleFolders = std::move(names);
}

}  // namespace tarvik

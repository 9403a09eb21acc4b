#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvik {

// Settings of the simulated logger.
struct SSimSettings {
  std::uint8_t address = 1;
  std::uint32_t baud = 9600;
  // Answer only when the program has set the line to our own speed.
  bool onlyOwnSpeed = true;
  // Pace the bytes of both directions at `baud` (10 bits per byte), so that a
  // pseudo-terminal takes as long as the real line.
  bool pacing = false;
  // A symbolic link to the terminal, kept across a line that went away and
  // came back (the program opens the link).
  std::filesystem::path link;
  // Text of "report slave id" (8-bit, the logger's code page).
  std::string identification = "Tarvik SIM 1.0";
  // The folder that stands for the memory card (names in UTF-8 there, in the
  // logger's code page on the wire); empty: no card.
  std::filesystem::path card;
  // A Hayes modem in front of the logger: AT commands in command mode, the
  // logger's Modbus traffic only while a call is up (data mode).
  bool modem = false;
  // How long a dial takes until "CONNECT".
  std::chrono::milliseconds dialDelay{300};
  // The speed the CONNECT answer reports; 0: the line speed.
  std::uint32_t connectSpeed = 0;
};

// One entry of a card folder as the logger sends it.
struct SSimCardEntry {
  std::string name;  // UTF-8
  bool directory = false;
  std::uint32_t size = 0;
  std::filesystem::file_time_type modified{};
};

// The logger at the other end of the wire: a Modbus RTU slave on the master
// side of a pseudo-terminal, with the logger's register map and defaults,
// functions 0x03, 0x10, 0x11 and the file service 0x47 over a card folder,
// and faults on demand. Frames are read and written here as the logger
// sees them; nothing of the configurator's master is used.
class CSimulatedLogger {
 public:
  static constexpr std::uint8_t kNoiseByte = 0xFF;

  explicit CSimulatedLogger(SSimSettings settings = {});
  ~CSimulatedLogger();
  CSimulatedLogger(const CSimulatedLogger&) = delete;
  CSimulatedLogger& operator=(const CSimulatedLogger&) = delete;

  // Opens the terminal and starts serving on a thread of its own.
  bool Start();
  void Stop();
  // The path the program opens: the link when one is set, else the terminal.
  std::string PortPath() const;
  // The terminal behind the link right now.
  std::string TerminalPath() const;

  // Register memory (the whole 16-bit address space). A register set here
  // keeps its value: the clock and the live values no longer change it.
  void SetRegister(std::uint16_t address, std::uint16_t value);
  std::uint16_t GetRegister(std::uint16_t address) const;
  // Where the logger answers now (writing the network parameters moves it).
  std::uint8_t GetAddress() const;
  std::uint32_t GetBaud() const;

  // --- Faults: each counts the requests addressed to us (-1: all of them) ---
  void AnswerNothing(int requests);
  // Every answer waits this long before its first byte.
  void SetAnswerDelay(std::chrono::milliseconds delay);
  // Late answers that queue, as a logger behind a slow line does: `requests`
  // requests (-1: all) are each answered `delay` after they arrived, starting
  // with the `fromRequest`-th request counted from the start (0: the next
  // one). Requests keep being heard meanwhile, and every answer goes out in
  // the order of its request, after the answers queued before it.
  void AnswerLate(std::chrono::milliseconds delay, int requests, int fromRequest = 0);
  // The `request`-th request (counted from the start) is answered `delay`
  // late (queued as above) / with the exception `code`.
  void AnswerLateAt(int request, std::chrono::milliseconds delay);
  void AnswerExceptionAt(int request, std::uint8_t code);
  // While an answer waits in the queue (the logger still works on an earlier
  // request), every new request is refused at once with 8 (busy): answers
  // then come out of order.
  void BusyWhileLate(bool on);
  // `bytes` 0x00 bytes after the next `answers` answers (-1: all), as a line
  // whose transceiver leaves a glitch after each answer.
  void SuffixNoise(int bytes, int answers);
  void CorruptCrc(int answers);
  // `bytes` noise bytes before the next `answers` answers.
  void PrefixNoise(int bytes, int answers);
  // Answer the next requests with this exception code (7 action in progress,
  // 8 busy, or any other).
  void AnswerException(std::uint8_t code, int requests);
  // Answer the next request with exactly these bytes (one entry per request).
  void AnswerRaw(std::vector<std::uint8_t> bytes);
  // Write answers one byte at a time with this gap between bytes.
  void SetByteGap(std::chrono::milliseconds gap);
  void SetPacing(bool on);
  // --- Faults of the file service ---
  // A listing never ends: past its last entry the logger repeats that entry.
  void RepeatLastEntry(bool on);
  // Files read this many bytes (0xEE) longer than their listed size.
  void ReadBeyondSize(std::uint32_t bytes);
  // Entry names are sent without their terminator.
  void UnterminatedNames(bool on);
  // A listing never ends: past its last entry the logger names these
  // folders in turn, round and round ("X0", "X1", "X0", ...). Such a folder
  // lists like an empty one, so they nest without end. Empty: off.
  void CycleFolders(std::vector<std::string> names);

  // The line goes away: the terminal is closed and the link removed, as an
  // unplugged adapter's device goes.
  void DropLine();
  // The line goes away as soon as the next request has arrived; with
  // `comeBackAfter`, a new terminal appears behind the link that much later.
  void DropLineOnNextRequest(std::chrono::milliseconds comeBackAfter = std::chrono::milliseconds(0));
  // The same when the `request`-th request (counted from the start) arrives:
  // no race with the program's pace.
  void DropLineOnRequest(int request, std::chrono::milliseconds comeBackAfter = std::chrono::milliseconds(0));
  bool IsLineUp() const { return m_master.load() >= 0; }
  // A new terminal behind the same link (the adapter is back).
  bool RestoreLine();

  // --- The modem front end (with SSimSettings::modem) ---
  void SetDialDelay(std::chrono::milliseconds delay);
  // The next `dials` dials (-1: all) end with "NO CARRIER" after the dial
  // delay.
  void FailDials(int dials);
  // Only the first `dials` dials of the session connect; every later one
  // ends with "NO CARRIER" (-1: no limit).
  void ConnectOnlyDials(int dials);
  // The next modem command (or escape) is answered with exactly these bytes;
  // a dial answered so does not bring the call up.
  void ModemAnswerRaw(std::string bytes);
  // The call drops now: the modem says "NO CARRIER" and goes back to
  // command mode.
  void DropCarrier();
  // The call drops when the next `requests`-th data request arrives (that
  // request goes unanswered).
  void DropCarrierOnRequest(int requests);
  bool IsCallUp() const;
  bool IsInDataMode() const;
  // The modem commands heard, in order ("AT+IPR=9600", "ATD123", "+++", ...).
  std::vector<std::string> GetModemCommands() const;
  int GetDialCount() const;
  // Bytes the modem heard in command mode that were no command (a Modbus
  // request sent while no call was up, for one).
  std::uint64_t GetCommandModeNoise() const { return m_commandModeNoise.load(); }

  // --- What the logger has seen ---
  // Requests addressed to us, heard at our speed.
  int GetRequestCount() const;
  // Waits until `count` requests have been heard; false after `timeout`.
  bool WaitForRequestCount(int count, std::chrono::milliseconds timeout) const;
  // The bytes of the last such request as they came, padding included.
  std::vector<std::uint8_t> GetLastRequest() const;
  // Whether the last request had the padding byte after an even frame.
  bool GetLastPadded() const;
  // File-service requests heard, by subfunction (1 to 6).
  int GetFileRequestCount(std::uint8_t subfunction) const;
  // Bytes that came over the line to us and that we wrote to it, whoever
  // they were for (the traffic a line would carry).
  std::uint64_t GetBytesHeard() const { return m_bytesHeard.load(); }
  std::uint64_t GetBytesSent() const { return m_bytesSent.load(); }
  // The card paths deleted so far, in order (UTF-8, as the wire named them).
  std::vector<std::string> GetDeletedPaths() const;

 private:
  using Clock = std::chrono::steady_clock;

  bool OpenTerminal();
  void CloseTerminal();
  void Serve();
  // How many bytes the request at the start of `m_rx` has (CRC included,
  // padding not); 0 while unknown, -1 for a function we cannot frame.
  int FrameLength() const;
  // One request (CRC included; `raw` as it came, with its padding).
  void Handle(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& raw, bool padded,
              Clock::time_point firstByte);
  std::vector<std::uint8_t> Execute(const std::vector<std::uint8_t>& frame);
  // The file service (m_lock held); empty data with `exception` set refuses.
  std::vector<std::uint8_t> FileService(const std::vector<std::uint8_t>& frame, std::uint8_t& exception);
  bool CardPath(const std::string& wire, std::filesystem::path& local) const;
  bool ListFolder(const std::filesystem::path& folder, bool root);
  std::vector<std::uint8_t> EntryData(const SSimCardEntry& entry, std::size_t index) const;
  // With folders cycling: lists `local` (not on the card, named like one of
  // them) as an empty folder; false for any other path.
  bool ListCycledFolder(const std::filesystem::path& local);
  std::vector<std::uint8_t> ReadChunk(std::uint32_t offset, std::uint8_t& exception) const;
  void LoadDefaults();
  // Takes the modem's input in command mode (m_rx); `gapPassed` when the
  // line has been quiet for the frame gap. False when stopped.
  bool ModemCommandMode(bool gapPassed);
  // Whether the data-mode input is the escape, taken when the line was quiet.
  bool ModemEscape(bool gapPassed);
  // Takes the escape from the input when that is all it holds and the line
  // has been quiet since.
  bool TakeEscape(bool gapPassed);
  // The next made-up answer, if one is waiting.
  bool TakeRawAnswer(std::string& answer);
  // Answers a modem command (with the made-up answer when one is waiting).
  void ModemAnswer(std::string answer);
  void SendText(std::string_view text);
  // Brings the clock and the live values up to date before a read.
  void Refresh(unsigned start, unsigned count);
  void AfterWrite(unsigned start, unsigned count);
  std::vector<std::uint8_t> Exception(std::uint8_t function, std::uint8_t code) const;
  // Sends the queued answers that are due; returns the time until the next
  // one is (-1: none is waiting).
  int SendDueAnswers();
  // The new network parameters take effect (once their write is answered).
  void MoveToNetParameters();
  void AppendCrc(std::vector<std::uint8_t>& frame) const;
  // Writes an answer whose first byte starts on the line at `start`, paced
  // at `byteTime` per byte when pacing is on.
  void Send(const std::vector<std::uint8_t>& bytes, Clock::time_point start, std::chrono::nanoseconds byteTime);
  // Waits until `until` or until Stop; false when stopped.
  bool WaitUntil(Clock::time_point until);
  std::chrono::nanoseconds ByteTime() const;
  bool AtOwnSpeed() const;

  SSimSettings m_settings;
  mutable std::mutex m_lock;  // guards the fields below that tests touch
  mutable std::condition_variable m_requestHeard;
  std::vector<std::uint16_t> m_registers;
  int m_noAnswer = 0;
  std::chrono::milliseconds m_answerDelay{0};
  std::chrono::milliseconds m_lateDelay{0};
  int m_lateRequests = 0;
  int m_lateFrom = 0;
  struct SQueuedAnswer {
    Clock::time_point due;
    std::vector<std::uint8_t> bytes;
    bool moveAfter = false;  // an answer to a write of the network parameters
  };
  std::deque<SQueuedAnswer> m_queuedAnswers;  // the serving thread's own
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
  std::chrono::milliseconds m_byteGap{0};
  bool m_dropOnRequest = false;
  int m_dropAtRequest = 0;
  std::chrono::milliseconds m_comeBackAfter{0};
  int m_requestCount = 0;
  std::vector<std::uint8_t> m_lastRequest;
  bool m_lastPadded = false;
  std::string m_terminalPath;

  std::atomic<int> m_master{-1};
  std::atomic<std::uint64_t> m_bytesHeard{0};
  std::atomic<std::uint64_t> m_bytesSent{0};
  int m_slaveKeeper = -1;  // keeps the terminal alive while the program has it closed
  int m_stopFd = -1;
  int m_wakeFd = -1;  // the terminal changed
  std::thread m_thread;
  std::mutex m_dropLock;
  std::condition_variable m_dropDone;
  bool m_dropNow = false;
  std::vector<std::uint8_t> m_rx;

  // Register map behaviour.
  std::vector<bool> m_pinned;  // set by the test: left alone
  std::chrono::seconds m_clockOffset{0};
  Clock::time_point m_started = Clock::now();
  std::chrono::milliseconds m_executeDelay{0};  // the answer takes this long to prepare
  bool m_moveAfterAnswer = false;

  // File service.
  std::vector<SSimCardEntry> m_listing;
  bool m_haveListing = false;
  std::filesystem::path m_openFile;
  bool m_repeatLastEntry = false;
  std::uint32_t m_readBeyond = 0;
  bool m_unterminated = false;
  std::vector<std::string> m_cycleFolders;
  int m_fileRequests[7] = {};
  std::vector<std::string> m_deleted;

  // Modem front end.
  std::atomic<bool> m_dataMode{false};
  std::atomic<bool> m_callUp{false};
  int m_failDials = 0;
  int m_dropCarrierIn = 0;
  int m_dials = 0;
  int m_connectOnly = -1;
  std::atomic<std::uint64_t> m_commandModeNoise{0};
  std::deque<std::string> m_modemRaw;
  std::vector<std::string> m_modemCommands;
};

}  // namespace tarvik

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SimCardService.h"
#include "SimRegisterMap.h"

namespace tarvik {

// The logger as a Modbus RTU slave: it frames requests as the logger reads
// them, answers functions 0x03 and 0x10 from its register map, 0x11 with its
// identification and 0x47 through the card file service, refuses bad
// addresses and counts with exceptions, and keeps what it has heard.
class CSimSlave {
 public:
  // An answer and what comes with it.
  struct SAnswer {
    std::vector<std::uint8_t> bytes;
    // How long the logger takes to prepare it.
    std::chrono::milliseconds prepareTime{0};
    // The request wrote the network parameters: the logger moves to them
    // once this answer has gone out.
    bool moveAfter = false;
  };

  CSimSlave(std::uint8_t address, std::string identification, CSimRegisterMap& registers, CSimCardService& card);
  CSimSlave(const CSimSlave&) = delete;
  CSimSlave& operator=(const CSimSlave&) = delete;

  std::uint8_t Address() const;
  void SetAddress(std::uint8_t address);

  // How many bytes the request at the start of `input` has (CRC included,
  // padding not); 0 while unknown, -1 for a function we cannot frame.
  static int FrameLength(const std::vector<std::uint8_t>& input);
  // Whether `frame` (CRC included) is addressed to us and whole.
  bool IsForUs(const std::vector<std::uint8_t>& frame) const;
  // Keeps a request addressed to us: `raw` as it came, `padded` when the
  // padding byte followed an even frame.
  void Heard(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& raw, bool padded);
  SAnswer Execute(const std::vector<std::uint8_t>& frame);
  std::vector<std::uint8_t> Exception(std::uint8_t function, std::uint8_t code) const;

  // Requests addressed to us, heard at our speed.
  int RequestCount() const;
  // Waits until `count` requests have been heard; false after `timeout`.
  bool WaitForRequestCount(int count, std::chrono::milliseconds timeout) const;
  // The bytes of the last request as they came, padding included.
  std::vector<std::uint8_t> LastRequest() const;
  bool LastPadded() const;
  // File-service requests heard, by subfunction (1 to 6).
  int FileRequestCount(std::uint8_t subfunction) const;

 private:
  const std::string m_identification;
  CSimRegisterMap& m_registers;
  CSimCardService& m_card;
  mutable std::mutex m_lock;  // guards the fields below that tests touch
  mutable std::condition_variable m_requestHeard;
  std::uint8_t m_address;
  int m_requestCount = 0;
  std::vector<std::uint8_t> m_lastRequest;
  bool m_lastPadded = false;
  int m_fileRequests[7] = {};
};

}  // namespace tarvik

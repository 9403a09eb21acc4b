#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/devicelink/LineSettings.h"

namespace tarvik {

class CCancelEvent;

// What a device may wait for while it opens or sets its line up: either
// cancel event ends the wait at once.
struct SLineWait {
  const CCancelEvent* portCancel = nullptr;
  const CCancelEvent* cancel = nullptr;
};

// The thing at the far end of the port's descriptor: a serial terminal, or a
// TCP stream to a serial device server. The port (CComPort) keeps the
// timeouts, the waits, the cancellation and the reconnection; a device only
// moves bytes and sets its line. Every call is made by the thread that holds
// the port.
class ILineDevice {
 public:
  virtual ~ILineDevice() = default;

  // Opens the device; returns a non-blocking descriptor the port polls, or
  // -1 with `error` set (an errno value; ECANCELED when a wait was cancelled).
  virtual int Open(const SLineWait& wait, int& error) = 0;
  // Closes the descriptor Open returned.
  virtual void Close() = 0;

  // The line as the device has it now.
  virtual bool ReadLine(SLineSettings& settings) = 0;
  // Raw mode with the given line; false (with errno set) when refused.
  virtual bool ApplyLine(const SLineSettings& settings, const SLineWait& wait) = 0;
  // Drops unread input and unsent output.
  virtual bool Purge() = 0;

  // Reads what is there into `buffer` (the data bytes only): the count, 0 at
  // the end of the stream, -1 with errno set (EAGAIN: nothing yet).
  virtual ssize_t ReadSome(std::uint8_t* buffer, std::size_t size) = 0;
  // Writes what it can of `data`: the count taken, or -1 with errno set.
  // `size` may be 0 to push out what HasPendingOutput holds.
  virtual ssize_t WriteSome(const std::uint8_t* data, std::size_t size) = 0;
  // Bytes taken by WriteSome that have not been sent yet.
  virtual bool HasPendingOutput() const { return false; }

  // An errno value that means the device has gone away.
  virtual bool IsHardError(int error) const = 0;
  // The line's speed and framing can be set through the device.
  virtual bool SetsLineSpeed() const { return true; }
  // The bytes of an answer come as the line carries them (a terminal), so a
  // read may wait for the rest at once; a network stream brings them when
  // the server forwards them.
  virtual bool ArrivesAtLinePace() const { return true; }
  // A device that went away may be opened again by the next exchange itself
  // (a network connection; a serial device must first come back).
  virtual bool ReopensOnDemand() const { return false; }
};

// The device a port name stands for: "tcp://host:port" and
// "rfc2217://host:port" are network connections, anything else a terminal.
std::unique_ptr<ILineDevice> MakeLineDevice(std::string_view storedName);

}  // namespace tarvik

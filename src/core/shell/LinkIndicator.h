#pragma once

#include <string>

#include "core/devicelink/ModbusError.h"
#include "core/devicelink/ModemStatus.h"

namespace tarvik {

class CLocalization;

// The main window's view of the link: the indicator button ("Связь
// установлена" / "Связь не установлена"), how long the link has been lost,
// and when everything is to be read again. It is fed with the result of every
// exchange while the link is started, with the seconds of a lost link and with
// Start/Stop, and answers with what the window does; it does nothing itself.
//
// A result with a write or read error, no link object, a port not opened or a
// timeout (codes 32 to 35 and 40), or a modem status of no answer, a port read
// or write error, no modem channel or a port not opened (1, 2, 3, 5, 6) means
// the link is lost: the indicator goes off and the lost seconds start to
// count, up to 300. A cancelled exchange (code 41 or modem status 7) changes
// nothing. Any other result means the link is up: the indicator goes on, the
// count stops and returns to 0, and everything is read again when the link
// comes back after 300 seconds or more of loss, or when a read-all waits (at
// the first good answer after start, or after the device address changed
// while the link was stopped). A read-all that falls due while it cannot run
// (the link is being opened or polling is paused, as while a modem dials)
// waits for the next good answer that finds it possible. The identification
// is asked for with every good answer until its answer has come (the queue
// may drop a waiting request when it is paused).
class CLinkIndicator {
 public:
  enum class EDisplay { kNeverConnected = 0, kConnected = 1, kLost = 2, kConnectedAgain = 3 };
  enum class ETimer { kKeep, kStart, kStop };

  // The window counts lost seconds with a timer of this period and stops
  // counting at kMaxLostSeconds.
  static constexpr int kSecondsTickMs = 1000;
  static constexpr int kMaxLostSeconds = 300;

  // The indicator's images on the toolbar.
  static constexpr int kImageStarted = 5;
  static constexpr int kImageStopped = 6;
  static constexpr int kImageLinkInactive = 7;
  static constexpr int kImageLinkActive = 8;

  // What the window does after a result.
  struct SDecision {
    // Set the indicator's image and text from `connected`.
    bool indicatorChanged = false;
    bool connected = false;
    // Start or stop the timer of lost seconds.
    ETimer secondsTimer = ETimer::kKeep;
    // Queue the identification request (GetSlaveId) unless one is waiting
    // or being served already.
    bool enqueueIdentification = false;
    // Run Read all (which itself needs polling to be allowed).
    bool readAll = false;
    bool operator==(const SDecision&) const = default;
  };

  // The result of an exchange (also of a state request). `linkStarted`: the
  // toolbar's Start/Stop state (results while stopped change nothing);
  // `windowMode`: the program runs with its window, not as the console tool
  // (only then are the identification and Read all started);
  // `readAllPossible`: Read all could run now (polling is allowed and no
  // link set-up is under way).
  SDecision OnResult(ModbusError code, ModemStatus modem, bool linkStarted, bool windowMode,
                     bool readAllPossible = true);
  // The link set-up (a start, a new port) has ended: a port that could not
  // be opened is a lost link, exactly as one that went away.
  SDecision OnLinkOpened(bool portOpen, bool linkStarted);
  // The window opens the link at its start: the identification is asked
  // for from the next good answer on.
  void AskIdentification() { m_identificationPending = true; }
  // The identification's answer (or its failure) has come: it is asked for
  // no more until the next start.
  void IdentificationAnswered();
  // A tick of the lost-seconds timer. False when the timer is to stop (the
  // 300th second has been counted).
  bool OnSecondsTick();

  // What Start/Stop does (the toolbar button, Pause, or a modem link lost for
  // good while the link is started).
  struct SStartStop {
    // The new link-started state; polling is allowed exactly when it is set.
    bool linkStarted = false;
    // The Start/Stop button's image, and whether the indicator shows.
    int startStopImage = 0;
    bool indicatorVisible = false;
    // What stopping does to the indicator (nothing when starting).
    SDecision indicator;
    bool operator==(const SStartStop&) const = default;
  };
  // Start/Stop with the link started (it stops) or stopped (it starts).
  // Stopping turns the indicator off as a timeout does, starts the display
  // again from "never connected", stops the count at 0, and makes the next
  // good answer after a new start queue the identification again.
  SStartStop OnStartStop(bool linkStarted);
  // The device address changed; with the link stopped, everything is read
  // at the next good answer after the start.
  void OnDeviceAddressChanged(bool linkStarted);

  // Whether a result means the link is lost, and whether it changes nothing.
  static bool IsLinkLost(ModbusError code, ModemStatus modem);
  static bool IsCancelled(ModbusError code, ModemStatus modem);

  // The indicator's image and text for its state: a relabelling uses them.
  bool IndicatorConnected() const { return m_connected; }
  int IndicatorImage() const { return m_connected ? kImageLinkActive : kImageLinkInactive; }
  std::string IndicatorText(const CLocalization& localization) const;

  EDisplay Display() const { return m_display; }
  int LostSeconds() const { return m_lostSeconds; }
  bool SecondsTimerRunning() const { return m_timerRunning; }
  bool ReadAllPending() const { return m_readAllPending; }
  bool IdentificationPending() const { return m_identificationPending; }

 private:
  SDecision Lost();
  SDecision Stopped();
  SDecision Up(bool windowMode, bool readAllPossible);
  ETimer StopTimer();

  bool m_connected = false;
  EDisplay m_display = EDisplay::kNeverConnected;
  int m_lostSeconds = 0;
  bool m_timerRunning = false;
  // Everything is read once the first state answer has come.
  bool m_readAllPending = true;
  // Asked for until its answer comes (from the window's start, and from
  // every start of the link).
  bool m_identificationPending = false;
};

}  // namespace tarvik

#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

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

}  // namespace tarvik

// tarvik-sim: the simulated Tarvik logger on a pseudo-terminal, for trying the
// configurator without a device.

#include <signal.h>

#include <algorithm>
#include <boost/program_options.hpp>
#include <string>
#include <vector>
#include <iostream>

#include "SimulatedLogger.h"

namespace po = boost::program_options;

// Turns the command line into settings and fault switches for one simulated logger, then serves
// until a signal comes. The settings are complete before the logger is constructed, and the faults
// are armed between construction and Start, so they are already in place when the first request
// arrives. After Start the main thread prints the port path and sleeps in sigwait while the logger
// works on its own thread. The exit code is 0 after help or a normal stop, 1 when the terminal
// cannot be opened and 2 for bad arguments.
int main(int argc, char** argv) {
  tarvik::SSimSettings settings;
  // Held as an int because program_options would read an 8-bit type as a single character. It also
  // lets the range check see the number as typed: 300 stays 300 here, while narrowed to 8 bits it
  // would pass as 44.
  int address = settings.address;
  std::string link;
  std::string card;
  int noAnswer = 0;
  int crcErrors = 0;
  int noise = 0;
  int busy = 0;
  int exceptionCode = 0;
  int delayMs = 0;
  std::string cycleFolders;
  int lateMs = 0;
  int lateFrom = 0;
  int lateCount = 1;
  // Taken from the settings so that the help text shows the real default and the number is kept in
  // one place.
  int dialDelayMs = static_cast<int>(settings.dialDelay.count());
  int failDials = 0;
  int dropCarrier = 0;
  // Here 0 is a real limit (no dial connects), so "no limit" needs a negative value, and the test
  // further down is >= 0 rather than non-zero.
  int connectDials = -1;
  po::options_description options(
      "tarvik-sim: a simulated Tarvik logger (Modbus RTU slave) on a pseudo-terminal.\n"
      "It prints the path of its port and serves until stopped (Ctrl+C). Point the\n"
      "configurator at that path (or at --link) with the same speed, for example\n"
      "  tarvik-sim --link /tmp/tarvik-port --baud 115200 --card ~/tarvik-card\n"
      "  tarvik -a synch -A 1 -m 1 -p /tmp/tarvik-port -b 115200 -f /tmp/tarvik\n\n"
      "Options");
  options.add_options()                                                                         //
      ("help,h", "this text")                                                                   //
      ("address", po::value<int>(&address)->default_value(address), "slave address, 1 to 247")  //
      ("baud", po::value<std::uint32_t>(&settings.baud)->default_value(settings.baud),
       "line speed; requests at another speed are not answered")                                      //
      ("any-speed", "answer at whatever speed the port is set to")                                    //
      ("pacing", "send and receive bytes no faster than the real line at --baud")                     //
      ("link", po::value<std::string>(&link), "create a symbolic link to the terminal at this path")  //
      ("card", po::value<std::string>(&card),
       "serve this folder as the memory card (file service 0x47: listing, reading, deleting, card status); "
       "without it the logger reports no card")  //
      ("id", po::value<std::string>(&settings.identification)->default_value(settings.identification),
       "identification text (report slave id)")                                                                      //
      ("no-answer", po::value<int>(&noAnswer)->default_value(0), "leave the first N requests unanswered (-1: all)")  //
      ("delay", po::value<int>(&delayMs)->default_value(0), "wait this many ms before every answer")                 //
      ("late", po::value<int>(&lateMs)->default_value(0),
       "answer requests this many ms after they arrived, queued in order: requests keep being heard and every "
       "answer goes out after the ones before it (see --late-from, --late-count)")  //
      ("late-from", po::value<int>(&lateFrom)->default_value(0),
       "the first late request, counted from the start (0: the first one)")  //
      ("late-count", po::value<int>(&lateCount)->default_value(1), "how many requests are late (-1: all)")  //
      ("cycle-folders", po::value<std::string>(&cycleFolders),
       "past the end of every listing, name these folders (comma-separated) in turn for ever; each lists "
       "the same way, so they nest: a card whose listings never end")  //
      ("crc-errors", po::value<int>(&crcErrors)->default_value(0), "corrupt the CRC of the first N answers")         //
      ("noise", po::value<int>(&noise)->default_value(0), "one noise byte before the first N answers")               //
      ("busy", po::value<int>(&busy)->default_value(0), "answer the first N requests with \"device busy\" (8)")      //
      ("exception", po::value<int>(&exceptionCode)->default_value(0),
       "answer every request with this exception code")  //
      ("modem",
       "put a Hayes modem in front of the logger: AT+IPR=, ATD<number> (CONNECT <baud> after the dial delay), "
       "+++, ATH; Modbus requests are answered only while a call is up")                                        //
      ("dial-delay", po::value<int>(&dialDelayMs)->default_value(dialDelayMs), "how long a dial takes, in ms")  //
      ("no-carrier", po::value<int>(&failDials)->default_value(0),
       "the first N dials end with NO CARRIER (-1: all)")  //
      ("drop-carrier", po::value<int>(&dropCarrier)->default_value(0),
       "the call drops (NO CARRIER) when the N-th request reaches the logger")  //
      ("connect-dials", po::value<int>(&connectDials)->default_value(-1),
       "only the first N dials connect, later ones end with NO CARRIER (-1: all connect)");
  po::variables_map vm;
  // parse_command_line throws on an unknown option or a malformed value. The bound variables get
  // their values, defaults included, in notify, so none of them may be relied on before it.
  try {
    po::store(po::parse_command_line(argc, argv, options), vm);
    po::notify(vm);
  } catch (const std::exception& e) {
    std::cerr << "tarvik-sim: " << e.what() << "\n";
    return 2;
  }
  // Comes before the checks below, so help is shown even next to an address that is out of range.
  if (vm.count("help")) {
    std::cout << options << "\n";
    return 0;
  }
  // Modbus gives single slaves the addresses 1 to 247; 0 is the broadcast address, which no slave
  // answers.
  if (address < 1 || address > 247 || settings.baud == 0) {
    std::cerr << "tarvik-sim: the address must be 1 to 247 and the speed above 0\n";
    return 2;
  }
  settings.address = static_cast<std::uint8_t>(address);
  settings.onlyOwnSpeed = !vm.count("any-speed");
  settings.pacing = vm.count("pacing") > 0;
  settings.modem = vm.count("modem") > 0;
  // A negative delay counts as none.
  settings.dialDelay = std::chrono::milliseconds(dialDelayMs < 0 ? 0 : dialDelayMs);
  settings.link = link;
  if (!card.empty()) {
    std::error_code ec;
    // With the error_code overload a failed lookup gives false instead of throwing, so an
    // unreadable path ends in the same message as one that is not a folder.
    if (!std::filesystem::is_directory(card, ec)) {
      std::cerr << "tarvik-sim: the card folder " << card << " does not exist\n";
      return 2;
    }
    settings.card = card;
  }

  // Stop on Ctrl+C or a termination request, waited for synchronously (also
  // when started in the background, where the shell ignores Ctrl+C).
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before the logger starts its thread, since a new thread inherits this mask.
  // Otherwise the default action of a signal delivered there would end the process without Stop. A
  // signal that comes during the setup stays pending, and sigwait then returns at once.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  tarvik::CSimulatedLogger logger(settings);
  // Tested for non-zero rather than above zero, because -1 (all requests) is a valid count; 0
  // leaves the fault off.
  if (noAnswer) logger.AnswerNothing(noAnswer);
  if (delayMs > 0) logger.SetAnswerDelay(std::chrono::milliseconds(delayMs));
  if (lateMs > 0) logger.AnswerLate(std::chrono::milliseconds(lateMs), lateCount, lateFrom);
  if (!cycleFolders.empty()) {
    std::vector<std::string> names;
    std::size_t from = 0;
    // Splits at the commas and drops empty names. "X0,,X1" has 6 characters: from 0 the comma is
    // at 2 and gives "X0", from 3 it is at 3 and gives nothing, from 4 none is found, so the end
    // (6) closes "X1", and from becomes 7, which ends the loop.
    while (from <= cycleFolders.size()) {
      // find returns npos after the last comma; min turns that into the end of the text, which
      // also keeps comma + 1 from wrapping to 0 and looping for ever.
      const std::size_t comma = std::min(cycleFolders.find(',', from), cycleFolders.size());
      if (comma > from) names.push_back(cycleFolders.substr(from, comma - from));
      from = comma + 1;
    }
    logger.CycleFolders(std::move(names));
  }
  if (crcErrors) logger.CorruptCrc(crcErrors);
  if (noise) logger.PrefixNoise(1, noise);
  if (busy) logger.AnswerException(8, busy);
  if (exceptionCode) logger.AnswerException(static_cast<std::uint8_t>(exceptionCode), -1);
  if (failDials) logger.FailDials(failDials);
  if (dropCarrier > 0) logger.DropCarrierOnRequest(dropCarrier);
  if (connectDials >= 0) logger.ConnectOnlyDials(connectDials);
  if (!logger.Start()) {
    std::cerr << "tarvik-sim: cannot open a pseudo-terminal\n";
    return 1;
  }
  // Printed after Start, when the port exists. endl flushes, so a script reading through a pipe
  // gets the path now and not when the process ends.
  std::cout << logger.PortPath() << std::endl;
  int sig = 0;
  sigwait(&stopSignals, &sig);
  // Runs as ordinary code on the main thread, not in a signal handler, so it is free to take locks
  // and join threads.
  logger.Stop();
  return 0;
}

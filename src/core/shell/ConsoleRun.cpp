#include "core/shell/ConsoleRun.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "StringIds.h"
#include "core/devicelink/LineAddress.h"
#include "core/devicelink/ModBusHelper.h"
#include "core/devicelink/ModemLink.h"
#include "core/operations/BackgroundQueue.h"
#include "core/operations/CopyFailures.h"
#include "core/base/AppSettings.h"
#include "core/shell/CommandLine.h"
#include "core/shell/ConsoleOutput.h"
#include "core/base/FolderCreation.h"
#include "core/base/Localization.h"
#include "core/shell/LinkSession.h"
#include "core/shell/PostedCallQueue.h"
#include "core/base/SpeedTable.h"
#include "core/shell/SynchronizationController.h"
#include "core/base/TextFormat.h"

namespace po = boost::program_options;

namespace tarvik {

CConsoleRun::CConsoleRun(SAppSettings& settings, CLocalization& localization, IConsoleOutput& output)
    : m_settings(settings), m_localization(localization), m_out(output) {}

void CConsoleRun::Print(const std::string& text) { m_out.Write(text); }
void CConsoleRun::PrintLine(const std::string& text) { m_out.Write(text + "\n"); }

bool CConsoleRun::Given(const char* name) const {
  const auto it = m_options.find(name);
  return it != m_options.end() && !it->second.defaulted();
}

bool CConsoleRun::ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  m_consoleMode = true;
  m_settings.SetApplicationMode(EApplicationMode::kConsole);

  bool parseFailed = false;
  {
    const COptionsDescription description(m_settings, m_localization);
    try {
      const po::parsed_options parsed =
          po::command_line_parser(args).options(description.All()).allow_unregistered().run();
      po::store(parsed, m_options);
      po::notify(m_options);
    } catch (const std::exception&) {
      // Nothing of the error is printed: a failed parse shows the help.
      parseFailed = true;
    }
  }

  // silent is accepted and changes nothing: no console window is ever made.

  if (const auto it = m_options.find("language"); it != m_options.end()) {
    if (const auto* name = boost::any_cast<std::string>(&it->second.value())) {
      m_localization.SetLanguage(Trim(*name));
    }
  }

  const bool helpAsked = m_options.count("help") > 0;
  if (!parseFailed && !helpAsked) {
    if (const auto it = m_options.find("action"); it != m_options.end()) {
      if (it->second.as<std::string>() == "synch") {
        Print("\n");
        PrintLine(m_localization.GetString(IDS_CONSOLE_PARAMETER_CHECK));
        m_out.Flush();
        return false;
      }
    }
  }

  PrintHelp();
  m_exitStatus = helpAsked ? kExitCompleted : kExitBadCommand;
  // No console of our own: a closing line feed before the program lets go.
  Print("\n");
  m_out.Flush();
  m_consoleFinished = true;
  return true;
}

void CConsoleRun::PrintHelp() {
  // Built again: the language option may have changed the active language.
  const COptionsDescription description(m_settings, m_localization);
  Print(description.Format());
  Print("\n\n");
  PrintLine(m_localization.GetString(IDS_CONSOLE_EXAMPLE) + ":");
  PrintLine("tarvik -a synch -A 16 -m 1 -p ttyUSB0 -b 115200 -f /tmp/tarvik --filter 0");
  PrintLine("tarvik -a synch");
}

void CConsoleRun::Fail(const std::string& message, int status) {
  Print(message);
  m_exitStatus = status;
  m_consoleFinished = true;
}

bool CConsoleRun::CheckOptions() {
  auto text = [this](SStringId id) { return m_localization.GetString(id); };

  // 1. Connection type, and the speed for RS-232.
  const unsigned mode = m_options["mode"].as<unsigned>();
  const bool tcp = mode == static_cast<unsigned>(EConnectionType::kTcp);
  if (mode == static_cast<unsigned>(EConnectionType::kDirect) || tcp) {
    if (Given("baud")) {
      const auto index = SpeedIndexFromBaud(m_options["baud"].as<unsigned>());
      if (!index) {
        Fail(text(IDS_CONSOLE_BAUD_RATE_ERROR) + "\n", kExitBadCommand);
        return false;
      }
      m_settings.port_speed = *index;
    }
  } else if (mode != static_cast<unsigned>(EConnectionType::kModem)) {
    Fail(text(IDS_CONSOLE_CONNECTION_TYPE_ERROR) + "\n", kExitBadCommand);
    return false;
  }

  // 2. Overrides for this run only.
  if (Given("mode")) m_settings.SetConnectionType(static_cast<EConnectionType>(mode));
  if (Given("port") && tcp) {
    // The server's address, checked before anything connects.
    const std::string address = m_options["port"].as<std::string>();
    if (!ParseHostPort(address)) {
      Fail(text(IDS_ERROR_TCP_ADDRESS) + "\n", kExitBadCommand);
      return false;
    }
    m_settings.tcp_address = address;
  } else if (Given("port")) {
    m_settings.com_port = m_options["port"].as<std::string>();
  }
  if (m_options.count("rfc2217")) m_settings.tcp_mode = ToInt(ETcpMode::kRfc2217);
  if (Given("phone")) {
    // Only what the dial command takes: a CR would end the dial and hand
    // the rest of the number to the modem as commands of its own.
    const std::string phone = m_options["phone"].as<std::string>();
    if (!CModemLink::IsDialText(phone)) {
      Fail(text(IDS_CONSOLE_PHONE_ERROR) + "\n", kExitBadCommand);
      return false;
    }
    m_settings.phone_number = phone;
  }
  if (Given("delay")) m_settings.modem_delay = m_options["delay"].as<std::uint16_t>();
  if (Given("repeat")) m_settings.modem_repeat_count = static_cast<std::int32_t>(m_options["repeat"].as<unsigned>());
  if (Given("address")) {
    const unsigned address = m_options["address"].as<unsigned>();
    if (address < 1 || address > 247) {
      Fail(text(IDS_CONSOLE_ADDRESS_ERROR) + "\n", kExitBadCommand);
      return false;
    }
    m_settings.device_address = static_cast<std::uint16_t>(address);
  }

  // 3. The local folder, created when missing, and the file filter.
  m_folder = m_options["folder"].as<std::string>();
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(m_folder), ec) && !CreateFolderWithParents(m_folder)) {
    Fail(FormatText("%s: '%s'\n", text(IDS_CREATE_FOLDER_FAILED), m_folder), kExitFailed);
    return false;
  }
  const unsigned filter = m_options["filter"].as<unsigned>();
  if (filter > static_cast<unsigned>(EFileFilter::kZipOnly)) {
    Fail(text(IDS_CONSOLE_INCORRECT_FILTER) + "\n", kExitBadCommand);
    return false;
  }
  m_filter = static_cast<EFileFilter>(filter);
  return true;
}

void CConsoleRun::RunSynchronization(CModBusHelper& link, CCancelEvent& cancel) {
  auto text = [this](SStringId id) { return m_localization.GetString(id); };

  PrintLine(text(IDS_CONSOLE_START_COMMUNICATION));
  // The console's link is the window's link session with the actions called
  // directly: the call is placed here, without a dialog, and an interrupt
  // ends a long dial. Nothing is polled, so its queue never starts a worker.
  CBackgroundQueue queue(link, m_settings);
  SLinkSessionServices sessionServices;
  sessionServices.runLinkAction = [this, &link, &cancel](ELinkAction action, bool withSpeed) {
    const bool opens = action == ELinkAction::kOpen || action == ELinkAction::kConfigure;
    return CLinkSession::RunLinkActionHere(link, m_settings, action, withSpeed, opens ? &cancel : nullptr);
  };
  m_settings.link_started = false;
  CLinkSession session(link, queue, m_settings, std::move(sessionServices));
  session.Toggle();
  // A dial that did not connect stopped the link again.
  const bool linkStopped = !session.Started();

  const bool open = !linkStopped && link.IsInitialized() && link.IsPortOpen();
  if (!open) {
    // The common first-run failure on Linux is a permission; say why.
    if (link.IsInitialized() && link.GetPort()->GetLastSystemError() != 0) {
      const bool tcp = m_settings.ConnectionType() == EConnectionType::kTcp;
      m_errors->Write("tarvik: " + (tcp ? m_settings.tcp_address : m_settings.com_port) + ": " +
                      std::strerror(link.GetPort()->GetLastSystemError()) + "\n");
    }
    const bool modemCallFailed = m_settings.ConnectionType() == EConnectionType::kModem && linkStopped;
    PrintLine(text(modemCallFailed ? IDS_CONSOLE_MODEM_CALL_FAILED : IDS_ERROR_PORT_NOT_OPENED));
    m_exitStatus = kExitFailed;
    m_consoleFinished = true;
    return;
  }

  PrintLine(text(IDS_CONNECTION_ACTIVE));
  // A console run rides out a USB adapter that goes away for a moment.
  link.SetReconnectAttempts(3);
  PrintLine(text(IDS_CONSOLE_SYNCHRONIZATION_START));

  // The console's main loop stands in for the window: it runs what the
  // synchronization thread and the link post to it, and while a file
  // transfers it prints the live percentage every 100 ms.
  CPostedCallQueue posted;
  bool linkLost = false;
  // The link reports a modem link lost for good from the thread that found
  // it; here, as the window's Start/Stop would, the link is stopped: the port
  // closes, the run goes through its remaining files quickly and ends as one
  // whose link was stopped.
  const CSubscription linkLostSubscription = link.LinkLost().Subscribe([&posted, &linkLost, &session] {
    posted.Post([&linkLost, &session] {
      if (linkLost) return;
      linkLost = true;
      if (session.Started()) session.Toggle();
    });
  });

  bool ended = false;
  bool succeeded = false;
  SSynchronizationServices syncServices;
  syncServices.postToMainThread = [&posted](std::function<void()> call) { posted.Post(std::move(call)); };
  syncServices.isLinkStarted = [&session] { return session.Ready(); };
  syncServices.console = &m_out;
  CSynchronizationController controller(link, m_settings, m_localization, std::move(syncServices));
  const CSubscription runEnded = controller.RunEnded().Subscribe([&ended](int) { ended = true; });
  const CSubscription runSucceeded = controller.ConsoleRunSucceeded().Subscribe([&succeeded] { succeeded = true; });
  if (!controller.StartSynchronization(m_filter, true, false, m_folder)) {
    m_exitStatus = kExitFailed;
    m_consoleFinished = true;
    return;
  }

  using Clock = std::chrono::steady_clock;
  constexpr auto kProgressPeriod = std::chrono::milliseconds(100);
  auto nextTick = Clock::now();
  bool ticking = false;
  bool cancelled = false;
  while (!ended) {
    // Ctrl+C or SIGTERM: the copy stops at its next step and the run ends as
    // any cancelled one does.
    if (!cancelled && cancel.IsSet()) {
      controller.CancelRun();
      cancelled = true;
    }
    int waitMs = -1;
    if (ticking) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now()).count();
      waitMs = static_cast<int>(std::max<long long>(left, 0));
    }
    posted.Wait(waitMs, cancelled ? nullptr : &cancel);
    posted.RunPending();
    if (!controller.IsProgressTickActive()) {
      ticking = false;
    } else if (!ticking) {
      ticking = true;
      nextTick = Clock::now() + kProgressPeriod;
    } else if (Clock::now() >= nextTick) {
      controller.OnProgressTick();
      nextTick += kProgressPeriod;
      if (nextTick < Clock::now()) nextTick = Clock::now() + kProgressPeriod;
    }
  }

  m_consoleFinished = true;
  if (!succeeded) {
    m_exitStatus = kExitFailed;
    return;
  }
  if (linkLost) {
    Print(FormatText("%s\n%s\n", text(IDS_CONSOLE_MODEM_ERROR), text(IDS_CONSOLE_ACTION_FAILED)));
    m_exitStatus = kExitFailed;
  } else if (link.IsPortOpen()) {
    Print(FormatText("%s\n", text(IDS_CONSOLE_ACTION_COMPLETE)));
    m_exitStatus = kExitCompleted;
  } else {
    Print(FormatText("%s\n%s\n", text(IDS_CONSOLE_COM_PORT_ERROR), text(IDS_CONSOLE_ACTION_FAILED)));
    m_exitStatus = kExitFailed;
  }
  // The outcome texts stay as they are; a scheduled run still learns from
  // the status that the folder is not equal to the card.
  const SCopyFailures& failures = controller.LastRunFailures();
  if (failures.Any()) {
    m_out.Flush();  // the outcome first, its reason after it
    m_errors->Write(FailureLine(m_localization, failures) + "\n");
    m_errors->Flush();
    m_exitStatus = kExitFailed;
  }
}

std::string CConsoleRun::FailureLine(const CLocalization& localization, const SCopyFailures& failures) {
  std::string line = "tarvik: " + std::to_string(failures.filesNotCopied) +
                     (failures.filesNotCopied == 1 ? " file" : " files") + " not copied";
  if (failures.listingIncomplete) line += ", card listing incomplete";
  const std::string reason = FirstFailureText(localization, failures);
  if (!reason.empty()) line += "; first failure: " + reason;
  return line;
}

}  // namespace tarvik

#pragma once

#include <boost/program_options.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/base/FileFilter.h"
#include "core/shell/ConsoleOutput.h"

namespace tarvik {

class CCancelEvent;
class CLocalization;
class CModBusHelper;
struct SAppSettings;
struct SCopyFailures;

// Exit statuses of the program.
enum EExitStatus : int {
  kExitCompleted = 0,   // the action completed, or help was asked for
  kExitFailed = 1,      // the action failed
  kExitBadCommand = 2,  // the command line could not be used
};

// The console side of the program: the command-line step and the checks of a
// synchronization run. The settings given here are changed in memory only.
class CConsoleRun {
 public:
  CConsoleRun(SAppSettings& settings, CLocalization& localization, IConsoleOutput& output);

  // The command-line step for the arguments after the program name. Returns
  // true when the run is over (help printed, status set), false when the
  // synchronization should run. An empty list is window mode: false.
  bool ParseCommandLine(const std::vector<std::string>& args);

  // The option checks of a synchronization run, in their order; each failure
  // prints its message, sets the status and returns false. On success the
  // overrides are in the settings and Folder()/Filter() hold the run's values.
  bool CheckOptions();

  // The synchronization run after the checks: opens the link from the
  // settings, runs one background synchronization of the card into the
  // folder (files missing or incomplete there) with its live percentage, and
  // prints the outcome. `cancel` ends the copy (Ctrl+C); the file being
  // written keeps what it has. Sets the exit status: a run that left files
  // uncopied or the card partly unlisted fails, with a line on the error
  // output that says how many files and why.
  void RunSynchronization(CModBusHelper& link, CCancelEvent& cancel);

  // Where the reasons of a failure go besides the outcome messages:
  // standard error unless set.
  void SetErrorOutput(IConsoleOutput& errors) { m_errors = &errors; }
  // The error output's line for a run that did not copy everything (no line
  // feed): how many files were not copied and the first reason.
  static std::string FailureLine(const CLocalization& localization, const SCopyFailures& failures);

  const std::string& Folder() const { return m_folder; }
  EFileFilter Filter() const { return m_filter; }
  int ExitStatus() const { return m_exitStatus; }
  void SetExitStatus(int status) { m_exitStatus = status; }
  bool ConsoleMode() const { return m_consoleMode; }
  bool ConsoleFinished() const { return m_consoleFinished; }
  void SetConsoleFinished() { m_consoleFinished = true; }
  const boost::program_options::variables_map& Options() const { return m_options; }

  // Prints a text and a line feed.
  void PrintLine(const std::string& text);
  void Print(const std::string& text);

 private:
  bool Given(const char* name) const;
  void PrintHelp();
  void Fail(const std::string& message, int status);

  SAppSettings& m_settings;
  CLocalization& m_localization;
  IConsoleOutput& m_out;
  CStdConsoleOutput m_stdErrors{STDERR_FILENO};
  IConsoleOutput* m_errors = &m_stdErrors;
  boost::program_options::variables_map m_options;
  bool m_consoleMode = false;
  bool m_consoleFinished = false;
  int m_exitStatus = kExitCompleted;
  std::string m_folder;
  EFileFilter m_filter = EFileFilter::kAllFiles;
};

}  // namespace tarvik

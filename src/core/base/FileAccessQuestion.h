#pragma once

#include <string>

namespace tarvik {

// Asks the operator what to do with a local file that cannot be opened for
// writing. Called on the worker thread, which waits for the answer.
class IFileAccessQuestion {
 public:
  enum EProblem : int {
    kSharingViolation = 0,  // another process holds a lock on the file
    kAccessDenied = 1,      // the permissions of the file or its folder, or a link in the way
    kWriteFailed = 2,       // the file was opened but writing it failed (a full disk, a broken drive)
    kNameTaken = 3,         // another card file of the same run was written to this local file
  };
  enum EAnswer : int {
    kAbort = 0,   // stop the whole copy
    kRetry = 1,   // try to open the file again
    kIgnore = 2,  // skip this file
  };

  virtual ~IFileAccessQuestion() = default;

  // `localPath` is the file (or folder) that could not be opened or written,
  // `systemError` the system's errno of the failure (0 when none applies).
  // Returns one of EAnswer; any other value counts as kIgnore.
  virtual int AskFileAccess(const std::string& localPath, EProblem problem, int systemError) = 0;
};

}  // namespace tarvik

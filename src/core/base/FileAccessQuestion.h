#pragma once

#include <string>

namespace tarvik {

// Asks the operator what to do with a local file that cannot be opened for
// writing. Called on the worker thread, which waits for the answer.
class IFileAccessQuestion {
 public:
  enum EProblem : int {
    kSharingViolation = 0,  // another process holds a lock on the file
    kAccessDenied = 1,      // the permissions of the file or its folder
  };
  enum EAnswer : int {
    kAbort = 0,   // stop the whole copy
    kRetry = 1,   // try to open the file again
    kIgnore = 2,  // skip this file
  };

  virtual ~IFileAccessQuestion() = default;

  // `localPath` is the file that could not be opened. Returns one of EAnswer;
  // any other value counts as kIgnore.
  virtual int AskFileAccess(const std::string& localPath, EProblem problem) = 0;
};

}  // namespace tarvik

#pragma once

#include <string>

namespace tarvik {

// Asks the operator what to do with a target file that already exists. An
// operation calls it on its worker thread and waits for the answer; the
// window side shows the question on its own thread and must never wait for
// the worker while answering.
class IFileExistsQuestion {
 public:
  // The answers, numbered as the question dialog numbers its buttons.
  enum EAnswer : int {
    kAppend = 0,
    kAppendAll = 1,
    kRewrite = 2,
    kRewriteAll = 3,
    kSkip = 4,
    kSkipAll = 5,
    kCancel = 6,
  };
  // Button pairs to offer, as a bit set.
  enum EButtons : unsigned {
    kAppendButtons = 1u << 0,   // Append, Append all
    kRewriteButtons = 1u << 1,  // Rewrite, Rewrite all
    kSkipButtons = 1u << 2,     // Skip, Skip all
    kCancelButton = 1u << 3,
    kAllButtons = kAppendButtons | kRewriteButtons | kSkipButtons | kCancelButton,
    kNoAppendButtons = kRewriteButtons | kSkipButtons | kCancelButton,
  };

  virtual ~IFileExistsQuestion() = default;

  // `fileName` is the name shown in the question; `buttons` the offered
  // buttons. Returns one of EAnswer (closing the question without a button
  // gives whatever the window side decides; callers treat unknown values as
  // their documented default).
  virtual int AskFileExists(const std::string& fileName, unsigned buttons) = 0;
};

}  // namespace tarvik

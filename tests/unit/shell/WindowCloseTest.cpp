/*
 * Drives CWindowClose through scripted sequences of dialogs and checks the step it returns at each
 * point. A close request is answered from the dialog shown at that moment; later dialog changes go
 * to the same object, whose pending state decides whether they lead to a step. A request made over
 * a busy dialog stays pending until no dialog is left, and only then gives the close step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/shell/WindowClose.h"

using namespace tarvik;

namespace {

using Modal = CWindowClose::EModal;
using Step = CWindowClose::EStep;

// What happens over the window after a close request: each entry is the
// dialog shown when the window next looks, and the step it must take.
struct SCase {
  const char* name;
  Modal atRequest;
  Step onRequest;
  std::vector<std::pair<Modal, Step>> then;
  // True only when the script ends before the pending request has led to kClose.
  bool pendingAtEnd;
};

}  // namespace

TEST(WindowClose, FollowsTheDialogsOfTheCommand) {
  const SCase cases[] = {
      {"nothing shown closes at once", Modal::kNone, Step::kClose, {}, false},
      {"a busy dialog is cancelled, then the window closes",
       Modal::kBusyDialog,
       Step::kCancelBusy,
       {{Modal::kNone, Step::kClose}},
       false},
      {"the next step's busy dialog is cancelled too",
       Modal::kBusyDialog,
       Step::kCancelBusy,
       {{Modal::kBusyDialog, Step::kCancelBusy}, {Modal::kNone, Step::kClose}},
       false},
      {"a message after the cancel is read first",
       Modal::kBusyDialog,
       Step::kCancelBusy,
       {{Modal::kOther, Step::kNothing}, {Modal::kNone, Step::kClose}},
       false},
      {"a question with no command behind it keeps the window",
       Modal::kOther,
       Step::kNothing,
       {{Modal::kNone, Step::kNothing}},
       false},
      {"a close stays pending while the command's dialog is up",
       Modal::kBusyDialog,
       Step::kCancelBusy,
       {{Modal::kBusyDialog, Step::kCancelBusy}},
       true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object per case, since a pending request carries over from call to call.
    CWindowClose close;
    EXPECT_EQ(close.OnCloseRequest(c.atRequest), c.onRequest);
    for (const auto& [modal, step] : c.then) EXPECT_EQ(close.OnModalChanged(modal), step);
    EXPECT_EQ(close.Pending(), c.pendingAtEnd);
  }
}

TEST(WindowClose, DialogsWithoutARequestDoNothing) {
  CWindowClose close;
  for (Modal modal : {Modal::kNone, Modal::kBusyDialog, Modal::kOther}) {
    EXPECT_EQ(close.OnModalChanged(modal), Step::kNothing);
  }
  EXPECT_FALSE(close.Pending());
}

// Over kOther alone a request leaves nothing pending, as the question case above shows. Here the
// first request is already pending and must survive the second.
TEST(WindowClose, ASecondRequestDuringTheCancelKeepsWaiting) {
  CWindowClose close;
  EXPECT_EQ(close.OnCloseRequest(Modal::kBusyDialog), Step::kCancelBusy);
  // The operator closes again while the cancelled command ends with a message.
  EXPECT_EQ(close.OnCloseRequest(Modal::kOther), Step::kNothing);
  EXPECT_TRUE(close.Pending());
  EXPECT_EQ(close.OnModalChanged(Modal::kNone), Step::kClose);
}

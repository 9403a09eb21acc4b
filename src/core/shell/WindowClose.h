#pragma once

namespace tarvik {

// Closing the main window while a dialog of a command is shown. The window
// system does not hand a close to a window that a modal dialog blocks, so
// the window learns of it apart and follows these rules: a busy dialog's
// command is cancelled and the window closes as soon as no dialog is left;
// a question the program asks (a message box, a file dialog) is answered
// first; a close with nothing shown is an ordinary one.
class CWindowClose {
 public:
  // What the window shows over itself.
  enum class EModal { kNone, kBusyDialog, kOther };
  enum class EStep {
    kNothing,     // nothing to do now
    kCancelBusy,  // cancel the command behind the busy dialog
    kClose,       // close the window now
  };

  // The operator asked to close the window.
  EStep OnCloseRequest(EModal modal);
  // A dialog closed or opened over the window (the window's event loop has
  // taken over again).
  EStep OnModalChanged(EModal modal);

  // A close is waiting for the dialogs to end.
  bool Pending() const { return m_pending; }

 private:
  EStep Next(EModal modal);

  bool m_pending = false;
};

}  // namespace tarvik

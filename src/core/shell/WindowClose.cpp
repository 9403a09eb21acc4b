#include "core/shell/WindowClose.h"

namespace tarvik {

CWindowClose::EStep CWindowClose::OnCloseRequest(EModal modal) {
  // A question asked with nothing running behind it keeps the window until
  // it is answered, as before.
  if (modal == EModal::kOther && !m_pending) return EStep::kNothing;
  m_pending = true;
  return Next(modal);
}

CWindowClose::EStep CWindowClose::OnModalChanged(EModal modal) {
  if (!m_pending) return EStep::kNothing;
  return Next(modal);
}

CWindowClose::EStep CWindowClose::Next(EModal modal) {
  switch (modal) {
    case EModal::kNone:
      m_pending = false;
      return EStep::kClose;
    case EModal::kBusyDialog:
      // The next step of a command opened its dialog: it goes too.
      return EStep::kCancelBusy;
    case EModal::kOther:
      // A message at the end of the cancelled command is read first.
      return EStep::kNothing;
  }
  return EStep::kNothing;
}

}  // namespace tarvik

#pragma once

#include <QIcon>

namespace tarvik {

// The images of the main window's toolbar, 16 x 16, in the order the buttons
// refer to them.
enum class EToolbarImage : int {
  kReadAll = 0,
  kSaveAll,
  kSaveChanged,
  kSaveToFile,
  kReadFromFile,
  kStarted,   // the link runs: pressing stops it
  kStopped,   // the link is stopped: pressing starts it
  kLinkDown,  // no answer from the logger
  kLinkUp,    // the logger answers
};

QIcon ToolbarImage(EToolbarImage image);

// The program's icon, drawn at the usual sizes.
QIcon ApplicationIcon();

}  // namespace tarvik

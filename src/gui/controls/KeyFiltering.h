#pragma once

class QKeyEvent;

namespace tarvik {

// Key presses as the filtered entry fields see them.

// A shortcut that changes the text other than by typing or Backspace/Delete
// (paste, cut, undo, redo, deleting words or lines): the filtered fields
// ignore it, as they ignore every character they do not take.
bool IsEditingShortcut(const QKeyEvent& event);

// A key that types text: printable characters without Ctrl or Alt.
bool IsTypedText(const QKeyEvent& event);

}  // namespace tarvik

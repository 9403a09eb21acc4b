#pragma once

namespace tarvik {

// A built-in text: the key that a language file may replace and the number of
// the built-in string table.
struct SStringId {
  const char* key;
  int number;
};

}  // namespace tarvik

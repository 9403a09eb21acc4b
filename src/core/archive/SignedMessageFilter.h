#pragma once

#include <cstddef>
#include <functional>

namespace tarvik {

// Turns a file's bytes into its signed message: every 37-byte span that
// begins with ";#" (a signature field with the CR LF of its line) is left
// out, scanning on after the span. The file may arrive in pieces of any size;
// a span may start in one piece and end in a later one, and a ";" at the end
// of a piece is held back until the next piece shows whether "#" follows.
class CSignedMessageFilter {
 public:
  static constexpr std::size_t kSpanLength = 37;
  using TSink = std::function<void(const char* data, std::size_t size)>;

  explicit CSignedMessageFilter(TSink sink) : m_sink(std::move(sink)) {}

  void Feed(const char* data, std::size_t size);
  // The end of the file: passes on a held-back ";".
  void Finish();

 private:
  TSink m_sink;
  std::size_t m_skip = 0;        // bytes of a span still to leave out
  bool m_heldSemicolon = false;  // the previous piece ended in a ";" not yet passed on
};

}  // namespace tarvik

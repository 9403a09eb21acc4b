#pragma once

namespace tarvik {

// A manual-reset event on an eventfd: once set it stays set until Reset.
// Every blocking wait of a worker polls the descriptor of the event it was
// given next to its own descriptors, so that setting the event ends the wait
// at once.
class CCancelEvent {
 public:
  CCancelEvent();
  ~CCancelEvent();
  CCancelEvent(const CCancelEvent&) = delete;
  CCancelEvent& operator=(const CCancelEvent&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until the event is set or `ms` milliseconds have passed (a negative
  // value waits without limit). True when the event is set.
  bool Wait(int ms) const;
  // Readable while the event is set.
  int fd() const { return m_fd; }

 private:
  int m_fd = -1;
};

}  // namespace tarvik

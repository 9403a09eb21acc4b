#pragma once

#include <string>

#include "core/base/LongRunDlgModel.h"

namespace tarvik {

class CLocalization;

// The channel progress dialog of a channel list read or write, without its
// widgets: caption "Чтение каналов" or "Запись каналов", a text naming the
// channel at hand ("Чтение канала N" / "Запись канала N", N counted from 1),
// and a bar from 0 to the number of channels whose position is the index of
// the item that finished last. Cancelling and closing follow the busy
// dialog's rules (Flow).
class CProcessChannelsDlgModel {
 public:
  CProcessChannelsDlgModel(const CLocalization& localization, bool write, int channelCount);

  static std::string CaptionText(const CLocalization& localization, bool write);
  // The text while channel `channel` (0-based) is transferred.
  static std::string ItemText(const CLocalization& localization, bool write, int channel);

  // An item of the list starts: channel `channel` (0-based).
  void OnItemStarting(int channel);
  // The item at `index` of the list has finished.
  void OnItemFinished(int index);

  const std::string& Caption() const { return m_caption; }
  // Empty until the first item starts.
  const std::string& Text() const { return m_text; }
  int RangeMaximum() const { return m_count; }
  int Position() const { return m_position; }
  std::string CancelText() const { return CLongRunDlgModel::CancelText(m_localization); }

  CLongRunDlgModel& Flow() { return m_flow; }
  const CLongRunDlgModel& Flow() const { return m_flow; }

 private:
  const CLocalization& m_localization;
  bool m_write;
  int m_count;
  std::string m_caption;
  std::string m_text;
  int m_position = 0;
  CLongRunDlgModel m_flow;
};

}  // namespace tarvik

/*
 * Builds the state line's four labelled items from a decoded state and lays them out, either as
 * one tab-separated text or as two rows of two. MakeStateLineItems fixes the order of the items,
 * and the row functions pick them by index, so reordering them there moves texts between rows.
 * Nothing is kept between calls, and widths are measured solely through the caller's metrics.
 */
#include "core/devicelink/StatusLine.h"

#include <algorithm>

#include "StringIds.h"
#include "core/base/Localization.h"
#include "core/base/TextFormat.h"

namespace tarvik {

namespace {

// Each label is joined to its own part, so that a label of a language file
// is shown as it is, a per cent sign included.
SStateLineItem Item(const CLocalization& localization, SStringId label, const std::string& valuePart) {
  SStateLineItem item;
  item.label = localization.GetString(label);
  item.text = item.label + valuePart;
  return item;
}

std::string FitRow(const SStateLineItem& first, const SStateLineItem& second, int width, const STextMetrics& metrics) {
  const std::string whole = first.text + kStateLineGap + second.text;
  if (metrics.width(whole) <= width) return whole;
  const int gap = metrics.width(kStateLineGap);
  // The least of the first item that stays in view: its label and an ellipsis.
  const int least = std::min(metrics.width(first.label + ": \u2026"), std::max(0, width - gap));
  // With a width of 40, a gap of 4 and a second item of 20, the first gets 16. With a second item
  // of 30 only 6 remain; if the label and ellipsis need 12, the first is cut to 12 and the second
  // to 24.
  const int room = width - gap - metrics.width(second.text);
  if (room >= least) return metrics.elide(first.text, room) + kStateLineGap + second.text;
  const std::string head = metrics.elide(first.text, least);
  const int secondRoom = width - gap - metrics.width(head);
  // The head and the gap already fill the width, so the row is cut as one text.
  if (secondRoom <= 0) return metrics.elide(whole, width);
  return head + kStateLineGap + metrics.elide(second.text, secondRoom);
}

}  // namespace

StateLineItems MakeStateLineItems(const CLocalization& localization, const STarvikState& state) {
  return {
      Item(localization, IDS_LAST_START_CAUSE, FormatText(": %s.", StartCauseText(localization, state.start_cause))),
      Item(localization, IDS_LAST_NET_ERR, FormatText(": %d.", static_cast<std::uint16_t>(state.last_net_error))),
      Item(localization, IDS_MEM_SIGNATURE, FormatText(": %s.", state.memory_signature)),
      Item(localization, IDS_STATUS_FLAGS, FormatText(": %s.", StatusFlagsText(localization, state.status_flags)))};
}

std::string StateLineText(const CLocalization& localization, const STarvikState& state) {
  std::string line;
  for (const SStateLineItem& item : MakeStateLineItems(localization, state)) line += item.text + "\t";
  return line;
}

StateLineRows MakeStateLineRows(const StateLineItems& items) {
  return {items[0].text + kStateLineGap + items[1].text, items[2].text + kStateLineGap + items[3].text};
}

StateLineRows FitStateLineRows(const StateLineItems& items, int width, const STextMetrics& metrics) {
  return {FitRow(items[0], items[1], width, metrics), FitRow(items[2], items[3], width, metrics)};
}

}  // namespace tarvik

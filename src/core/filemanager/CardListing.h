#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/FileFolderInfo.h"
#include "core/devicelink/CardStatus.h"
#include "core/devicelink/FileInfo.h"
#include "core/devicelink/ModbusError.h"

namespace tarvik {

// The memory card as the card panel shows it.

// The pattern that lists a card folder (one ending with "\"): "\Архив\*.*".
std::string CardListingPattern(std::string_view folder);

// A card entry as a row: name, attributes, size, its time stamp (the year
// counted from 2000) as creation time in nanoseconds since 1970 with the
// fields as stored, kind 2 for a folder (0 for ".."), 1 for a file, and
// `path` = folder + name.
CFileFolderInfo CardRow(const SFileInfo& entry, std::string_view folder);
std::vector<CFileFolderInfo> CardRows(const std::vector<SFileInfo>& entries, std::string_view folder);

// Whether a listing command's outcome is a listing to show: the logger
// ends every listing by saying there are no (more) entries, which the link
// keeps as the last exchange's refusal; any other failure leaves the panel
// as it was.
bool IsCardListingComplete(bool failed, ModbusError code);

// The card path label: "\Tarvik" followed by the folder ("\Tarvik\Архив\").
std::string CardPathLabel(std::string_view folder);

// The card status kept after a refresh read it: what the logger returned;
// without an answer, a card-status refusal (22) means no usable card (state
// 0), any other failure keeps what was known.
SCardStatus CardStatusAfterRefresh(const SCardStatus& kept, const SCardStatus* returned, ModbusError error);

// The card's space is shown only for a usable card (state not 0).
inline bool ShowsCardSpace(const SCardStatus& status) { return status.state != 0; }

// Whether showing the file manager reads the card by itself, as Refresh
// does (its status, then the listing of its folder): only while the link to
// the logger is up, the card panel is enabled (the logger has a card) and the
// panel has not shown a listing of the card yet. Later listings are the
// operator's (Refresh, opening a folder); a link that is down leaves the
// panel empty.
bool ListsCardWhenShown(bool linkUp, bool cardPanelEnabled, bool cardListed);

}  // namespace tarvik

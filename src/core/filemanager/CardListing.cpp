/*
 * Turns the entries of a memory card folder into panel rows, and decides when a listing counts as
 * complete, when the card is read unasked and which card status is kept. CardRows drops the "."
 * entry and hands the others to CardRow.
 */
#include "core/filemanager/CardListing.h"

#include <ctime>

namespace tarvik {

std::string CardListingPattern(std::string_view folder) { return std::string(folder) + "*.*"; }

CFileFolderInfo CardRow(const SFileInfo& entry, std::string_view folder) {
  CFileFolderInfo row;
  row.findData.name = entry.name;
  row.findData.attributes = entry.attributes;
  std::tm fields{};
  // tm_year counts from 1900 and tm_mon from 0, so a stored year 24 and month 3 become 124 and 2.
  fields.tm_year = entry.year + 2000 - 1900;
  fields.tm_mon = entry.month - 1;
  fields.tm_mday = entry.day;
  fields.tm_hour = entry.hour;
  fields.tm_min = entry.minute;
  fields.tm_sec = entry.second;
  // timegm reads the fields as UTC, so the computer's time zone does not shift them; the factor
  // turns seconds into nanoseconds.
  row.findData.creationTime = static_cast<std::int64_t>(::timegm(&fields)) * 1000000000;
  row.findData.lastWriteTime = row.findData.creationTime;
  if (entry.IsDirectory()) {
    row.kind = entry.name == ".." ? CFileFolderInfo::kParent : CFileFolderInfo::kFolder;
  } else {
    row.kind = CFileFolderInfo::kFile;
    row.size = entry.size;
  }
  row.findData.size = row.size;
  row.path = std::string(folder) + entry.name;
  return row;
}

std::vector<CFileFolderInfo> CardRows(const std::vector<SFileInfo>& entries, std::string_view folder) {
  std::vector<CFileFolderInfo> rows;
  rows.reserve(entries.size());
  // The folder itself is no row, whatever the logger marks it as.
  for (const SFileInfo& entry : entries) {
    if (entry.name != ".") rows.push_back(CardRow(entry, folder));
  }
  return rows;
}

bool IsCardListingComplete(bool failed, ModbusError code) {
  return !failed || code == ModbusError::NoMoreFiles || code == ModbusError::NoFiles;
}

bool ListsCardWhenShown(bool linkUp, bool cardPanelEnabled, bool cardListed) {
  return linkUp && cardPanelEnabled && !cardListed;
}

std::string CardPathLabel(std::string_view folder) { return "\\Tarvik" + std::string(folder); }

SCardStatus CardStatusAfterRefresh(const SCardStatus& kept, const SCardStatus* returned, ModbusError error) {
  if (returned) return *returned;
  // Only the state is reset on a refusal; the other fields keep their last known values.
  SCardStatus status = kept;
  if (error == ModbusError::CardStatusReadError) status.state = 0;
  return status;
}

}  // namespace tarvik

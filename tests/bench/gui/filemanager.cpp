// The file manager with big folders: a local folder of 10 000 files and a
// memory-card folder of 1 000 entries served by the simulated logger.
// - How long the list takes to fill once the entries are there (the
//   listing's rows handed to the panel and painted), against a plain tree
//   widget filled with the same texts.
// - How free the window's thread stays while folders are listed over and
//   over: a 5 ms timer on the window's thread records how late each tick
//   comes; the idle page is the reference.
// Every figure is measured in this process, so they compare within one run.
//
// Usage: bench_filemanager [seconds per scenario]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SimLink.h"
#include "TempDir.h"
#include "Lateness.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/filemanager/FilePanelSort.h"
#include "core/filemanager/FileRowTexts.h"
#include "core/filemanager/LocalListing.h"
#include "core/operations/BackgroundQueue.h"
#include "gui/filemanager/FileManagerCtrl.h"
#include "gui/filemanager/FilePanelCtrl.h"

using namespace tarvik;
using namespace tarvik::bench;
using tarvik::test::CSimLink;

namespace {

constexpr int kLocalFiles = 10000;
constexpr int kCardFiles = 1000;

// The same rows' texts in a plain tree widget of five columns, painted.
double PlainFillMs(const std::vector<CFileFolderInfo>& rows, QSize size) {
  QTreeWidget plain;
  plain.setColumnCount(5);
  plain.setRootIsDecorated(false);
  plain.setUniformRowHeights(true);
  plain.resize(size);
  plain.show();
  return MedianMs(9, [&] {
    plain.clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(rows.size()));
    for (const CFileFolderInfo& row : rows) {
      const SFileNameParts parts = SplitFileName(row.findData.name);
      auto* item = new QTreeWidgetItem;
      item->setText(1, QString::fromStdString(parts.name));
      item->setText(2, QString::fromStdString(parts.extension));
      item->setText(3, QString::fromStdString(FileSizeText(row.size)));
      item->setText(4, QStringLiteral("01.03.2026 12:00:00"));
      items << item;
    }
    plain.addTopLevelItems(items);
    plain.viewport()->repaint();
  });
}

void PrintFill(const char* what, double panel, double plain) {
  std::printf("%-48s %9.3f ms\n%-48s %9.3f ms\n%-48s %9.2f\n", what, panel, "  plain tree widget, same texts", plain,
              "  ratio", plain > 0 ? panel / plain : 0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  TempDir dir;
  for (int i = 0; i < kLocalFiles; ++i) dir.Write("local/big/f" + std::to_string(100000 + i) + ".csv", "1");
  for (int i = 0; i < kCardFiles; ++i) dir.Write("card/BIG/F" + std::to_string(10000 + i) + ".CSV", "1");
  dir.Write("local/small/a.csv", "a");

  CSimLink link(CSimLink::CardSettings(dir / "card"));
  if (!link.Open()) {
    std::fprintf(stderr, "the simulated logger did not start\n");
    return 1;
  }
  SAppSettings settings;
  settings.device_address = CSimLink::kAddress;
  CLocalization localization;
  CBackgroundQueue queue(link.m_link, settings);
  CFileManagerCtrl page(settings, SDeviceCommandContext{link.m_link, queue, localization},
                        (dir / "local" / "small").string());
  page.resize(1000, 700);
  page.show();
  const std::string big = (dir / "local" / "big").string();
  const std::string small = (dir / "local" / "small").string();

  // --- Filling the lists once the entries are there ---
  // The local listing comes sorted from its worker, as the page lists.
  SLocalListing listing = ListLocalFolder(big);
  page.LocalList()->Sort().Sort(listing.rows);
  const double localFill = MedianMs(9, [&] {
    page.LocalList()->SetRows(listing.rows, {}, page.LocalList()->Sort());
    page.LocalList()->viewport()->repaint();
  });
  std::printf("filling a list once its entries are there (median of 9, painted)\n");
  PrintFill("local folder, 10 000 files", localFill, PlainFillMs(listing.rows, page.LocalList()->size()));
  // The core's part: the sort by name (on the listing's worker for a local
  // folder, on the window's thread for the card) and the rows' texts.
  const double copying = MedianMs(9, [&] { std::vector<CFileFolderInfo> rows = listing.rows; });
  const double sorting = MedianMs(9, [&] {
    std::vector<CFileFolderInfo> rows = listing.rows;
    CFilePanelSort().Sort(rows);
  });
  std::size_t textBytes = 0;
  const double texts = MedianMs(9, [&] {
    for (const CFileFolderInfo& row : listing.rows) textBytes += FileRowTexts(row).date.size();
  });
  std::printf("%-48s %9.3f ms\n%-48s %9.3f ms\n", "  of which sorting by name", sorting - copying,
              "  of which the rows' texts", texts);

  page.ListCard("\\BIG");
  const std::vector<CFileFolderInfo> cardRows = page.CardList()->Rows();
  if (cardRows.size() < kCardFiles) {
    std::fprintf(stderr, "the card folder was listed with %zu entries\n", cardRows.size());
    return 1;
  }
  const double cardFill = MedianMs(9, [&] {
    page.CardList()->SetRows(cardRows);
    page.CardList()->viewport()->repaint();
  });
  PrintFill("card folder, 1 000 entries", cardFill, PlainFillMs(cardRows, page.CardList()->size()));

  // --- Whole listings, from the request to the filled list ---
  const double localWhole = MedianMs(5, [&] {
    bool listed = false;
    const auto connection = QObject::connect(&page, &CFileManagerCtrl::localListed, [&] { listed = true; });
    page.ListLocal(big);
    while (!listed) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
  });
  const double cardWhole = MedianMs(5, [&] { page.ListCard("\\BIG"); });
  std::printf("\nwhole listing, request to filled list (median of 5)\n%-48s %9.3f ms\n%-48s %9.3f ms\n",
              "local folder, 10 000 files (worker + fill)", localWhole,
              "card folder, 1 000 entries (busy dialog + fill)", cardWhole);

  // --- The window's thread while folders are listed over and over ---
  std::printf("\nwindow thread: lateness of a %d ms timer, ms (ratio: p99 against the idle page)\n", kTickMs);
  std::printf("%-48s %7s %9s %9s %9s %9s\n", "scenario", "ticks", "median", "p99", "max", "ratio");
  const SLateness reference = MeasureLateness(seconds, 20);
  PrintLateness("idle page (reference)", reference, reference);
  bool toBig = true;
  PrintLateness("local 10 000 files listed over and over", MeasureLateness(seconds, 20, [&] {
          if (page.IsLocalListing()) return;
          page.ListLocal(toBig ? big : small);
          toBig = !toBig;
        }),
        reference);
  bool listing_card = false;
  PrintLateness("card 1 000 entries listed over and over", MeasureLateness(seconds, 20, [&] {
          if (listing_card) return;
          listing_card = true;
          page.ListCard("\\BIG");
          listing_card = false;
        }, &listing_card),
        reference);
  page.close();
  return textBytes > 0 ? 0 : 1;
}

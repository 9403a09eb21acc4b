// How free the window's thread stays while the window works against the
// simulated logger. A 5 ms timer on the window's thread records how late each
// of its ticks comes; the same window with the link stopped is the reference.
// Every scenario runs in this process, so the figures compare within one run.
//
// Usage: bench_window [seconds per scenario]
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "RandomBytes.h"
#include "SimulatedLogger.h"
#include "TempDir.h"
#include "Lateness.h"
#include "core/base/AppSettings.h"
#include "core/shell/TarvikConfiguratorApp.h"
#include "core/base/OperationRunner.h"
#include "core/devicelink/ProcessArciveChannelsOperation.h"
#include "gui/config/CSPanelMiddleCtrl.h"
#include "gui/controls/ListCtrlEx.h"
#include "core/shell/SynchronizationController.h"
#include "gui/shell/SynchronizationArea.h"
#include "gui/shell/TarvikConfiguratorDlg.h"

#include <QStandardItemModel>
#include <QTableView>

using namespace tarvik;
using namespace tarvik::bench;

namespace {


// The channel table refreshed after a read: every row of the state taken
// again and the table painted (its model reading the shown cells' texts,
// check boxes and colours from the state), against a plain table view of the
// same size filled with the same texts.
void RefreshBenchmark(CTarvikConfiguratorDlg& window) {
  auto* panel = window.findChild<CCSPanelMiddleCtrl*>();
  CListCtrlEx* list = panel->List();
  // The window shown with the table's own tab in front: a hidden table
  // paints nothing (the scenarios before leave the window hidden).
  window.show();
  auto* tabs = window.findChild<QTabWidget*>("tabs");
  for (int i = 0; tabs && i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(panel)) tabs->setCurrentIndex(i);
  if (!list->isVisible()) std::printf("(the channel table is not visible: its figure is not painted)\n");
  const double table = MedianMs(50, [&] {
    panel->ReloadFromSettings();
    list->viewport()->repaint();
  });
  QStandardItemModel model(64, 16);
  QTableView reference;
  reference.setModel(&model);
  reference.resize(list->size());
  reference.show();
  const double plain = MedianMs(50, [&] {
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < 16; ++c)
        model.setData(model.index(r, c), QString::fromStdString(panel->State().CellText(r, static_cast<EChannelColumn>(c))));
    reference.viewport()->repaint();
  });
  std::printf("\nchannel table refreshed after a read (64 rows x 16 columns, painted)\n");
  std::printf("%-44s %9.3f ms\n%-44s %9.3f ms\n%-44s %9.2f\n", "channel table", table, "plain table view, same texts",
              plain, "ratio", plain > 0 ? table / plain : 0);
}

// Read all 64 channels through the channel progress dialog from the logger
// pacing its line at 115200 baud, against the time the bytes need on the
// line (10 bits a byte).
void ReadAllBenchmark(CTarvikConfiguratorDlg& window, CSimulatedLogger& sim, CModBusHelper& link) {
  auto* panel = window.findChild<CCSPanelMiddleCtrl*>();
  std::vector<double> ratios;
  double elapsed = 0, limit = 0;
  for (int run = 0; run < 3; ++run) {
    const std::uint64_t bytes = sim.GetBytesHeard() + sim.GetBytesSent();
    QElapsedTimer clock;
    clock.start();
    panel->ReadAll();
    elapsed = clock.nsecsElapsed() / 1e9;
    limit = (sim.GetBytesHeard() + sim.GetBytesSent() - bytes) * 10.0 / 115200.0;
    ratios.push_back(elapsed / limit);
  }
  // The same list read by the operation alone, on a worker, without the dialog.
  std::vector<double> bare;
  for (int run = 0; run < 3; ++run) {
    SDeviceRequest request;
    request.command = DeviceCommand::ReadChannelList;
    request.address = 16;
    request.input = CChannelTableState::AllChannels();
    const std::uint64_t bytes = sim.GetBytesHeard() + sim.GetBytesSent();
    QElapsedTimer clock;
    clock.start();
    COperationRunner runner(std::make_unique<CProcessArciveChannelsOperation>(link, std::move(request)));
    runner.Start();
    runner.Wait();
    bare.push_back((clock.nsecsElapsed() / 1e9) / ((sim.GetBytesHeard() + sim.GetBytesSent() - bytes) * 10.0 / 115200.0));
  }
  std::sort(bare.begin(), bare.end());
  std::printf("\nthe operation alone, ratio %.3f\n", bare[1]);
  std::sort(ratios.begin(), ratios.end());
  std::printf("\nRead all 64 channels through the progress dialog at 115200 baud (median of 3)\n");
  std::printf("%-44s %9.3f s\n%-44s %9.3f s\n%-44s %9.3f\n", "elapsed (last run)", elapsed,
              "line limit for its bytes (last run)", limit, "ratio", ratios[1]);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  TempDir dir;

  SSimSettings logger;
  logger.link = dir / "port";
  logger.address = 16;
  logger.baud = 115200;
  // A 2 MB card for the background synchronization.
  dir.Write("card/2026/BIG.CSV", RandomBytes(2u << 20, 7));
  logger.card = dir / "card";
  CSimulatedLogger sim(logger);
  if (!sim.Start()) {
    std::fprintf(stderr, "the simulated logger did not start\n");
    return 1;
  }
  sim.SetPacing(true);

  CTarvikConfiguratorApp app(dir / "none");
  SAppSettings& settings = app.Settings();
  settings.com_port = sim.PortPath();
  settings.connection_type = 1;
  settings.port_speed = 9;
  settings.device_address = 16;
  settings.operational_data_read_interval = 200;
  settings.link_started = false;
  CTarvikConfiguratorDlg window(app, dir / "settings.cfg");
  window.show();
  auto* startStop = window.findChild<QAction*>("buttonStartStop");
  auto* readAll = window.findChild<QAction*>("actionReadAll");

  std::printf("window thread: lateness of a %d ms timer, ms (ratio: p99 against the stopped link)\n", kTickMs);
  std::printf("%-48s %7s %9s %9s %9s %9s\n", "scenario", "ticks", "median", "p99", "max", "ratio");
  const SLateness reference = MeasureLateness(seconds, 100);
  PrintLateness("link stopped (reference)", reference, reference);

  startStop->trigger();  // opens the link behind the busy dialog
  PrintLateness("state and live values polled at 115200", MeasureLateness(seconds, 100), reference);

  // Read all again and again: each one runs its dialogs on this thread.
  bool reading = false;
  const auto readAllAgain = [&] {
    if (reading) return;
    reading = true;
    readAll->trigger();
    reading = false;
  };
  PrintLateness("Read all over and over", MeasureLateness(seconds, 100, readAllAgain, &reading),
        reference);

  // The same while a background synchronization copies the card.
  CSynchronizationController& sync = window.Synchronization().Controller();
  sync.StartSynchronization(EFileFilter::kAllFiles, true, false, (dir / "sync").string());
  PrintLateness("sync in the background + Read all", MeasureLateness(seconds, 100, readAllAgain, &reading),
        reference);
  const CCopyFilesFoldersOperation* copying = sync.RunningOperation();
  std::printf("  (the synchronization copied %llu bytes meanwhile)\n",
              copying ? static_cast<unsigned long long>(copying->OverallDone()) : 0ULL);
  sync.CancelRun();
  while (sync.HasRun()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);

  // A logger that says nothing: every request waits out its time-out.
  sim.AnswerNothing(1 << 30);
  PrintLateness("silent logger, polled", MeasureLateness(seconds, 100), reference);
  PrintLateness("silent logger, Read all over and over", MeasureLateness(seconds, 100, readAllAgain, &reading),
        reference);
  sim.AnswerNothing(0);

  RefreshBenchmark(window);
  settings.polling_allowed = false;  // only the read on the line
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1500) QApplication::processEvents();  // polls in flight end
  ReadAllBenchmark(window, sim, app.Link());
  settings.polling_allowed = true;

  startStop->trigger();
  window.close();
  return 0;
}

#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/FileFolderInfo.h"
#include "core/base/InterruptLevel.h"
#include "core/base/MainCommand.h"
#include "core/base/Subscription.h"
#include "core/devicelink/CardStatus.h"
#include "core/filemanager/FileManagerToolbar.h"
#include "gui/devicelink/DeviceCommands.h"

class QAction;
class QLabel;
class QStyle;
class QToolBar;

namespace tarvik {

class CFilePanelCtrl;
class COperationRunner;
struct SAppSettings;

// The file manager page: a local folder on the left, a folder of the
// logger's memory card on the right, and the commands that work on them
// (refresh, copy from the card, delete, create a folder and the archive
// commands) on a toolbar above. Local folders are listed on a worker, so a
// big folder never holds up the window; the card is listed, copied from and
// deleted on behind the busy dialogs with the polling paused.
class CFileManagerCtrl : public QWidget {
  Q_OBJECT

 public:
  // Card work starts or has ended, at a level: 0 deletion, 1 listing, 2 copy
  // (the card synchronization pauses and resumes by it).
  using CardWork = std::function<void(EInterruptLevel level)>;

  // Lists `localFolder` (the current folder when empty) at once; the card
  // is listed when the page is first shown while the link is up (see
  // SetLinkUp), else by the first Refresh.
  CFileManagerCtrl(SAppSettings& settings, const SDeviceCommandContext& device, const std::string& localFolder = {},
                   QWidget* parent = nullptr);
  ~CFileManagerCtrl() override;

  void Relabel();

  // Whether the link to the logger is up (the window's link indicator says
  // so). Showing the page while it is up lists the card, as Refresh does,
  // until a listing of the card has been shown.
  void SetLinkUp(bool up) { m_linkUp = up; }
  // The card panel shows a listing of the card.
  bool IsCardListed() const { return m_cardListed; }

  // The window's keys: copy, create folder, delete, refresh, each only when
  // its button is enabled.
  void RunCommand(EMainCommand command);
  void SetCardWorkCallbacks(CardWork starts, CardWork ends) {
    m_cardWorkStarts = std::move(starts);
    m_cardWorkEnds = std::move(ends);
  }

  // The commands.
  void Refresh();
  void CopyFromCard();
  void Delete();
  void CreateFolder();
  // The archive commands (signature check and removal, merge, three
  // extremes, range) on the archive files selected in the local panel.
  void RunArchiveCommand(EFileManagerButton button);

  // Lists a local folder on a worker ("<folder>/.." goes up and selects the
  // folder we came from); localListed tells when the list shows it.
  void ListLocal(const std::string& path);
  // Lists a card folder behind the busy dialog (empty: the root).
  void ListCard(const std::string& path);
  // Reads the card's status (its space).
  void ReadCardStatus();
  // Builds the place bar again from the mounted file systems.
  void RebuildPlaces();

  const std::string& LocalFolder() const { return m_localFolder; }
  const std::string& CardFolder() const { return m_cardFolder; }
  CFilePanelCtrl* LocalList() const { return m_local; }
  CFilePanelCtrl* CardList() const { return m_card; }
  QAction* Button(EFileManagerButton button) const { return m_actions[static_cast<std::size_t>(button)]; }
  bool IsLocalListing() const { return m_localRunner != nullptr; }

 signals:
  // The local list shows the folder asked for last.
  void localListed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The card's part of Refresh: its status, then its folder.
  void RefreshCard();
  void ListCardOnShow();
  void BuildToolbar();
  void ApplyToolbar();
  void OnLocalFocused();
  void OnLocalSelectionChanged();
  void OnCardFocused();
  void LocalListingFinished();
  void ShowCardSpace();
  void ShowLocalSpace();
  void CardWorkStarts(EInterruptLevel level);
  void CardWorkEnds(EInterruptLevel level);
  std::uint8_t Address() const;

  SAppSettings& m_settings;
  SDeviceCommandContext m_device;
  CFileManagerToolbar m_toolbar;
  CardWork m_cardWorkStarts;
  CardWork m_cardWorkEnds;

  QToolBar* m_commands = nullptr;
  QStyle* m_compactStyle = nullptr;  // of the command toolbar and its buttons
  QToolBar* m_places = nullptr;
  std::array<QAction*, kFileManagerButtonCount> m_actions{};
  CFilePanelCtrl* m_local = nullptr;
  CFilePanelCtrl* m_card = nullptr;
  QLabel* m_localPath = nullptr;
  QLabel* m_cardPath = nullptr;
  QLabel* m_localSpace = nullptr;
  QLabel* m_cardSpace = nullptr;
  // The panel that had the focus last: Delete works on it.
  CFilePanelCtrl* m_focused = nullptr;

  std::string m_localFolder;
  std::string m_cardFolder = "\\";
  SCardStatus m_cardStatus;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> m_localSpaceBytes;  // free, total

  std::unique_ptr<COperationRunner> m_localRunner;
  CSubscription m_localFinished;
  std::optional<std::string> m_pendingLocal;
  bool m_busy = false;
  bool m_linkUp = false;
  bool m_cardListed = false;
  // The listing of a show is on its way to the window's loop.
  bool m_listingOnShow = false;
};

}  // namespace tarvik

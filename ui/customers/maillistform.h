#pragma once
// "メール": the mail of the signed-in shop's accounts. A tree of accounts and their folders,
// the selected folder's mails in a grid, the current mail in the mail viewer, and for an
// account a view of its settings and of each folder's usage. Mails are marked by clicks
// (Shift for a range, Ctrl to toggle) and moved, deleted, marked read or unread; a
// correspondent's address becomes a contact of a customer, shop, staff member, dealer or a
// general one; folders are made, edited and deleted, an account edited. "受信" receives the
// accounts at once; the screen follows the automatic mail check's received-mail messages while it
// exists.

#include <QList>
#include <memory>

#include "databases/queryresult.h"
#include "lib/mailaccounts.h"
#include "lib/masteritems.h"
#include "ui/controls/columntable.h"
#include "ui/toolkit/basechildform.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace pelok {

class TExGrid;
class TMailViewerWidget;
struct TCellParam;

class TMailListForm : public TBaseChildForm {
 public:
  explicit TMailListForm(QWidget* AParent = nullptr);
  ~TMailListForm() override;

  QTreeWidget* TreeViewFolder() const { return FTree; }
  TExGrid* Grid() const { return FGrid; }
  TMailViewerWidget* Viewer() const { return FViewer; }
  QTabWidget* PageMail() const { return FPageMail; }
  QWidget* SheetFolder() const { return FSheetFolder; }
  QWidget* SheetAccount() const { return FSheetAccount; }
  QLabel* LabelAccountName() const { return FLabelAccountName; }
  QPushButton* ButtonAccountAdmin() const { return FButtonAccountAdmin; }
  QTreeWidget* ListViewAccount() const { return FListViewAccount; }
  QComboBox* ComboSortField() const { return FComboSortField; }
  QAction* ActionNewMail() const { return FActionNewMail; }
  QAction* ActionSync() const { return FActionSync; }
  QAction* ActionAddressList() const { return FActionAddressList; }
  QAction* ActionExport() const { return FActionExport; }
  QWidget* PanelProgress() const { return FPanelProgress; }
  QLabel* LabelProgress() const { return FLabelProgress; }
  QMenu* PopupFolder() const { return FPopupFolder; }
  QMenu* PopupMailList() const { return FPopupMailList; }
  const TMasterList& MailAccounts() const { return FMailAccounts; }

  // The tree node of the folder AFolderKey under the account AAccountKey; nullptr when none.
  QTreeWidgetItem* FindFolderNode(const QString& AAccountKey, const QString& AFolderKey) const;
  // The account of the selected node (an account or one of its folders); nullptr when none.
  TMailAccount* SelectedAccount() const;
  // The selected node's folder; nullptr on an account node or without selection.
  TMailFolder* SelectedFolder() const;
  // The message IDs of the marked rows, top to bottom.
  QStringList MarkedMessageIDs() const;
  QString FolderCaption() const { return FFolderCaption; }

  void RefreshFolders();
  void RefreshMailList();
  void RefreshAccountInfo();
  // A left click on data row ARow with the keyboard's modifiers: marks rows and makes it
  // the current mail.
  void ClickRow(int ARow, Qt::KeyboardModifiers AModifiers);
  // Empties the preview.
  void ClearMailView();
  void ShowCurrentMail();

  // "受信": receives every account of the shop on a worker with a connection of its own,
  // one account after the other, through the automatic check's receive (its lock, filters,
  // notices and slips), whatever the accounts' intervals. An account that another check
  // holds is passed over. The list and account view are refreshed at the end.
  void ActionSyncExecute();
  // Whether a receive run is going on.
  bool Receiving() const { return FReceiveRun != nullptr; }

  void ActionNewMailExecute();
  void ActionAddressListExecute();
  void ActionExportExecute();
  // "フォルダの新規作成": a subfolder of the selected inbox or user folder, edited in the master
  // item editor and stored on OK.
  void ActionNewFolderExecute();
  // "フォルダの編集" of the selected user folder; its node follows a new name, picture or
  // parent.
  void ActionEditFolderExecute();
  void ActionDelFolderExecute();
  // "メールアカウントの編集" of the selected node's account.
  void ActionEditAccountExecute();
  void ActionTrashEmptyExecute();
  void ActionAccountAdminExecute();
  void ActionFilterAdminExecute();
  // Files the marked mails into AFolderKey.
  void MoveMarkedMails(const QString& AFolderKey);
  void DeleteMarkedMails();
  void SetMarkedStatus(bool ARead);
  // Registers the current row's correspondent by the registration item's tag.
  void AddContact(int ATag);
  // Runs the filter (by key) over every mail of the list.
  void ApplyFilterToFolder(const QString& AFilterKey);

 protected:
  void InitForm() override;
  void InitControls() override;
  void AddActions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void RefreshForm() override;

 private:
  struct TReceiveRun;
  void ShowReceiveProgress(const QString& AAccountName);
  void EndReceive();
  // Ends a receive run at once (the screen closes): the transfer is aborted and the
  // worker joined.
  void StopReceive();
  void UpdateSyncAction();
  void GridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void UpdateFolderCaption();
  void LoadFilters();
  void BuildFolderPopup();
  void BuildMailPopup();
  void OpenMasterList(const QString& AMasterType, const QString& AImageName);
  // Runs the master item editor on AItem with the picture AImageName and stores it at OK
  // (with AOnlyModified, only a changed one); true when it was stored.
  bool EditMasterItem(TMasterItem& AItem, const QString& AImageName, bool AOnlyModified);
  void Notice(const QString& AText);
  // The node AFolder belongs under: its parent folder's, or the account's (the root above
  // ANode) when it has no parent; nullptr when the parent has no node.
  QTreeWidgetItem* FolderParentNode(QTreeWidgetItem* ANode, const TMailFolder& AFolder) const;
  void DestinationInfo(const QString& AType, const QString& AKey);
  TMailAccount* AccountOf(const QString& AKey) const;
  bool RowHoldsMail(int ARow) const;
  bool IsSentFolder() const;

  TMasterList FMailAccounts;
  TMasterList FFolders;
  TMasterList FFilters;
  std::unique_ptr<TMailFilter> FHotpepperMailFilter;
  TQueryResult FRows;
  TColumnTable<int> FColumns;
  // The status shown by each data row (index = row - 1); opening a mail changes it.
  QList<int> FStatuses;
  int FCurrentRow = -1;
  QString FCurrentMessageID;
  QString FFolderCaption;
  int FSortIndex = 0;
  bool FControlsReady = false;
  std::unique_ptr<TReceiveRun> FReceiveRun;

  QSplitter* FSplitterMain = nullptr;
  QTreeWidget* FTree = nullptr;
  QTabWidget* FPageMail = nullptr;
  QWidget* FSheetFolder = nullptr;
  QWidget* FSheetAccount = nullptr;
  QSplitter* FSplitterMail = nullptr;
  TExGrid* FGrid = nullptr;
  TMailViewerWidget* FViewer = nullptr;
  QLabel* FImageAccount = nullptr;
  QLabel* FLabelAccountName = nullptr;
  QLabel* FLabelAccountSenderName = nullptr;
  QLabel* FLabelAccountAddress = nullptr;
  QPushButton* FButtonAccountAdmin = nullptr;
  QTreeWidget* FListViewAccount = nullptr;
  QComboBox* FComboSortField = nullptr;
  QAction* FActionNewMail = nullptr;
  QAction* FActionSync = nullptr;
  QAction* FActionAddressList = nullptr;
  QAction* FActionExport = nullptr;
  QMenu* FPopupFolder = nullptr;
  QMenu* FPopupMailList = nullptr;
  QWidget* FPanelProgress = nullptr;
  QLabel* FLabelProgress = nullptr;
  QProgressBar* FActivityIndicator = nullptr;
};

}  // namespace pelok

/*
 * Shows the shop's mail accounts and folders as a tree, the mails of the selected folder in a grid
 * and the clicked mail in a viewer, and fetches new mail on a worker thread. RefreshFolders loads
 * accounts and folders and builds the tree, and a change of the tree's current node runs
 * RefreshMailList, which switches between the mail list and the account page. The tree nodes hold
 * bare pointers into FMailAccounts and FFolders, so tree and lists must change together. FRows,
 * FStatuses and the grid describe the same mails, with grid row 1 standing for record 0.
 * FReceiveRun exists only while a receive run is going on; its thread must have been stopped
 * before the run is released.
 */
#include "ui/customers/maillistform.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "app/hotpepper.h"
#include "app/mailcheck.h"
#include "app/nets.h"
#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/contacts.h"
#include "lib/customers.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/handover.h"
#include "lib/logs.h"
#include "lib/mails.h"
#include "lib/messages.h"
#include "ui/common/contacteditor.h"
#include "ui/common/mailcomposer.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/mastertypescreen.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/callerregistration.h"
#include "ui/customers/contactlistform.h"
#include "ui/customers/mailviewer.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: the sender caption follows the folder; read marks change in place.
namespace pelok {

namespace {

// The built-in folders carry the same keys under every account, so a folder is identified only by
// account key and folder key together.
const QString MailListReceiveKey = QStringLiteral("MAILFOLDER_RECEIVE");
const QString MailListTrashKey = QStringLiteral("MAILFOLDER_TRASH");
const QString MailListSentKey = QStringLiteral("MAILFOLDER_SENT");
// Stands for the built-in filter, which is held in FHotpepperMailFilter and not in FFilters;
// ApplyFilterToFolder falls back to it by this key.
const QString MailListHotpepperKey = QStringLiteral("MAILFILTER_HOTPEPPER");
// Tree nodes keep a pointer to their account or folder under the first role. The rows of the
// account page's usage list keep a folder key under the second.
constexpr int MailListObjectRole = Qt::UserRole + 1;
constexpr int MailListFolderKeyRole = Qt::UserRole + 2;

// The captions of the list's sort orders, in the order of the storage's orders.
const char* const MailListSortCaptions[] = {"新しい順に表示", "古い順に表示", "件名の順に表示",
                                            "差出人の順に表示"};

QString MailListFolderImage(const TMailFolder& AFolder) {
  // Only folders made by users can bring a picture of their own; without one they get the plain
  // folder.
  if (AFolder.FolderType() == mftUsers)
    return AFolder.ImageName().isEmpty() ? QStringLiteral("folder") : AFolder.ImageName();
  static const std::pair<TMailFolderType, const char*> images[] = {
      {mftReceived, "archive"}, {mftDraft, "document-text"}, {mftOut, "android-send"},
      {mftSent, "filing"},      {mftTrash, "trash-a"},       {mftFavorite, "android-star"},
      {mftImportance, "flag"},  {mftSystem, "gear-a"}};
  // Has to come before the table: this folder is of type mftSystem and would otherwise get the
  // gear.
  if (AFolder.Key() == QLatin1String("MAILFOLDER_HOTPEPPER")) return QStringLiteral("alpha-Ｈ");
  for (const auto& [type, image] : images)
    if (AFolder.FolderType() == type) return QString::fromLatin1(image);
  return QStringLiteral("folder");
}

QString MailListStatusImage(int AStatus) {
  // The numeric value of the status is the index, so the order must follow the status values: 2
  // gives "envelope5", 3 gives "envelope4". A value outside the table gives no image name.
  static const char* const images[] = {"document-text", "android-send", "envelope5", "envelope4",
                                       "envelope5",     "reply",        "close"};
  return AStatus >= 0 && AStatus < int(std::size(images)) ? QString::fromLatin1(images[AStatus])
                                                          : QString();
}

QString MailListDestinationImage(int AType) {
  // The numeric destination type is the index; 0 has no picture and is ruled out by the test
  // below.
  static const char* const images[] = {"", "person", "home", "ios-person", "android-cart"};
  return AType > 0 && AType < int(std::size(images)) ? QString::fromLatin1(images[AType])
                                                     : QString();
}

// "12件  (3件が未読)  1.5 KB"
QString MailListUsageText(qint64 ACount, qint64 AUnread, double ASize) {
  // An empty folder shows the bare count, without unread part and size.
  if (ACount <= 0) return QStringLiteral("0件");
  QString text = FormatFloat(QStringLiteral(",0件"), double(ACount)) + QStringLiteral("  ");
  if (AUnread > 0) text += FormatFloat(QStringLiteral("(,0件が未読)"), double(AUnread));
  // A limit still belongs to the smaller unit: 1024 is shown in Byte and 1536 as 1.5 KB.
  if (ASize <= 1024)
    text += FormatFloat(QStringLiteral("  ,0.# Byte"), ASize);
  else if (ASize <= 1048576)
    text += FormatFloat(QStringLiteral("  ,0.# KB"), ASize / 1024);
  else
    text += FormatFloat(QStringLiteral("  ,0.# MB"), ASize / 1024 / 1024);
  return text;
}

// Empties a popup that is built anew each time it opens, its submenus included (clear()
// leaves a submenu made by addMenu behind as a child of the popup).
void MailListClearPopup(QMenu* AMenu) {
  AMenu->clear();
  qDeleteAll(AMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
}

TMasterItem* MailListNodeItem(const QTreeWidgetItem* ANode) {
  // The pointer is stored as TMailAccount* or TMailFolder* and read back as TMasterItem*. That
  // works only as long as TMasterItem lies at the start of both classes. Callers find out the real
  // type with dynamic_cast.
  return ANode ? static_cast<TMasterItem*>(ANode->data(0, MailListObjectRole).value<void*>())
               : nullptr;
}

}  // namespace

// One receive run: the worker, its abort flag and its way back to the screen.
struct TMailListForm::TReceiveRun {
  // The thread uses the flags and the gate below, so Stop() has to be called on it before this
  // struct is released, as EndReceive and StopReceive do.
  std::unique_ptr<TDeviceThread> Worker;
  // Set by StopReceive on the main thread and read on the worker, between accounts and through the
  // receiver's abort flag.
  std::atomic<bool> Abort{false};
  // Set by the worker when its receiving is over, whether it worked or not; StopReceive waits for
  // it.
  std::atomic<bool> Done{false};
  TMainThreadGate Gate;
};

TMailListForm::TMailListForm(QWidget* AParent)
    : TBaseChildForm(AParent), FHotpepperMailFilter(std::make_unique<THotpepperMailFilter>()) {
  setObjectName(QStringLiteral("MailListForm"));
  // The subscription ends with the screen.
  TMessageManager::DefaultManager().SubscribeToMessage<TMailReceivedMessageData>(
      this, [this](const void*, const TMailReceivedMessageData&) {
        RefreshMailList();
        if (SelectedAccount()) RefreshAccountInfo();
      });
}

TMailListForm::~TMailListForm() {
  // Must come first: the worker's hand-overs capture this screen and would otherwise reach members
  // already gone.
  StopReceive();
  // The splitter is null if the screen was never built, and then there is no height to keep.
  if (FSplitterMail && HasContext()) {
    // Read, changed and written back as a whole, so the stored sort order survives; SaveOptions
    // does the same for the height.
    TMailListSettings settings = ReadMailListSettings(LocalSetting());
    settings.ListHeight = FSplitterMail->sizes().value(0);
    WriteMailListSettings(LocalSetting(), settings);
  }
  if (!HasContext()) return;
  // Accounts set to clear their trash automatically have it emptied when the screen closes.
  for (int i = 0; i < FMailAccounts.Count(); ++i)
    if (auto* account = dynamic_cast<TMailAccount*>(FMailAccounts[i]);
        account && account->AutoClearTrashBox())
      Database().ClearMailTrash(account->Key());
}

void TMailListForm::AddActions() {
  // Fills the action members that UpdateSyncAction and RefreshAccountInfo use without a null
  // check, so it has to run before either of them.
  AddActionTable({
      {&FActionNewMail, QStringLiteral("ActionNewMail"), QStringLiteral("メール作成"),
       [this] { ActionNewMailExecute(); }, QStringLiteral("新しくメールを作成して送信します"),
       QStringLiteral("compose"), 24},
      {&FActionSync, QStringLiteral("ActionSync"), QStringLiteral("受信"),
       [this] { ActionSyncExecute(); }, QString(), QStringLiteral("archive"), 24},
      {&FActionAddressList, QStringLiteral("ActionAddressList"), QStringLiteral("連絡先一覧"),
       [this] { ActionAddressListExecute(); },
       QStringLiteral("登録している連絡先の一覧を表示します"), QStringLiteral("person-stalker"),
       24},
      {&FActionExport, QStringLiteral("ActionExport"), QStringLiteral("エクスポート"),
       [this] { ActionExportExecute(); }, QString(), QStringLiteral("share"), 24},
  });
  TBaseChildForm::AddActions();
}

// Builds and connects the controls without loading any mail; the data arrives with RefreshForm.
void TMailListForm::InitForm() {
  TBaseChildForm::InitForm();
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FSplitterMain = new QSplitter(Qt::Horizontal, ClientArea());
  layout->addWidget(FSplitterMain);
  FTree = new QTreeWidget(FSplitterMain);
  FTree->setObjectName(QStringLiteral("TreeViewFolder"));
  FTree->setHeaderHidden(true);
  FTree->setIconSize(QSize(18, 18));
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  FPageMail = new QTabWidget(FSplitterMain);
  FPageMail->setObjectName(QStringLiteral("PageMail"));
  FSplitterMain->setStretchFactor(1, 1);
  FSplitterMain->setSizes({220, 900});

  FSheetFolder = new QWidget(FPageMail);
  FSheetFolder->setObjectName(QStringLiteral("SheetFolder"));
  auto* folder = new QVBoxLayout(FSheetFolder);
  folder->setContentsMargins(0, 0, 0, 0);
  FSplitterMail = new QSplitter(Qt::Vertical, FSheetFolder);
  folder->addWidget(FSplitterMail);
  FGrid = new TExGrid(FSplitterMail);
  FGrid->setObjectName(QStringLiteral("MailListForm_Mail"));
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  FViewer = new TMailViewerWidget(FSplitterMail);
  FSplitterMail->setStretchFactor(1, 1);
  // The folder page must remain the first tab: RefreshFolders hides and shows it, and
  // UpdateFolderCaption names it, by index 0.
  FPageMail->addTab(FSheetFolder, QStringLiteral("フォルダ"));

  FSheetAccount = new QWidget(FPageMail);
  FSheetAccount->setObjectName(QStringLiteral("SheetAccount"));
  auto* account = new QGridLayout(FSheetAccount);
  FImageAccount = new QLabel(FSheetAccount);
  FImageAccount->setObjectName(QStringLiteral("ImageAccount"));
  FImageAccount->setFixedSize(64, 64);
  account->addWidget(FImageAccount, 0, 0, 3, 1, Qt::AlignTop);
  FLabelAccountName = new QLabel(FSheetAccount);
  FLabelAccountName->setObjectName(QStringLiteral("LabelAccountName"));
  FLabelAccountName->setFont(LargerFont(FLabelAccountName->font(), 4));
  FLabelAccountSenderName = new QLabel(FSheetAccount);
  FLabelAccountSenderName->setObjectName(QStringLiteral("LabelAccountSenderName"));
  FLabelAccountAddress = new QLabel(FSheetAccount);
  FLabelAccountAddress->setObjectName(QStringLiteral("LabelAccountAddress"));
  // Names and addresses are shown as they are; with the label's automatic format a text that looks
  // like markup would be rendered as such.
  for (QLabel* label : {FLabelAccountName, FLabelAccountSenderName, FLabelAccountAddress})
    label->setTextFormat(Qt::PlainText);
  account->addWidget(FLabelAccountName, 0, 1);
  account->addWidget(FLabelAccountSenderName, 1, 1);
  account->addWidget(FLabelAccountAddress, 2, 1);
  FButtonAccountAdmin = new QPushButton(FSheetAccount);
  FButtonAccountAdmin->setObjectName(QStringLiteral("ButtonAccountAdmin"));
  account->addWidget(FButtonAccountAdmin, 0, 2, Qt::AlignTop | Qt::AlignRight);
  FListViewAccount = new QTreeWidget(FSheetAccount);
  FListViewAccount->setObjectName(QStringLiteral("ListViewAccount"));
  FListViewAccount->setColumnCount(2);
  FListViewAccount->setHeaderHidden(true);
  FListViewAccount->setRootIsDecorated(false);
  FListViewAccount->setIconSize(QSize(18, 18));
  FListViewAccount->header()->resizeSection(0, 200);
  account->addWidget(FListViewAccount, 3, 0, 1, 3);
  account->setRowStretch(3, 1);
  account->setColumnStretch(1, 1);
  FPageMail->addTab(FSheetAccount, QStringLiteral("アカウント"));

  FPanelProgress = new QWidget(ClientArea());
  FPanelProgress->setObjectName(QStringLiteral("PanelProgress"));
  auto* progress = new QHBoxLayout(FPanelProgress);
  progress->setContentsMargins(4, 2, 4, 2);
  FActivityIndicator = new QProgressBar(FPanelProgress);
  FActivityIndicator->setObjectName(QStringLiteral("ActivityIndicator1"));
  // An empty range makes the bar run without end. EndReceive sets the range 0 to 1 to stop that
  // movement.
  FActivityIndicator->setRange(0, 0);
  FActivityIndicator->setTextVisible(false);
  FActivityIndicator->setFixedWidth(120);
  FLabelProgress = new QLabel(FPanelProgress);
  FLabelProgress->setObjectName(QStringLiteral("LabelProgress"));
  FLabelProgress->setTextFormat(Qt::PlainText);
  progress->addWidget(FActivityIndicator, 0, Qt::AlignVCenter);
  progress->addWidget(FLabelProgress, 1, Qt::AlignVCenter);
  layout->addWidget(FPanelProgress);
  FPanelProgress->hide();

  FComboSortField = new QComboBox(GroupOption());
  FComboSortField->setObjectName(QStringLiteral("ComboSortField"));
  // The position in the combo is the sort index that is stored and passed to the database.
  for (const char* caption : MailListSortCaptions)
    FComboSortField->addItem(QString::fromUtf8(caption));

  FPopupFolder = new QMenu(this);
  FPopupFolder->setObjectName(QStringLiteral("PopupFolder"));
  FPopupMailList = new QMenu(this);
  FPopupMailList->setObjectName(QStringLiteral("PopupMailList"));

  // The first three columns hold working data behind pictures: 0 the mark "1", 1 the message ID, 2
  // the account key. Column 3 is the subject. Other methods read these cells by number, so a
  // column inserted before them would break those reads.
  FColumns.AddText(QString(), 28, {});
  FColumns.AddText(QString(), 28, [this](const int& ARow) {
    return FRows.Text(ARow, FRows.FieldIndex(QStringLiteral("messageID")));
  });
  FColumns.AddText(QString(), 28, [this](const int& ARow) {
    return FRows.Text(ARow, FRows.FieldIndex(QStringLiteral("accountKey")));
  });
  FColumns.AddText(QStringLiteral("件名"), 260, [this](const int& ARow) {
    return FRows.Text(ARow, FRows.FieldIndex(QStringLiteral("subject")));
  });
  FColumns.AddText(QStringLiteral("差出人"), 160, [this](const int& ARow) {
    // In the sent folder the other party is the recipient. The name is preferred, and the address
    // fills in when the name is empty.
    const bool sent = IsSentFolder();
    const QString name = FRows.Text(ARow, FRows.FieldIndex(sent ? "toName" : "fromName"));
    return name.isEmpty() ? FRows.Text(ARow, FRows.FieldIndex(sent ? "toAddress" : "fromAddress"))
                          : name;
  });
  FColumns.AddDateTime(QStringLiteral("送信日時"), 160, QStringLiteral("yyyy/MM/dd HH:nn:ss"),
                       [this](const int& ARow) {
                         return FRows.DateTime(ARow, FRows.FieldIndex(QStringLiteral("sendTime")));
                       });
  FColumns.Add({QStringLiteral("サイズ"), 120, taRightJustify, [this](const int& ARow) {
                  // Dividing by 1024.0 keeps the fraction, so the rounding is left to the format.
                  return FormatFloat(
                      QStringLiteral(",0KB"),
                      FRows.Int64(ARow, FRows.FieldIndex(QStringLiteral("size"))) / 1024.0);
                }});
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  // The heading and one blank row. Such a blank row is the reason the row methods ask RowHoldsMail
  // first.
  FGrid->SetRowCount(2);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnCellClick = [this](TExGrid*, int, int ARow) {
    // The grid's callback carries no modifier keys, so they are read at the moment of the click.
    RunGuarded([this, ARow] { ClickRow(ARow, QGuiApplication::keyboardModifiers()); });
  };

  // Any change of the current node reloads the list. Code that rebuilds or moves nodes therefore
  // blocks the tree's signals meanwhile.
  connect(FTree, &QTreeWidget::currentItemChanged, this, Guarded([this] { RefreshMailList(); }));
  connect(FTree, &QTreeWidget::customContextMenuRequested, this,
          Guarded([this](const QPoint& APoint) {
            // The menu follows the tree's current node; the point serves only to place it.
            BuildFolderPopup();
            FPopupFolder->popup(FTree->viewport()->mapToGlobal(APoint));
          }));
  connect(FGrid, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint& APoint) {
            BuildMailPopup();
            FPopupMailList->popup(FGrid->mapToGlobal(APoint));
          }));
  connect(FPageMail, &QTabWidget::currentChanged, this, Guarded([this] {
            if (FPageMail->currentWidget() == FSheetAccount) RefreshAccountInfo();
          }));
  connect(FButtonAccountAdmin, &QPushButton::clicked, this, Guarded([this] {
            // RefreshAccountInfo sets the tag to 1 when no account is selected, and the button
            // then opens the account list instead of the editor. The selection is tested as well,
            // in case it has gone since.
            if (FButtonAccountAdmin->property("tag").toInt() != 0 || !SelectedAccount())
              ActionAccountAdminExecute();
            else
              ActionEditAccountExecute();
          }));
  connect(FListViewAccount, &QTreeWidget::itemDoubleClicked, this,
          Guarded([this](QTreeWidgetItem* AItem) {
            // Only the rows of the usage group carry a folder key; a double click on a group or a
            // setting gives an empty one and does nothing.
            const QString key =
                AItem ? AItem->data(0, MailListFolderKeyRole).toString() : QString();
            TMailAccount* account = SelectedAccount();
            if (key.isEmpty() || !account) return;
            if (QTreeWidgetItem* node = FindFolderNode(account->Key(), key))
              FTree->setCurrentItem(node);
          }));
  FViewer->OnDestinationInfo = [this](const QString& AType, const QString& AKey, const QString&) {
    DestinationInfo(AType, AKey);
  };
  FViewer->OnAddMailAddress = [this](int ATag) { AddContact(ATag); };
}

void TMailListForm::InitControls() {
  TBaseChildForm::InitControls();
  // The base part runs on every call, the rest only once.
  if (FControlsReady) return;
  FControlsReady = true;
  SetTitle(QStringLiteral("メール"));
  SetImageName(QStringLiteral("android-mail"));
  FViewer->SetContext(&Context());
  FViewer->Initialize();
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  int height = ReadMailListSettings(LocalSetting()).ListHeight;
  // With no stored height the list takes a third of the window, 300 of 900, or 250 when there is
  // no window.
  if (height <= 0) height = window() ? window()->height() / 3 : 250;
  // The preview is given at least 200, however high the list was stored.
  FSplitterMail->setSizes({height, std::max(200, FSplitterMail->height() - height)});
  UpdateSyncAction();
}

void TMailListForm::LoadOptions() {
  TBaseChildForm::LoadOptions();
  int index = ReadMailListSettings(LocalSetting()).SortField;
  // A stored index that the combo does not have, negative or too large, falls back to the first
  // order.
  if (index < 0 || index >= FComboSortField->count()) index = 0;
  FSortIndex = index;
  FComboSortField->setCurrentIndex(index);
}

void TMailListForm::SaveOptions() {
  TBaseChildForm::SaveOptions();
  // The list is queried with FSortIndex and not with the combo, so a new choice takes effect only
  // when the options are saved.
  FSortIndex = FComboSortField->currentIndex();
  TMailListSettings settings = ReadMailListSettings(LocalSetting());
  settings.SortField = FSortIndex;
  WriteMailListSettings(LocalSetting(), settings);
  RefreshMailList();
}

void TMailListForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  RefreshFolders();
}

TMailAccount* TMailListForm::AccountOf(const QString& AKey) const {
  for (int i = 0; i < FMailAccounts.Count(); ++i)
    if (FMailAccounts[i]->Key() == AKey) return dynamic_cast<TMailAccount*>(FMailAccounts[i]);
  return nullptr;
}

// Reloads accounts and folders and builds the tree anew. The nodes point at the loaded objects, so
// nodes from before the reload must not be used afterwards; the selection returns to the first
// account's inbox.
void TMailListForm::RefreshFolders() {
  const QString shopKey = Account().ShopKey();
  Database().LoadMasters(QStringLiteral("MAILACCOUNT"), FMailAccounts, [&](TMasterItem* AItem) {
    return !AItem->Deleted() && AItem->ParentKey() == shopKey;
  });
  Database().LoadMasters(QStringLiteral("MAILFOLDER"), FFolders, [&](TMasterItem* AItem) {
    auto* folder = dynamic_cast<TMailFolder*>(AItem);
    return folder && !folder->Deleted() && folder->ShopKey() == shopKey;
  });
  // Taken before the built-in folders join the same list, so the loop over user folders sees only
  // loaded ones. With three loaded and four added for the first account the list holds seven, yet
  // the loop still ends after index 2.
  const int userFolders = FFolders.Count();
  // Clearing the tree and selecting a node would otherwise start RefreshMailList while the tree is
  // half built.
  const QSignalBlocker block(FTree);
  FTree->clear();
  for (int a = 0; a < FMailAccounts.Count(); ++a) {
    auto* account = dynamic_cast<TMailAccount*>(FMailAccounts[a]);
    if (!account) continue;
    auto* root = new QTreeWidgetItem(FTree, {account->Name()});
    root->setIcon(0, NamedIcon(QStringLiteral("android-mail")));
    root->setData(0, MailListObjectRole, QVariant::fromValue<void*>(account));
    // The order here is the order in the tree: inbox, the optional extra folder, drafts, sent,
    // trash, and after them the user's folders.
    std::vector<TMailFolderType> types{mftReceived};
    if (account->Options().Contains(moUseHotpepper)) types.push_back(mftSystem);
    for (TMailFolderType type : {mftDraft, mftSent, mftTrash}) types.push_back(type);
    for (TMailFolderType type : types) {
      auto folder = std::make_unique<TMailFolder>(type);
      if (type == mftSystem) {
        // MailListFolderImage recognises this folder by the key set here, not by its type alone.
        folder->SetKey(QStringLiteral("MAILFOLDER_HOTPEPPER"));
        folder->SetName(QStringLiteral("ホットペッパー"));
      }
      folder->SetMailAccountKey(account->Key());
      folder->SetShopKey(shopKey);
      auto* node = new QTreeWidgetItem(root, {folder->Name()});
      node->setIcon(0, NamedIcon(MailListFolderImage(*folder)));
      node->setData(0, MailListObjectRole, QVariant::fromValue<void*>(folder.get()));
      // The list takes over the folder the node already points to, which keeps that pointer valid
      // as long as the list holds it.
      FFolders.Add(folder.release());
    }
    for (int f = 0; f < userFolders; ++f) {
      auto* folder = dynamic_cast<TMailFolder*>(FFolders[f]);
      if (!folder || folder->FolderType() != mftUsers || folder->MailAccountKey() != account->Key())
        continue;
      auto* node = new QTreeWidgetItem(root, {folder->Name()});
      node->setIcon(0, NamedIcon(MailListFolderImage(*folder)));
      node->setData(0, MailListObjectRole, QVariant::fromValue<void*>(folder));
    }
    // Subfolders go under their parents, walked from the last so the order holds.
    for (int c = root->childCount() - 1; c >= 0; --c) {
      QTreeWidgetItem* node = root->child(c);
      TMasterItem* folder = MailListNodeItem(node);
      if (!folder || folder->ParentKey().isEmpty()) continue;
      // The search covers the whole account, so a parent that has itself been moved already is
      // still found. A folder whose parent is missing stays directly under the account.
      QTreeWidgetItem* parent = FindFolderNode(account->Key(), folder->ParentKey());
      if (!parent || parent == node) continue;
      // Taking child c leaves the lower positions alone, which the downward loop relies on. For
      // subfolders X and Y of one parent, Y is put at 0 first and X then before it, giving X, Y
      // again.
      root->takeChild(c);
      parent->insertChild(0, node);
    }
    root->setExpanded(true);
    FTree->expandItem(root);
  }
  FTree->expandAll();
  // Without accounts only the account page is offered. Returning here also protects the access to
  // FMailAccounts[0] further down.
  if (FMailAccounts.Count() == 0) {
    FPageMail->setTabVisible(0, false);
    RefreshAccountInfo();
    FPageMail->setCurrentWidget(FSheetAccount);
    return;
  }
  FPageMail->setTabVisible(0, true);
  UpdateSyncAction();
  LoadFilters();
  QTreeWidgetItem* inbox = FindFolderNode(FMailAccounts[0]->Key(), MailListReceiveKey);
  FTree->setCurrentItem(inbox);
  // Called directly because the tree's signals are still blocked and selecting the inbox did not
  // trigger it.
  RefreshMailList();
}

QTreeWidgetItem* TMailListForm::FindFolderNode(const QString& AAccountKey,
                                               const QString& AFolderKey) const {
  // Searches only below the account's own node, since every account has folders with the same
  // built-in keys. The account node itself is never returned; null means the account or the folder
  // is not in the tree.
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* root = FTree->topLevelItem(i);
    TMasterItem* account = MailListNodeItem(root);
    if (!account || account->Key() != AAccountKey) continue;
    std::vector<QTreeWidgetItem*> pending{root};
    while (!pending.empty()) {
      QTreeWidgetItem* node = pending.back();
      pending.pop_back();
      for (int c = 0; c < node->childCount(); ++c) {
        QTreeWidgetItem* child = node->child(c);
        if (TMasterItem* folder = MailListNodeItem(child); folder && folder->Key() == AFolderKey)
          return child;
        pending.push_back(child);
      }
    }
  }
  return nullptr;
}

TMailAccount* TMailListForm::SelectedAccount() const {
  // Climbs to the top-level node, so the result is the same for an account and any folder below
  // it. Null when nothing is selected.
  QTreeWidgetItem* node = FTree->currentItem();
  while (node && node->parent()) node = node->parent();
  return dynamic_cast<TMailAccount*>(MailListNodeItem(node));
}

TMailFolder* TMailListForm::SelectedFolder() const {
  // Null also when an account node is selected; many methods tell folder and account nodes apart
  // by this.
  return dynamic_cast<TMailFolder*>(MailListNodeItem(FTree->currentItem()));
}

bool TMailListForm::IsSentFolder() const {
  const TMailFolder* folder = SelectedFolder();
  return folder && folder->Key() == MailListSentKey;
}

void TMailListForm::RefreshMailList() {
  TMailFolder* folder = SelectedFolder();
  // An account node, or no selection at all, leads to the account page instead of a list.
  if (!folder) {
    RefreshAccountInfo();
    FPageMail->setCurrentWidget(FSheetAccount);
    return;
  }
  const int current = FGrid->Row();
  FRows = Database().ListFolderMails(folder->MailAccountKey(), folder->Key(), FSortIndex);
  // A copy of its own, because FRows stays as queried while ShowCurrentMail changes a mail's
  // status in place.
  FStatuses.clear();
  for (int i = 0; i < FRows.RecordCount(); ++i)
    FStatuses << FRows.Int(i, FRows.FieldIndex(QStringLiteral("status")));
  const bool sent = folder->FolderType() == mftOut || folder->FolderType() == mftSent;
  FGrid->SetCells(4, 0, sent ? QStringLiteral("宛先") : QStringLiteral("差出人"));
  FColumns.FillIndexes(*FGrid, FRows.RecordCount());
  if (FRows.RecordCount() == 0) {
    FCurrentRow = -1;
  } else {
    // The row number is kept, not the mail: after one of six mails is moved away, row 3 stays row
    // 3 with whatever mail is there now. Row 6 no longer exists then and becomes row 1.
    FCurrentRow = current >= 1 && current <= FRows.RecordCount() ? current : 1;
    // The row becomes current without a call to ShowCurrentMail, so a mere refresh does not mark
    // the mail as read.
    FGrid->SetRow(FCurrentRow);
  }
  // The preview belongs to the current row: another folder's mail does not stay.
  if (FCurrentRow < 1 || FGrid->Cells(1, FCurrentRow) != FCurrentMessageID) ClearMailView();
  UpdateFolderCaption();
  FPageMail->setCurrentWidget(FSheetFolder);
  FGrid->viewport()->update();
}

void TMailListForm::UpdateFolderCaption() {
  TMailFolder* folder = SelectedFolder();
  FFolderCaption.clear();
  if (folder && AccountOf(folder->MailAccountKey())) {
    FFolderCaption = folder->Name();
    // Asks the database, so a changed status has to be written before this method is called.
    const int unread = Database().CountUnreadMails(folder->MailAccountKey(), folder->Key());
    // Five unread mails add " ( 5 )" to the folder's name; none adds nothing.
    if (unread > 0) FFolderCaption += FormatFloat(QStringLiteral(" ( ,0 )"), unread);
  }
  FPageMail->setTabText(0, FFolderCaption.isEmpty() ? QStringLiteral("フォルダ") : FFolderCaption);
}

bool TMailListForm::RowHoldsMail(int ARow) const {
  // False for the heading row 0, for the blank row of an empty list and for a row without message
  // ID or account key. Methods that touch a mail by its row test this first.
  return ARow >= 1 && ARow <= FRows.RecordCount() && !FGrid->Cells(1, ARow).isEmpty() &&
         !FGrid->Cells(2, ARow).isEmpty();
}

void TMailListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (!RowHoldsMail(ARow)) return;
  // Row 1 has its status at index 0; value() returns 0 instead of failing should the index lie
  // outside the list.
  const int status = FStatuses.value(ARow - 1);
  TResourceModule* resources = ResourceModule();
  switch (ACol) {
    case 0:
      // Clears the text only for drawing. The cell keeps its mark, and in the next two columns the
      // keys, for Cells() to read.
      AParam.Text.clear();
      if (resources) AParam.ImageIndex = resources->ImageIndex(MailListStatusImage(status), 18);
      break;
    case 1:
    case 2: {
      AParam.Text.clear();
      QString image;
      if (ACol == 1)
        image = MailListDestinationImage(
            FRows.Int(ARow - 1, FRows.FieldIndex(QStringLiteral("destinationType"))));
      else if (FRows.Int(ARow - 1, FRows.FieldIndex(QStringLiteral("hasAttached"))) != 0)
        image = QStringLiteral("android-attach");
      if (resources && !image.isEmpty()) AParam.ImageIndex = resources->ImageIndex(image, 18);
      break;
    }
    default:
      // msReceived is the status of unread mail, so bold text marks what has not been opened.
      if (status == msReceived) AParam.TextStyle |= fsBold;
      break;
  }
  // Comes last so that the colours of a marked row replace whatever the column set before.
  if (FGrid->Cells(0, ARow) == QLatin1String("1")) {
    AParam.BackColor = palette().color(QPalette::Highlight);
    AParam.TextColor = palette().color(QPalette::HighlightedText);
  }
}

void TMailListForm::ClickRow(int ARow, Qt::KeyboardModifiers AModifiers) {
  if (!RowHoldsMail(ARow)) return;
  const auto mark = [this](int ARowToMark, bool AValue) {
    FGrid->SetCells(0, ARowToMark, AValue ? QStringLiteral("1") : QString());
  };
  if (AModifiers & Qt::ShiftModifier) {
    for (int row = 1; row < FGrid->RowCount(); ++row) mark(row, false);
    // Marks from the last clicked row to this one, in either direction: row 3, then Shift on 6
    // marks 3 to 6. FCurrentRow then becomes 6, so another Shift click on 8 marks 6 to 8.
    const int from = FCurrentRow >= 1 ? FCurrentRow : ARow;
    for (int row = std::min(from, ARow); row <= std::max(from, ARow); ++row) mark(row, true);
  } else if (AModifiers & Qt::ControlModifier) {
    // Ctrl flips this one row and leaves the other marks alone.
    mark(ARow, FGrid->Cells(0, ARow) != QLatin1String("1"));
  } else {
    for (int row = 1; row < FGrid->RowCount(); ++row) mark(row, false);
    mark(ARow, true);
  }
  FGrid->SetRow(ARow);
  FCurrentRow = ARow;
  FGrid->viewport()->update();
  // The clicked mail is opened in every case, even when Ctrl has just removed its mark.
  ShowCurrentMail();
}

QStringList TMailListForm::MarkedMessageIDs() const {
  // The IDs are collected into a separate list, top to bottom, so callers can change the mails
  // while going through it.
  QStringList ids;
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (FGrid->Cells(0, row) == QLatin1String("1") && RowHoldsMail(row))
      ids << FGrid->Cells(1, row);
  return ids;
}

void TMailListForm::ClearMailView() {
  FViewer->LoadFromString(QString());
  FViewer->SetSubject(QString());
  // ShowCurrentMail skips a mail whose ID is the remembered one, so the ID must be forgotten with
  // the view or the same mail could not be shown again.
  FCurrentMessageID.clear();
}

void TMailListForm::ShowCurrentMail() {
  const int row = FGrid->Row();
  if (!RowHoldsMail(row)) return;
  const QString id = FGrid->Cells(1, row);
  const QString accountKey = FGrid->Cells(2, row);
  // The mail is already on display; clicking it again costs neither a load nor a status update.
  if (id == FCurrentMessageID) return;
  std::unique_ptr<TMail> mail = Database().LoadMail(id, accountKey);
  if (!mail) return;
  // A message file is read only from the temporary folder where the program writes them:
  // the stored name must not lead anywhere else.
  QByteArray file;
  // The stored source comes first, then the message file, then the plain body; a file that cannot
  // be read or is empty lets the body have its turn. If none has content the method returns and
  // the view, the remembered ID and the status stay as they were.
  if (!mail->Source().isEmpty())
    FViewer->LoadFromSource(mail->Source());
  else if (!mail->FileName().isEmpty() &&
           ReadFileWithin(mail->FileName(), GetTemporaryFolder(), file) && !file.isEmpty())
    FViewer->LoadFromSource(file);
  else if (!mail->Body().trimmed().isEmpty())
    FViewer->LoadFromString(mail->Body());
  else
    return;
  FViewer->SetSubject(FGrid->Cells(3, row));
  FCurrentMessageID = id;
  Database().UpdateMailStatus(id, accountKey, msOpened);
  // Row and status index differ by one. Changing the copy takes away the bold text without
  // querying the list again.
  FStatuses[row - 1] = msOpened;
  FGrid->viewport()->update();
  // Follows UpdateMailStatus, because the unread count is read from the database.
  UpdateFolderCaption();
}

void TMailListForm::RefreshAccountInfo() {
  TMailAccount* account = SelectedAccount();
  FListViewAccount->clear();
  if (!account) {
    FImageAccount->clear();
    FLabelAccountName->setText(QStringLiteral("(メールアカウント未設定)"));
    FLabelAccountSenderName->clear();
    FLabelAccountAddress->clear();
    FListViewAccount->hide();
    FButtonAccountAdmin->setText(QStringLiteral("メールアカウントの管理"));
    // The tag tells the button's click handler that there is no account to edit.
    FButtonAccountAdmin->setProperty("tag", 1);
    for (QAction* action : {FActionNewMail, FActionExport}) action->setEnabled(false);
    UpdateSyncAction();
    return;
  }
  // The 64-pixel picture is a file beside the program; no image list has that size.
  QPixmap picture;
  if (TResourceModule* resources = ResourceModule())
    resources->AttachImage(QStringLiteral("android-mail"), 64, picture);
  FImageAccount->setPixmap(picture);
  FLabelAccountName->setText(account->Name());
  FLabelAccountSenderName->setText(account->SenderName());
  FLabelAccountAddress->setText(account->MailAddress());
  FButtonAccountAdmin->setText(QStringLiteral("メールアカウントの編集"));
  FButtonAccountAdmin->setProperty("tag", 0);
  for (QAction* action : {FActionNewMail, FActionExport}) action->setEnabled(true);
  // Filters are loaded for the whole shop, so the count below picks out those of this account.
  LoadFilters();
  int filters = 0;
  for (int i = 0; i < FFilters.Count(); ++i)
    if (auto* filter = dynamic_cast<TMailFilter*>(FFilters[i]);
        filter && filter->MailAccountKey() == account->Key())
      ++filters;

  FListViewAccount->setUpdatesEnabled(false);
  auto* settings = new QTreeWidgetItem(FListViewAccount, {QStringLiteral("設定と動作")});
  auto* usage = new QTreeWidgetItem(FListViewAccount, {QStringLiteral("使用状況")});
  const auto add = [](QTreeWidgetItem* AGroup, const QString& ACaption, const QString& AValue,
                      const QString& AImage) {
    auto* item = new QTreeWidgetItem(AGroup, {ACaption, AValue});
    item->setIcon(0, NamedIcon(AImage));
    return item;
  };
  add(settings, QStringLiteral("送信サーバ"),
      QStringLiteral("%1( %2 )").arg(account->SMTPServer()).arg(account->SMTPPort()),
      QStringLiteral("network"));
  add(settings, QStringLiteral("受信サーバ"),
      QStringLiteral("%1( %2 )").arg(account->ReceiveServer()).arg(account->ReceivePort()),
      QStringLiteral("network"));
  if (account->Options().Contains(moUseHotpepper))
    add(settings, QStringLiteral("ホットペッパーメール"), QStringLiteral("受信する"),
        QStringLiteral("alpha-Ｈ"));
  // An interval below one minute means that mail is not fetched automatically.
  if (account->ReceiveInterval() < 1)
    add(settings, QStringLiteral("自動受信しない"), QString(), QStringLiteral("clock"));
  else
    add(settings, QStringLiteral("受信間隔"),
        QStringLiteral("%1 分毎").arg(account->ReceiveInterval()), QStringLiteral("clock"));
  TDateTime checked = 0;
  // The time of the last check is listed only if the stored text can be read as a date.
  if (TryStrToDateTime(ReadLastMailChecked(Database(), account->Key()), checked))
    add(settings, QStringLiteral("前回の確認時刻"),
        FormatDateTime(QStringLiteral("yyyy年M月d日 H時n分s秒"), checked),
        QStringLiteral("checkmark"));
  add(settings, QStringLiteral("フィルター数"), FormatFloat(QStringLiteral(",0"), filters),
      QStringLiteral("funnel"));

  const TQueryResult rows = Database().GetMailFolderUsage(account->Key());
  QTreeWidgetItem* root = nullptr;
  // The account's node is found by comparing object pointers, which works because nodes and
  // SelectedAccount share the objects of FMailAccounts.
  for (int i = 0; i < FTree->topLevelItemCount(); ++i)
    if (MailListNodeItem(FTree->topLevelItem(i)) == account) root = FTree->topLevelItem(i);
  // A stack of nodes with their depth. Children are pushed last to first, so A, B, C come off as
  // A, B, C, each followed by its own subfolders, just as the tree shows them.
  std::vector<std::pair<QTreeWidgetItem*, int>> pending;
  if (root)
    for (int c = root->childCount() - 1; c >= 0; --c) pending.emplace_back(root->child(c), 0);
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    auto* folder = dynamic_cast<TMailFolder*>(MailListNodeItem(node));
    if (!folder) break;
    // Stays for a folder that the usage query returned no row for.
    QString text = QStringLiteral("0件");
    for (int r = 0; r < rows.RecordCount(); ++r)
      if (rows.Text(r, rows.FieldIndex(QStringLiteral("folderKey"))) == folder->Key())
        text = MailListUsageText(rows.Int64(r, rows.FieldIndex(QStringLiteral("cnt"))),
                                 rows.Int64(r, rows.FieldIndex(QStringLiteral("unread"))),
                                 rows.Value(r, QStringLiteral("size")).toDouble());
    // Two blanks per level stand in for a tree: a folder two levels down is indented by four.
    QTreeWidgetItem* item = add(usage, QString(level * 2, QLatin1Char(' ')) + folder->Name(), text,
                                MailListFolderImage(*folder));
    // Lets a double click on the row find the folder in the tree.
    item->setData(0, MailListFolderKeyRole, folder->Key());
    for (int c = node->childCount() - 1; c >= 0; --c)
      pending.emplace_back(node->child(c), level + 1);
  }
  FListViewAccount->expandAll();
  FListViewAccount->resizeColumnToContents(1);
  FListViewAccount->setUpdatesEnabled(true);
  FListViewAccount->show();
}

void TMailListForm::LoadFilters() {
  const QString shopKey = Account().ShopKey();
  // Loads the filters of all the shop's accounts; whoever uses FFilters compares the account key.
  // Pointers into the list should not be kept, as several methods reload it.
  Database().LoadMasters(QStringLiteral("MAILFILTER"), FFilters, [&](TMasterItem* AItem) {
    auto* filter = dynamic_cast<TMailFilter*>(AItem);
    return filter && !filter->Deleted() && filter->ShopKey() == shopKey;
  });
}

void TMailListForm::BuildFolderPopup() {
  // The menu is made anew at each opening, since its entries and their states depend on the
  // selected node.
  MailListClearPopup(FPopupFolder);
  TMailFolder* folder = SelectedFolder();
  const auto add = [this](const QString& AName, const QString& ACaption, const QString& AImage,
                          std::function<void()> AHandler) {
    QAction* action = FPopupFolder->addAction(NamedIcon(AImage), ACaption);
    action->setObjectName(AName);
    connect(action, &QAction::triggered, this, Guarded(std::move(AHandler)));
    return action;
  };
  if (folder) {
    QAction* create = add(QStringLiteral("ActionNewFolder"), QStringLiteral("フォルダの新規作成"),
                          QStringLiteral("plus"), [this] { ActionNewFolderExecute(); });
    create->setToolTip(QStringLiteral("新しいサブフォルダを作成します"));
    // The same condition that ActionNewFolderExecute tests again: subfolders go only into the
    // inbox and user folders.
    create->setEnabled(folder->FolderType() == mftUsers || folder->FolderType() == mftReceived);
    QAction* del = add(QStringLiteral("ActionDelFolder"), QStringLiteral("フォルダの削除"),
                       QStringLiteral("close"), [this] { ActionDelFolderExecute(); });
    del->setToolTip(QStringLiteral("選択中のフォルダを削除します"));
    del->setEnabled(folder->FolderType() == mftUsers);
    if (folder->Key() == MailListTrashKey)
      add(QStringLiteral("ActionTrashEmpty"), QStringLiteral("ゴミ箱を空にする"),
          QStringLiteral("ios-trash-outline"), [this] { ActionTrashEmptyExecute(); })
          ->setToolTip(QStringLiteral("ゴミ箱の中身を空にします"));
    FPopupFolder->addSeparator();
    QMenu* filters = FPopupFolder->addMenu(QStringLiteral("フォルダにフィルタを適用する"));
    filters->setObjectName(QStringLiteral("popFilterToFolder"));
    TMailAccount* account = SelectedAccount();
    for (int i = 0; i < FFilters.Count(); ++i) {
      auto* filter = dynamic_cast<TMailFilter*>(FFilters[i]);
      if (!filter || !account || filter->MailAccountKey() != account->Key()) continue;
      QAction* item = filters->addAction(NamedIcon(QStringLiteral("funnel")), filter->Name());
      item->setToolTip(filter->Key());
      // The handler keeps the key instead of the pointer, so it still finds the filter if FFilters
      // has been reloaded by then.
      const QString key = filter->Key();
      connect(item, &QAction::triggered, this, Guarded([this, key] { ApplyFilterToFolder(key); }));
    }
    // The built-in filter is offered only for accounts that use this service; it is not part of
    // FFilters and so needs an entry of its own.
    if (account && account->Options().Contains(moUseHotpepper)) {
      filters->addSeparator();
      QAction* item =
          filters->addAction(NamedIcon(QStringLiteral("alpha-Ｈ")), FHotpepperMailFilter->Name());
      item->setToolTip(MailListHotpepperKey);
      connect(item, &QAction::triggered, this,
              Guarded([this] { ApplyFilterToFolder(MailListHotpepperKey); }));
    }
  }
  add(QStringLiteral("ActionFilterAdmin"), QStringLiteral("フィルタの管理..."),
      QStringLiteral("funnel"), [this] { ActionFilterAdminExecute(); });
  FPopupFolder->addSeparator();
  // A folder node offers editing the folder, an account node editing the account; with nothing
  // selected only the two administration entries remain.
  if (folder) {
    QAction* edit = add(QStringLiteral("ActionEditFolder"), QStringLiteral("フォルダの編集"),
                        QStringLiteral("checkmark"), [this] { ActionEditFolderExecute(); });
    edit->setToolTip(QStringLiteral("選択したフォルダの情報を編集します"));
    edit->setEnabled(folder->FolderType() == mftUsers);
  } else if (SelectedAccount()) {
    add(QStringLiteral("ActionEditAccount"), QStringLiteral("メールアカウントの編集"),
        QStringLiteral("android-mail"), [this] { ActionEditAccountExecute(); })
        ->setToolTip(QStringLiteral("選択したメールアカウント情報を編集します"));
  }
  if (!folder)
    add(QStringLiteral("ActionAccountAdmin"), QStringLiteral("アカウント管理..."),
        QStringLiteral("android-mail"), [this] { ActionAccountAdminExecute(); })
        ->setToolTip(QStringLiteral("アカウントの新規追加や削除を行います"));
}

void TMailListForm::BuildMailPopup() {
  MailListClearPopup(FPopupMailList);
  const auto add = [this](QMenu* AMenu, const QString& AName, const QString& ACaption,
                          const QString& AImage, std::function<void()> AHandler) {
    QAction* action = AMenu->addAction(NamedIcon(AImage), ACaption);
    action->setObjectName(AName);
    connect(action, &QAction::triggered, this, Guarded(std::move(AHandler)));
    return action;
  };
  // The items' hints show as the menu's tool tips.
  FPopupMailList->setToolTipsVisible(true);
  add(FPopupMailList, QStringLiteral("popReadMail"), QStringLiteral("メッセージを既読にする"),
      QStringLiteral("envelope5"), [this] { SetMarkedStatus(true); })
      ->setToolTip(QStringLiteral("選択したメッセージを既読にします"));
  add(FPopupMailList, QStringLiteral("popUnReadMail"), QStringLiteral("メッセージを未読にする"),
      QStringLiteral("envelope4"), [this] { SetMarkedStatus(false); })
      ->setToolTip(QStringLiteral("選択したメッセージを未読にします"));
  FPopupMailList->addSeparator();
  QMenu* regist = FPopupMailList->addMenu(QStringLiteral("メールアドレスを登録"));
  regist->setObjectName(QStringLiteral("popRegistAddress"));
  // Registering an address works on the grid's current row, unlike reading, moving and deleting,
  // which work on the marked rows.
  regist->setEnabled(RowHoldsMail(FGrid->Row()));
  FillContactRegistMenu(regist, ResourceModule());
  for (QAction* item : regist->actions()) {
    if (item->isSeparator()) continue;
    // The entries come without handlers; each carries a number in its data that tells AddContact
    // where the address should go.
    connect(item, &QAction::triggered, this,
            Guarded([this, tag = item->data().toInt()] { AddContact(tag); }));
  }
  FPopupMailList->addSeparator();
  QMenu* move = FPopupMailList->addMenu(QStringLiteral("メッセージを移動する"));
  move->setObjectName(QStringLiteral("popMoveMail"));
  move->menuAction()->setToolTip(QStringLiteral("選択したメッセージを指定のフォルダに移動します"));
  TMailFolder* current = SelectedFolder();
  QTreeWidgetItem* root = FTree->currentItem();
  while (root && root->parent()) root = root->parent();
  // Lists the folders of the selected account in tree order. Pushing the children in reverse makes
  // the first one come off the stack first, followed by its subfolders.
  std::vector<QTreeWidgetItem*> pending;
  if (root)
    for (int c = root->childCount() - 1; c >= 0; --c) pending.push_back(root->child(c));
  while (!pending.empty()) {
    QTreeWidgetItem* node = pending.back();
    pending.pop_back();
    TMasterItem* folder = MailListNodeItem(node);
    if (!folder) continue;
    const QString key = folder->Key();
    QAction* item = move->addAction(node->icon(0), node->text(0));
    item->setToolTip(key);
    // The folder the mails are already in is shown but cannot be chosen.
    item->setEnabled(folder != current);
    connect(item, &QAction::triggered, this, Guarded([this, key] { MoveMarkedMails(key); }));
    for (int c = node->childCount() - 1; c >= 0; --c) pending.push_back(node->child(c));
  }
  add(FPopupMailList, QStringLiteral("popDeleteMail"), QStringLiteral("メッセージを削除する"),
      QStringLiteral("close"), [this] { DeleteMarkedMails(); })
      ->setToolTip(QStringLiteral("選択したメッセージを削除します"));
}

void TMailListForm::MoveMarkedMails(const QString& AFolderKey) {
  TMailFolder* folder = SelectedFolder();
  if (!folder) return;
  // All rows come from the selected folder, so its account key applies to every marked mail.
  for (const QString& id : MarkedMessageIDs())
    Database().MoveMailFolder(id, folder->MailAccountKey(), AFolderKey);
  RefreshMailList();
}

void TMailListForm::DeleteMarkedMails() {
  // Deleting only moves the mails to the trash; they are removed for good by ClearMailTrash, on
  // request or when the screen closes.
  MoveMarkedMails(MailListTrashKey);
}

void TMailListForm::SetMarkedStatus(bool ARead) {
  TMailFolder* folder = SelectedFolder();
  if (!folder) return;
  for (const QString& id : MarkedMessageIDs())
    Database().UpdateMailStatus(id, folder->MailAccountKey(), ARead ? msOpened : msReceived);
  RefreshMailList();
}

void TMailListForm::ApplyFilterToFolder(const QString& AFilterKey) {
  const TMailFilter* filter = nullptr;
  for (int i = 0; i < FFilters.Count(); ++i)
    if (FFilters[i]->Key() == AFilterKey) filter = dynamic_cast<TMailFilter*>(FFilters[i]);
  // The loaded filters have precedence; the built-in one is used only if none of them has this
  // key.
  if (!filter && AFilterKey == MailListHotpepperKey) filter = FHotpepperMailFilter.get();
  if (!filter || !SelectedFolder()) return;
  // Every mail in the list is put through the filter, whether marked or not. The refresh
  // afterwards is needed because the filter may have changed what the folder shows.
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (RowHoldsMail(row))
      Database().ApplyMailFilter(FGrid->Cells(1, row), FGrid->Cells(2, row), *filter);
  RefreshMailList();
}

void TMailListForm::AddContact(int ATag) {
  const int row = FGrid->Row();
  if (!RowHoldsMail(row)) return;
  // For a sent mail the recipient is the contact to register, otherwise the sender.
  const bool sent = IsSentFolder();
  TStringList header;
  Database().GetMailHeaderInfo(FGrid->Cells(1, row), FGrid->Cells(2, row), &header);
  const QString name = header.Values(sent ? QStringLiteral("ToName") : QStringLiteral("FromName"));
  const QString address =
      header.Values(sent ? QStringLiteral("ToAddress") : QStringLiteral("FromAddress"));
  // This number opens the editor for a contact of its own; the others go to AddContactToOwner,
  // which attaches the address to an existing kind of owner.
  if (ATag == 31) {
    auto contact = std::make_unique<TContact>(name, address);
    contact->SetKind(ckEmail);
    contact->BuildCode();
    TContactEditor editor(this);
    editor.SetContext(&Context());
    editor.Initialize();
    editor.SetEnabledName(true);
    editor.SetContact(contact.get());
    editor.ExecuteSaving([&] {
      // Built a second time because the user may have changed the contact in the editor since the
      // first call.
      contact->BuildCode();
      Database().SaveAnyContact(contact.get());
      Database().UpdateMailName(contact->Value(), contact->Name(), mdtNone, !sent);
    });
  } else if (TContactOwner owner;
             !address.isEmpty() &&
             AddContactToOwner(Database(), ATag, ckEmail, address, Account().ShopKey(), owner)) {
    // Reached only with an address and after the owner was really taken; the mails with this
    // address then get the owner's name and type.
    Database().UpdateMailName(address, owner.Name, StrToMailDestinationType(owner.SourceType),
                              !sent);
  }
  // Names are read from the stored mails, so the list must be queried again to show the new one.
  RefreshMailList();
}

void TMailListForm::DestinationInfo(const QString& AType, const QString& AKey) {
  // Only customers have a page to jump to from here; other kinds and an empty key are ignored.
  if (AType != QLatin1String("CUSTOMER") || AKey.isEmpty()) return;
  TCustomerMessageData data;
  data.ShopKey = Account().ShopKey();
  data.CustomerKey = AKey;
  // The screen does not open the customer itself: it sends a message, and whoever has subscribed
  // reacts to it.
  TMessageManager::DefaultManager().SendMessage(this, data);
}

void TMailListForm::ActionNewMailExecute() {
  if (!MailComposerAvailable()) return;
  TMail mail;
  // Presets the sender; without a key the composer chooses its first account.
  if (TMailAccount* account = SelectedAccount()) mail.SetAccountKey(account->Key());
  // The composer only fills the mail, so storing it is done here, for drafts and sent mails alike.
  // A cancelled mail is dropped with the local object.
  if (RunMailComposer(mail)) Database().SaveMail(mail);
  RefreshMailList();
}

void TMailListForm::ActionAddressListExecute() {
  auto* main = dynamic_cast<TMainForm*>(window());
  // Does nothing when the screen is not inside a main window.
  if (!main) return;
  main->ShowChildForm(QStringLiteral("TContactListForm"), [](TBaseChildForm* AForm) {
    if (auto* list = dynamic_cast<TContactListForm*>(AForm)) list->SetCurrentKind(ckEmail);
  });
}

void TMailListForm::OpenMasterList(const QString& AMasterType, const QString& AImageName) {
  auto* main = dynamic_cast<TMainForm*>(window());
  // The list screen is addressed by its registered name and the IMasterTypeScreen interface, which
  // spares this code its class. If it is not registered the call has no effect.
  if (!main || !main->Registry().IsRegistered(QStringLiteral("TMasterListForm"))) return;
  main->ShowChildForm(QStringLiteral("TMasterListForm"),
                      [AMasterType, AImageName](TBaseChildForm* AForm) {
                        AForm->SetTitle(GetMasterTypeCaption(AMasterType));
                        AForm->SetImageName(AImageName);
                        if (auto* list = dynamic_cast<IMasterTypeScreen*>(AForm))
                          list->SetMasterType(AMasterType);
                      });
}

void TMailListForm::ActionAccountAdminExecute() {
  OpenMasterList(QStringLiteral("MAILACCOUNT"), ImageName());
}

void TMailListForm::ActionFilterAdminExecute() {
  OpenMasterList(QStringLiteral("MAILFILTER"), QStringLiteral("funnel"));
}

void TMailListForm::ActionExportExecute() {
  const int row = FGrid->Row();
  if (!RowHoldsMail(row)) {
    ShowMessage(QStringLiteral("Row=%1:%2").arg(row).arg(FGrid->Cells(1, row)));
    return;
  }
  const QString id = FGrid->Cells(1, row);
  const QString accountKey = FGrid->Cells(2, row);
  // Exports the mail of the current row, not the marked ones. The source is loaded only when the
  // callback is run; a mail that no longer exists gives empty data.
  ExportMailSource(this, FGrid->Cells(3, row), [this, id, accountKey] {
    std::unique_ptr<TMail> mail = Database().LoadMail(id, accountKey);
    return mail ? mail->Source() : QByteArray();
  });
}

bool TMailListForm::EditMasterItem(TMasterItem& AItem, const QString& AImageName,
                                   bool AOnlyModified) {
  TMasterItemEditor& editor = GetMasterItemEditor();
  editor.SetImageName(AImageName);
  // The item itself is edited, not a copy, so callers must note old values beforehand if they want
  // to compare.
  editor.SetMasterItem(&AItem);
  editor.SetReadOnly(false);
  // Decides both whether to write and what to report. With AOnlyModified an OK without changes
  // saves nothing and returns false, so the caller skips its follow-up work; without it each OK
  // saves, which a new item needs.
  const auto save = [&] { return editor.Modified() || !AOnlyModified; };
  return editor.ExecuteSaving([&] {
    if (save()) Database().SaveMaster(&AItem);
  }) && save();
}

void TMailListForm::Notice(const QString& AText) {
  if (TLog* log = Context().ApplicationLog()) log->AddNotice(AText);
}

QTreeWidgetItem* TMailListForm::FolderParentNode(QTreeWidgetItem* ANode,
                                                 const TMailFolder& AFolder) const {
  // With a parent key the result is that folder's node, or null if it is not in the tree. Without
  // one the folder belongs directly under its account, found by climbing to the top.
  if (!AFolder.ParentKey().isEmpty())
    return FindFolderNode(AFolder.MailAccountKey(), AFolder.ParentKey());
  while (ANode && ANode->parent()) ANode = ANode->parent();
  return ANode;
}

void TMailListForm::ActionNewFolderExecute() {
  TMailFolder* parent = SelectedFolder();
  // Repeats the menu's condition, so the rule holds however the action is started.
  if (!parent || (parent->FolderType() != mftUsers && parent->FolderType() != mftReceived)) {
    ShowMessage(QStringLiteral("ここには追加できません"));
    return;
  }
  std::unique_ptr<TMailFolder> folder = parent->CreateSubFolder(QStringLiteral("新しいフォルダ"));
  // Passes false so that a folder confirmed with its suggested name is stored as well.
  if (!EditMasterItem(*folder, MailListFolderImage(*folder), false)) return;
  Notice(QStringLiteral("メールフォルダが追加されました(") + folder->Key() + QLatin1Char(':') +
         folder->Name() + QLatin1Char(')'));
  // The parent is looked up after the editing, as the dialog may have changed it; if it is not
  // found the folder is shown below the current node.
  QTreeWidgetItem* under = FolderParentNode(FTree->currentItem(), *folder);
  if (!under) under = FTree->currentItem();
  auto* node = new QTreeWidgetItem(under, {folder->Name()});
  node->setIcon(0, NamedIcon(MailListFolderImage(*folder)));
  node->setData(0, MailListObjectRole, QVariant::fromValue<void*>(folder.get()));
  under->setExpanded(true);
  // From here on the list owns the folder that the new node points to; a cancelled one was freed
  // by the return above.
  FFolders.Add(folder.release());
}

void TMailListForm::ActionEditFolderExecute() {
  QTreeWidgetItem* node = FTree->currentItem();
  TMailFolder* folder = SelectedFolder();
  if (!folder || folder->FolderType() != mftUsers) return;
  // Noted before the editing, which changes the folder in place, to see afterwards whether picture
  // or position must be updated.
  const QString image = folder->ImageName();
  const QString parentKey = folder->ParentKey();
  if (!EditMasterItem(*folder, MailListFolderImage(*folder), true)) return;
  Notice(GetMasterTypeCaption(folder->MasterType()) + QStringLiteral("が変更されました(") +
         folder->Key() + QLatin1Char(':') + folder->Name() + QLatin1Char(')'));
  node->setText(0, folder->Name());
  if (folder->ImageName() != image) node->setIcon(0, NamedIcon(MailListFolderImage(*folder)));
  if (folder->ParentKey() == parentKey) return;
  QTreeWidgetItem* under = FolderParentNode(node, *folder);
  // A folder never goes below itself.
  for (QTreeWidgetItem* up = under; up; up = up->parent())
    if (up == node) return;
  if (!under) return;
  // Taking out the current node would select another one and load its mails; blocked, the move
  // keeps the list as it is.
  const QSignalBlocker block(FTree);
  // A folder node always has a parent, at least its account. removeChild only detaches the node,
  // so it can be added again below.
  node->parent()->removeChild(node);
  under->addChild(node);
  under->setExpanded(true);
  FTree->setCurrentItem(node);
}

void TMailListForm::ActionEditAccountExecute() {
  TMailAccount* account = SelectedAccount();
  if (!account) return;
  if (!EditMasterItem(*account, ImageName(), true)) return;
  Notice(GetMasterTypeCaption(account->MasterType()) + QStringLiteral("が変更されました(") +
         account->Key() + QLatin1Char(':') + account->Name() + QLatin1Char(')'));
  // The account object stays the same through the editing, so its node can be found by pointer and
  // only needs its new text.
  for (int i = 0; i < FTree->topLevelItemCount(); ++i)
    if (MailListNodeItem(FTree->topLevelItem(i)) == account)
      FTree->topLevelItem(i)->setText(0, account->Name());
  RefreshAccountInfo();
}

void TMailListForm::ActionDelFolderExecute() {
  QTreeWidgetItem* node = FTree->currentItem();
  TMailFolder* folder = SelectedFolder();
  if (!folder || folder->FolderType() != mftUsers) return;
  QString text = QStringLiteral("フォルダ「") + folder->Name() + QStringLiteral("」を削除します。");
  if (node->childCount() > 0) text += QStringLiteral("\r\nサブフォルダもすべて削除されます。");
  text += QStringLiteral("\r\nよろしいですか？");
  if (MessageDlg(text, mtInformation, mbYes | mbCancel) != mrYes) return;
  QList<TMailFolder*> folders;
  // Gathers the folder with everything below it, so no subfolder is left behind without its
  // parent.
  std::vector<QTreeWidgetItem*> pending{node};
  while (!pending.empty()) {
    QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    if (auto* each = dynamic_cast<TMailFolder*>(MailListNodeItem(item))) folders << each;
    for (int c = 0; c < item->childCount(); ++c) pending.push_back(item->child(c));
  }
  Database().DeleteMailFolders(folders);
  // The deleted folders' objects and nodes are still there, so both are replaced by a full reload,
  // which selects the first account's inbox.
  RefreshFolders();
}

void TMailListForm::ActionTrashEmptyExecute() {
  TMailAccount* account = SelectedAccount();
  if (!account) return;
  if (MessageDlg(QStringLiteral("ゴミ箱の中身を削除します。\r\nよろしいですか？"), mtInformation,
                 mbYes | mbCancel) != mrYes)
    return;
  // Empties the trash of the selected account only; other accounts keep theirs.
  Database().ClearMailTrash(account->Key());
  RefreshMailList();
}

void TMailListForm::UpdateSyncAction() {
  // Depends on the accounts and on FReceiveRun, so it must be called again after either has
  // changed.
  FActionSync->setEnabled(FMailAccounts.Count() > 0 && !FReceiveRun);
}

void TMailListForm::ActionSyncExecute() {
  if (FReceiveRun) return;
  LoadFilters();
  // Keys and names are copied because FMailAccounts may be reloaded by the main thread while the
  // worker is still busy.
  QList<std::pair<QString, QString>> accounts;
  for (int i = 0; i < FMailAccounts.Count(); ++i)
    if (auto* account = dynamic_cast<TMailAccount*>(FMailAccounts[i]))
      accounts.append({account->Key(), account->Name()});
  if (accounts.isEmpty()) return;
  // The worker gets a copy of the signed-in account, kept alive by the lambda, and does not touch
  // the screen's context.
  auto signedIn = std::make_shared<TAccount>();
  signedIn->Assign(&Account());
  const QString caFile = NetSettings().CAFile;
  FReceiveRun = std::make_unique<TReceiveRun>();
  // The worker may hold this bare pointer because the run is released only after its thread has
  // stopped.
  TReceiveRun* run = FReceiveRun.get();
  UpdateSyncAction();
  run->Worker = std::make_unique<TDeviceThread>(
      QStringLiteral("MailReceive"),
      [this, run, accounts, signedIn, caFile](TDeviceThread::TControl&) {
        try {
          // A connection of its own: the shared one belongs to the main thread.
          TPelokMailReceiver receiver(*signedIn);
          receiver.SetCAFile(caFile);
          receiver.SetAbortFlag(&run->Abort);
          for (const auto& [key, name] : accounts) {
            // An abort between two accounts ends the loop here; during an account the receiver
            // sees the flag itself.
            if (run->Abort) break;
            run->Gate.Run([this, name] { ShowReceiveProgress(name); });
            try {
              receiver.ReceiveAccountNow(key);
            } catch (const std::exception&) {
              // An account that cannot be received leaves the others unaffected.
            }
          }
        } catch (const std::exception&) {
          // Without a connection nothing is received; the screen just ends the run.
        }
        // Stands outside the try blocks so that it is reached after a failure too; StopReceive
        // would otherwise wait forever. It is set before the hand-over, which may no longer be
        // accepted once the gate is closed.
        run->Done = true;
        // Not waited for: the screen joins this thread when the hand-over runs.
        run->Gate.Post([this] { EndReceive(); });
      });
}

void TMailListForm::ShowReceiveProgress(const QString& AAccountName) {
  FLabelProgress->setText(QStringLiteral("「") + AAccountName +
                          QStringLiteral("」のメールを取得しています..."));
  // Needed from the second run on, because EndReceive has left the bar with an ordinary range.
  FActivityIndicator->setRange(0, 0);
  FPanelProgress->show();
}

void TMailListForm::EndReceive() {
  // Guards against a hand-over that comes when the run has already been released.
  if (!FReceiveRun) return;
  // The thread has to end before reset() destroys the flags and the gate it uses.
  FReceiveRun->Worker->Stop();
  FReceiveRun.reset();
  FLabelProgress->clear();
  FActivityIndicator->setRange(0, 1);
  FPanelProgress->hide();
  // Only after the reset, because the action stays disabled as long as FReceiveRun is set.
  UpdateSyncAction();
  RefreshMailList();
  if (SelectedAccount()) RefreshAccountInfo();
}

void TMailListForm::StopReceive() {
  if (!FReceiveRun) return;
  // The flag goes up before the gate closes, so a worker let go by the gate already finds the
  // abort when it checks next.
  FReceiveRun->Abort = true;
  FReceiveRun->Gate.Close();
  // The worker may wait for a message's delivery on this thread: serve it until it ends.
  while (!FReceiveRun->Done) {
    // Without this the two threads could wait for each other: the worker for its message to be
    // delivered, this one for Done.
    TMessageManager::DefaultManager().ProcessPending();
    // A pause of one millisecond keeps the waiting loop from using a whole processor core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  FReceiveRun->Worker->Stop();
  // Releases the run without touching the progress panel or the list, unlike EndReceive, because
  // the screen is being destroyed.
  FReceiveRun.reset();
}

}  // namespace pelok
